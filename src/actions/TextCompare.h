#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <array>

class QIODevice;

namespace actions {

// Longest line (in characters) that the line comparison reads in one piece;
// the rest of a longer line is read as the next line.
constexpr int kMaxCompareLine = 255;

// True when both files have the same size and the same bytes; two empty files
// are identical. When a file cannot be opened for reading the answer is false
// and openError (if given) receives the reason; both files are closed again.
bool FilesIdentical(const QString &path1, const QString &path2, QString *openError = nullptr);

// Reads one line of at most 255 characters. LF, CR LF and a lone CR each end
// a line and are consumed; any other byte below 0x14 (a tab) is kept as ".";
// the end of the stream ends the line read so far. A UTF-8 sequence is never split; a byte
// that belongs to no sequence counts as one character.
QByteArray ReadTextLine(QIODevice &stream);

// The last six lines read from one file, oldest first; each entry is the line
// number, ":" and the line, at most 255 characters in all.
class ContextWindow {
public:
    static constexpr int kSize = 6;

    void clear();
    void push(int lineNumber, const QByteArray &line);
    const QString &newest() const { return m_entries[kSize - 1]; }
    QStringList entries() const;

private:
    std::array<QString, kSize> m_entries;
};

// The texts of the line status: not identical (one / two numbers), identical
// (one / two numbers), each with "%s" for the line numbers.
struct LineStatusTexts {
    QString differ1;
    QString differ2;
    QString equal1;
    QString equal2;
};

// The state of one line-by-line comparison of two text files: both streams,
// the line counters, the current lines and the context windows.
class TextComparison {
public:
    TextComparison();
    ~TextComparison();
    TextComparison(const TextComparison &) = delete;
    TextComparison &operator=(const TextComparison &) = delete;

    // Opens both files for reading (regular files only); on failure returns false with the reason,
    // and no file stays open.
    bool open(const QString &path1, const QString &path2, QString *error);
    void close();

    qint64 size1() const { return m_file1.size(); }
    qint64 size2() const { return m_file2.size(); }
    bool atEnd1() const { return m_file1.atEnd(); }
    bool atEnd2() const { return m_file2.atEnd(); }

    void NextLine1();
    void NextLine2();

    int counter1() const { return m_counter1; }
    int counter2() const { return m_counter2; }
    bool currentLinesEqual() const { return m_line1 == m_line2; }
    const ContextWindow &window1() const { return m_window1; }
    const ContextWindow &window2() const { return m_window2; }

    // The status of the current pair of lines, e.g. "Zeile 3 und 5 nicht identisch".
    QString lineStatus(const LineStatusTexts &texts) const;

private:
    QFile m_file1;
    QFile m_file2;
    int m_counter1 = 0;
    int m_counter2 = 0;
    QByteArray m_line1;
    QByteArray m_line2;
    ContextWindow m_window1;
    ContextWindow m_window2;
};

// Replaces the "%s" of a message, one value each, in order; a "%s" without a
// value stays as it is and a value without a "%s" is dropped.
QString FormatPercentS(const QString &text, const QStringList &values);

} // namespace actions
