#pragma once

#include <QString>
#include <QVector>

// One of the window's message tables (Titel, Err, Text, Hint): texts indexed
// from 1, each cut to the table's width without splitting a character.
class MessageTable {
public:
    MessageTable(int count, int width)
        : m_texts(count + 1)
        , m_width(width)
    {
    }

    const QString &operator[](int index) const
    {
        static const QString empty;
        return index >= 1 && index < m_texts.size() ? m_texts[index] : empty;
    }

    void set(int index, const QString &text)
    {
        if (index < 1 || index >= m_texts.size())
            return;
        m_texts[index] = cut(text);
    }

    int count() const { return int(m_texts.size()) - 1; }
    int width() const { return m_width; }

private:
    // The text cut to the width in characters; a pair of surrogates is one.
    QString cut(const QString &text) const
    {
        qsizetype pos = 0;
        for (int n = 0; pos < text.size() && n < m_width; ++n)
            pos += text.at(pos).isHighSurrogate() && pos + 1 < text.size()
                    && text.at(pos + 1).isLowSurrogate()
                ? 2
                : 1;
        return text.left(pos);
    }

    QVector<QString> m_texts;
    int m_width;
};
