/*
 * Finds the build level signature in a file and splits it into the fixed-width fields of a record.
 * CandidateScan hands out a 301-byte block for each "@#", CheckBldLevelSignature repairs and tests
 * the block, and BldLevelParser walks through the first one that passes. The parser's steps share
 * one position, so each must leave it where the next expects it. Known damaged texts are replaced
 * on the way. BldLevelToolRun turns the filled record into lines of output, and FindTextInFile is
 * a separate search for a byte pattern.
 */
#include "fileinfo/FileInfo.h"

#include "platform/NamedFiles.h"
#include "platform/RegularFile.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>

namespace {

constexpr int kBlockSize = 301;
constexpr qint64 kSearchBlock = 3072;

QByteArray Bytes(std::initializer_list<unsigned char> bytes)
{
    QByteArray b;
    for (unsigned char c : bytes)
        b.append(char(c));
    return b;
}

// A clean text followed by a zero byte, which ends the field's text there.
QByteArray Terminated(const char *text)
{
    return QByteArray(text) + '\0';
}

// One repair: the bytes as found and the text that takes their place. Where the parser goes on
// counting positions in the block, both must have the same length, or ReplaceFirst skips the pair.
struct Replacement {
    QByteArray garbled;
    QByteArray clean;
};

// Garbled signature texts of some system files and their clean forms.
const Replacement kVendorFix = {Bytes({0x72, 0x5F, 0xBC, 0x3A}), "IBM:"};

// Applied with sameLength set, so a new entry needs a clean text of exactly as many bytes as the
// garbled one, padded with blanks if necessary.
const QList<Replacement> &DateFixes()
{
    static const QList<Replacement> table = {
        {Bytes({0x32, 0x30, 0x31, 0x30, 0x2F, 0x30, 0x34, 0x2F, 0x32, 0x85, 0x05, 0x36, 0x18, 0x3A, 0x35,
             0x31, 0x3A, 0x31, 0x33, 0x00}),
            Terminated("2010/04/26 20:51:13")},
        {Bytes({0x31, 0x39, 0x81, 0x04, 0x30, 0x30, 0x34}), "20 2004"},
        {Bytes({0x31, 0x30, 0x81, 0xF8, 0x20, 0x3A, 0x30, 0x30, 0x3A, 0x30, 0x32, 0x20, 0x32, 0x01, 0x1D,
             0x28, 0x20, 0x42, 0x57, 0x42}),
            "10 19:00:06 2001    "},
        {Bytes({0x32, 0x36, 0x20, 0x32, 0x01, 0x1D, 0x28}), "18 2001"},
        {Bytes({0x32, 0x35, 0x20, 0x32, 0x01, 0x1D, 0x28}), "24 2001"},
        {Bytes({0x34, 0x36, 0x20, 0x81, 0x97, 0x2C, 0x34}), "47 2004"},
    };
    return table;
}

const QList<Replacement> &MachineFixes()
{
    static const QList<Replacement> table = {
        {Bytes({0x42, 0x57, 0x42, 0x4C, 0x44, 0x31, 0x30, 0x52, 0x3B, 0x00}), "BWBLD101: "},
        {Bytes({0x06, 0x20, 0x81, 0x16, 0x85, 0x17, 0x6D, 0x00, 0x04}), "slamain::"},
    };
    return table;
}

const Replacement kBuildFix = {":scU:", ": 14:"};

// These entries may change the length, because the description is the last field and no position
// is counted after it. The zero byte at the end of each clean text cuts off whatever follows it.
const QList<Replacement> &DescriptionFixes()
{
    static const QByteArray c2000 = Terminated("Copyright (c) IBM, 2000");
    static const QByteArray c2001 = Terminated("Copyright (c) IBM, 2001");
    static const QByteArray c2004 = Terminated("Copyright (c) IBM, 2004");
    static const QByteArray s2001 = Terminated("(c) IBM, 2001");
    static const QByteArray s2004 = Terminated("(c) IBM, 2004");
    static const QByteArray s2005 = Terminated("(c) IBM, 2005");
    static const QList<Replacement> table = {
        {Bytes({0x01, 0x2B, 0xA5, 0x1B, 0x2C, 0x15, 0xC7, 0x00}), c2000},
        {Bytes({0x28, 0x63, 0x29, 0x20, 0x01, 0x2E, 0xA5, 0x1E, 0x2C, 0x08, 0x00}), s2001},
        {Bytes({0x28, 0x63, 0x29, 0x20, 0x01, 0x2E, 0xA5, 0x1E, 0x2C, 0x53, 0xEA, 0x0F, 0x00}), s2001},
        {Bytes({0x28, 0x63, 0x29, 0x20, 0x49, 0x42, 0x4D, 0x2C, 0x21, 0x1C, 0x10, 0x00}), s2001},
        {Bytes({0x28, 0x63, 0x29, 0x20, 0x81, 0x2B, 0x25, 0x1C, 0x2C, 0x10, 0x00}), s2001},
        {Bytes({0x28, 0x63, 0x29, 0x20, 0x81, 0x2B, 0x25, 0x1C, 0x2C, 0x85, 0x3B, 0x00}), s2001},
        {Bytes({0x28, 0x63, 0x29, 0x20, 0x81, 0x2B, 0x25, 0x1C, 0x2C, 0x5C, 0x00}), s2005},
        {Bytes({0x28, 0x63, 0x29, 0x20, 0x01, 0x2C, 0xA5, 0x1C, 0x2C, 0x08, 0x00}), s2001},
        {Bytes({0x43, 0x01, 0x2C, 0xA5, 0x1C, 0x2C, 0x08, 0x00}), c2001},
        {Bytes({0x43, 0x43, 0x63, 0x1D, 0x01, 0x2C, 0xA5, 0x1C, 0x2C, 0x70, 0x00}), c2001},
        {Bytes({0x43, 0x43, 0x63, 0x2E, 0x01, 0x2C, 0xA5, 0x1C, 0x2C, 0x08, 0x00}), c2001},
        {Bytes({0x43, 0x43, 0x83, 0x10, 0x01, 0x2C, 0xA5, 0x1C, 0x2C, 0x08, 0x00}), c2001},
        {Bytes({0x43, 0x43, 0x83, 0x11, 0x01, 0x2C, 0xA5, 0x1C, 0x2C, 0x08, 0x00}), c2001},
        {Bytes({0x43, 0x43, 0xC3, 0x16, 0x01, 0x2C, 0xA5, 0x1C, 0x2C, 0x08, 0x00}), c2001},
        {Bytes({0x43, 0x43, 0xE3, 0x22, 0x01, 0x2C, 0xA5, 0x1C, 0x2C, 0x08, 0x00}), c2001},
        {Bytes({0x43, 0x81, 0xAD, 0x71, 0xCF, 0x01, 0x2C, 0xA5, 0x1C, 0x2C, 0x61, 0xB7, 0x08, 0xDA, 0x0F,
             0x00}),
            c2001},
        {Bytes({0x28, 0x63, 0x29, 0x20, 0x01, 0x2D, 0xA5, 0x1D, 0x2C, 0x84, 0x00}), s2004},
        {Bytes({0x01, 0x2B, 0xA5, 0x1B, 0x2C, 0x08, 0x00}), c2004},
        {Bytes({0x01, 0x2B, 0xA5, 0x1B, 0x2C, 0x70, 0x00}), c2004},
    };
    return table;
}

// Every entry is tried, in table order, so a later one also sees the result of an earlier one.
// Each replaces one occurrence at most.
void ApplyAll(QByteArray &text, const QList<Replacement> &table, bool sameLength)
{
    for (const Replacement &r : table)
        ReplaceFirst(text, r.garbled, r.clean, sameLength);
}

bool Printable(unsigned char c)
{
    // The upper limit is 'z', so the characters from '{' to '~' count as unprintable too.
    return c >= 0x20 && c <= 0x7A;
}

// Copies src into a fixed-width field, at most width bytes.
void Store(char *field, int width, const QByteArray &src)
{
    // No zero byte is added: a shorter text ends at the zeros ReadBldLevel filled the record with,
    // and a text of full width has no end mark. Readers therefore need the width, as FieldText
    // does.
    std::memcpy(field, src.constData(), std::min<std::size_t>(std::size_t(width), std::size_t(src.size())));
}

// One read of a signature: the block at a candidate "@#", the position in it
// and the record being filled.
class BldLevelParser {
public:
    BldLevelParser(const BldLevelBlock &block, TBldLevelInfo &info)
        : m_block(block)
        , m_info(info)
    {
    }

    void parse();

private:
    // Positions outside the block read as zero, so the parsing steps may run past the end of a
    // short signature without checks of their own.
    unsigned char at(int pos) const { return pos >= 0 && pos < kBlockSize ? m_block[std::size_t(pos)] : 0; }

    // count bytes of the block from pos; bytes beyond the block are zero.
    QByteArray text(int pos, int count) const
    {
        QByteArray t(count, '\0');
        for (int i = 0; i < count; ++i)
            t[i] = char(at(pos + i));
        return t;
    }

    void takeVendor();
    void takeRevision();
    void parseExtended();
    void takeDate();
    void takeBuildMachine();
    void takeColonFields();
    void parseAlternative();
    void takeDescription();

    const BldLevelBlock &m_block;
    TBldLevelInfo &m_info;
    // Position of the next unread byte in the block; 2 is the first one after "@#".
    int m_pos = 2;
};

void BldLevelParser::parse()
{
    // A doubled "@#@#" counts as one opening mark, and the stored signature then begins at the
    // second half.
    if (at(2) == '@' && at(3) == '#')
        m_pos = 4;
    for (int i = 0; i < kBlockSize; ++i)
        m_info.Signature[i] = char(at(m_pos - 2 + i));
    takeVendor();
    takeRevision();
    if (at(m_pos) == '#') {
        m_pos += 2;
        // With "##1##" the position is now on the "1", and the "#" behind it tells the extended
        // layout from the alternative one.
        if (at(m_pos + 1) == '#')
            parseExtended();
        else
            parseAlternative();
    } else {
        // Without build data the file version is the revision itself, cut to the narrower field
        // (22 of 28 bytes).
        std::memcpy(m_info.FileVersion, m_info.Revision, sizeof m_info.FileVersion);
    }
    takeDescription();
}

void BldLevelParser::takeVendor()
{
    QByteArray t = text(m_pos, 100);
    ReplaceFirst(t, kVendorFix.garbled, kVendorFix.clean, true);
    const int colon = t.indexOf(':');
    const QByteArray vendor = colon < 0 ? t : t.left(colon);
    Store(m_info.Vendor, sizeof m_info.Vendor, vendor);
    // Steps over the colon. In "@#ABC:1.2.3#@" the vendor is "ABC" and the position goes from 2 to
    // 6, the first digit of the revision. The repair above keeps the length, so this count also
    // fits the block.
    m_pos += int(vendor.size()) + 1;
}

void BldLevelParser::takeRevision()
{
    // Storing ends at the first blank or when the field is full, but the position still runs on to
    // the "#".
    int stored = 0;
    bool storing = true;
    for (; m_pos < kBlockSize && at(m_pos) != '#'; ++m_pos) {
        if (at(m_pos) == ' ')
            storing = false;
        if (storing && stored < int(sizeof m_info.Revision))
            m_info.Revision[stored++] = char(at(m_pos));
    }
    // Skips the closing "#@".
    m_pos += 2;
}

void BldLevelParser::parseExtended()
{
    m_info.ExtendedMark[0] = char(at(m_pos));
    // Passes the mark and the "##" after it.
    m_pos += 3;
    // Zero bytes before "@@" show as blanks, so the signature runs on to "@@".
    const int mark = int(text(m_pos, 100).indexOf("@@"));
    for (int i = m_pos; mark >= 0 && i < m_pos + mark && i < kBlockSize; ++i) {
        if (i >= 0 && m_info.Signature[i] == 0)
            m_info.Signature[i] = ' ';
    }
    if (at(m_pos) == ' ')
        ++m_pos;
    // One blank precedes a date. A second blank means the date was left out, and all blanks up to
    // the build machine are skipped.
    if (at(m_pos) == ' ') {
        while (at(m_pos) == ' ')
            ++m_pos;
    } else {
        takeDate();
    }
    takeBuildMachine();
    takeColonFields();
}

void BldLevelParser::takeDate()
{
    QByteArray t = text(m_pos, 100);
    ApplyAll(t, DateFixes(), true);
    int n = 0;
    // The position moves with each byte taken from the repaired copy, which works only because the
    // date repairs keep the length. The copy ends at a zero byte or at the full width of the
    // field.
    while (n < int(sizeof m_info.DateTime) && t[n] != '\0') {
        m_info.DateTime[n] = t[n];
        ++n;
        ++m_pos;
    }
    if (at(m_pos) == 0)
        ++m_pos;
    // Trailing blanks are cleared in the record only; the position stays behind them.
    while (n > 0 && m_info.DateTime[n - 1] == ' ')
        m_info.DateTime[--n] = 0;
}

void BldLevelParser::takeBuildMachine()
{
    QByteArray m = text(m_pos, 100);
    ApplyAll(m, MachineFixes(), true);
    int stored = 0;
    // Unprintable bytes are dropped from the name but still counted in the position. It ends on
    // the colon itself, which takeColonFields needs as the first of its six.
    for (int i = 0; i < m.size() && m[i] != ':'; ++i, ++m_pos) {
        if (Printable(uchar(m[i])) && stored < int(sizeof m_info.BuildMachine))
            m_info.BuildMachine[stored++] = m[i];
    }
}

void BldLevelParser::takeColonFields()
{
    // For ":A:E:C:7:B:9@@" the colons are at 1, 3, 5, 7, 9 and 11 and the closing mark at 13. That
    // gives feature "A", language "E", country "C", build "7", fifth field "B" and FixPak "9".
    QByteArray c = text(m_pos, 100);
    const FieldColons p = LocateFieldColons(c);
    // The text between the colons at 1-based positions from and to.
    const auto field = [&c](int from, int to) { return c.mid(from, std::max(0, to - from - 1)); };

    const QByteArray revision = FieldText(m_info.Revision, sizeof m_info.Revision);
    const int firstDot = int(revision.indexOf('.'));
    const int secondDot = firstDot < 0 ? -1 : int(revision.indexOf('.', firstDot + 1));
    // Only the part before a second dot is kept, since the build number takes the third place:
    // revision "1.2.3" with build "7" becomes "1.2.7", while "4.50" becomes "4.50.7".
    QByteArray fileVersion = secondDot < 0 ? revision : revision.left(secondDot);

    const auto &P = p.colon;
    if (P[0] >= 0)
        Store(m_info.AsdFeatureId, sizeof m_info.AsdFeatureId, field(P[0], P[1]));
    if (P[1] >= 0)
        Store(m_info.LanguageCode, sizeof m_info.LanguageCode, field(P[1], P[2]));
    if (P[2] >= 0)
        Store(m_info.CountryCode, sizeof m_info.CountryCode, field(P[2], P[3]));
    if (P[3] >= 0 && P[4] - P[3] > 1) {
        // The repair applies only if it starts at the fourth colon, and its equal length keeps the
        // colon positions valid. The digits then give ".14".
        if (c.indexOf(kBuildFix.garbled) == P[3] - 1)
            ReplaceFirst(c, kBuildFix.garbled, kBuildFix.clean, true);
        fileVersion += '.';
        for (char ch : field(P[3], P[4]))
            if (ch >= '0' && ch <= '9')
                fileVersion += ch;
    }
    Store(m_info.FileVersion, sizeof m_info.FileVersion, fileVersion);
    if (P[4] >= 0) {
        for (char ch : field(P[4], P[5]))
            if (Printable(uchar(ch))) {
                m_info.FifthFieldChar[0] = ch;
                break;
            }
    }
    if (P[5] >= 0) {
        QByteArray fixPak;
        for (char ch : field(P[5], p.closingMark))
            if (Printable(uchar(ch)) && ch != '$' && ch != '.' && ch != '\\')
                fixPak += ch;
        Store(m_info.FixPakVersion, sizeof m_info.FixPakVersion, fixPak);
    }
    // The closing mark is counted from 1, so adding one more lands just behind "@@", where the
    // description starts.
    m_pos += p.closingMark + 1;
}

void BldLevelParser::parseAlternative()
{
    m_pos += 6;
    // The loop stops one byte before the first "-". In "X -- On H" that is the blank after "X",
    // and the seven bytes skipped next lead to "H".
    for (int n = 0; m_pos < kBlockSize && at(m_pos) != '-' && at(m_pos + 1) != '-'; ++m_pos)
        if (n < int(sizeof m_info.DateTime))
            m_info.DateTime[n++] = char(at(m_pos));
    m_pos += 7;
    for (int n = 0; m_pos < kBlockSize && at(m_pos) != ';'; ++m_pos)
        if (n < int(sizeof m_info.BuildMachine))
            m_info.BuildMachine[n++] = char(at(m_pos));
    // Skips the semicolon and the five bytes after it.
    m_pos += 6;
}

void BldLevelParser::takeDescription()
{
    if (at(m_pos) == ' ')
        ++m_pos;
    if (at(m_pos) == ' ')
        ++m_pos;
    QByteArray d = text(m_pos, 150);
    ApplyAll(d, DescriptionFixes(), false);
    // The extra zero ends the loop below at the latest and lets it look at d[i + 1] after a
    // carriage return without leaving the array.
    d.append('\0');
    for (int i = 0; i < int(sizeof m_info.Description) && i < d.size(); ++i) {
        const unsigned char ch = uchar(d[i]);
        if (ch == 0 || (ch == '\r' && d[i + 1] == '\n'))
            break;
        if (ch <= 'z')
            m_info.Description[i] = char(ch);
    }
}

// The file read once, front to back, in large pieces; the candidates are
// taken from memory. Only the bytes from the earliest one still needed on
// are kept.
class CandidateScan {
public:
    explicit CandidateScan(QFile &file)
        : m_file(file)
    {
    }

    // The next "@#" and its block (bytes beyond the end of the file zero);
    // false when there is none.
    bool next(BldLevelBlock &block)
    {
        for (;;) {
            const qsizetype at = m_bytes.indexOf("@#", m_from);
            if (at < 0) {
                if (m_atEnd)
                    return false;
                // A "@" at the very end may begin a candidate in the next piece.
                readMore(std::max(m_from, m_bytes.size() - 1));
                continue;
            }
            if (at + kBlockSize > m_bytes.size() && !m_atEnd) {
                // The block is not complete yet. The candidate moves to the front of the buffer
                // and is found there again after the read, so at most 300 old bytes are carried
                // over.
                readMore(at);
                continue;
            }
            block.fill(0);
            const qsizetype n = std::min<qsizetype>(kBlockSize, m_bytes.size() - at);
            std::memcpy(block.data(), m_bytes.constData() + at, std::size_t(n));
            // The search goes on right after this "@#", not after the block, so a signature
            // starting inside a rejected block is still found.
            m_from = at + 2;
            return true;
        }
    }

private:
    // Drops the bytes before keep and appends the next piece of the file.
    void readMore(qsizetype keep)
    {
        m_bytes.remove(0, keep);
        // Shifted with the dropped bytes, so the search resumes at the same place in the file.
        m_from = std::max<qsizetype>(0, m_from - keep);
        const qsizetype had = m_bytes.size();
        m_bytes.resize(had + kReadSize);
        const qint64 n = m_file.read(m_bytes.data() + had, kReadSize);
        m_bytes.resize(had + std::max<qint64>(n, 0));
        // A read error counts as the end of the file; what was read before it is still searched.
        if (n <= 0)
            m_atEnd = true;
    }

    static constexpr qint64 kReadSize = 1024 * 1024;
    QFile &m_file;
    QByteArray m_bytes;
    qsizetype m_from = 0;
    bool m_atEnd = false;
};

bool Valid(const SignatureMarks &marks)
{
    // A missing colon or end mark is 0, so both failures are caught here, as are the empty marks
    // returned for a control character.
    return marks.vendorColon > 0 && marks.vendorColon < marks.endMark;
}

} // namespace

QByteArray FieldText(const char *field, int width)
{
    const char *end = static_cast<const char *>(std::memchr(field, 0, std::size_t(width)));
    return QByteArray(field, end ? int(end - field) : width);
}

void ReplaceFirst(QByteArray &s, const QByteArray &find, const QByteArray &replacement, bool sameLength)
{
    // With sameLength set, a pair of unequal length changes nothing, which protects callers that
    // count positions. The result is cut to 255 bytes.
    if (find.isEmpty() || (sameLength && find.size() != replacement.size()))
        return;
    const qsizetype at = s.indexOf(find);
    if (at < 0)
        return;
    s = (s.left(at) + replacement + s.mid(at + find.size())).left(255);
}

// Changes the block: the letter repairs made here are what the parser later reads. For
// "@#ABC:1.2#@" the colon is at 5 and the end mark at 9.
SignatureMarks CheckBldLevelSignature(BldLevelBlock &block)
{
    SignatureMarks marks;
    for (int i = 2; i <= 35 && !marks.vendorColon; ++i)
        if (block[std::size_t(i)] == ':')
            marks.vendorColon = i;
    if (marks.vendorColon) {
        // Starting at the colon keeps the "#@" inside a doubled "@#@#" from being taken for the
        // end mark.
        for (int i = marks.vendorColon; i <= 70 && !marks.endMark; ++i)
            if (block[std::size_t(i)] == '#' && block[std::size_t(i) + 1] == '@')
                marks.endMark = i;
    }
    if (marks.vendorColon < marks.endMark) {
        // Known garbled letters of some system files.
        static const struct {
            unsigned char garbled, letter;
        } kLetterFixes[] = {{0x1E, 'B'}, {0x80, 'M'}, {0x81, 'I'}};
        for (int i = 2; i <= marks.endMark; ++i) {
            unsigned char &b = block[std::size_t(i)];
            for (const auto &fix : kLetterFixes)
                if (b == fix.garbled) {
                    b = fix.letter;
                    break;
                }
            // Tested after the repair, because one of the repaired bytes is itself below 0x20.
            if (b < 0x20)
                return {};
        }
    }
    return marks;
}

FieldColons LocateFieldColons(const QByteArray &c)
{
    FieldColons p;
    p.closingMark = int(c.indexOf("@@")) + 1;
    if (p.closingMark == 0)
        return p;
    // Filled from the back, so the colon nearest "@@" is the sixth. With fewer than six colons the
    // front fields stay unset, and with more the leftmost are ignored.
    int next = 5;
    for (int i = p.closingMark - 1; i >= 1 && next >= 0; --i)
        if (c[i - 1] == ':')
            p.colon[std::size_t(next--)] = i;
    return p;
}

bool FindTextInFile(const QByteArray &text, const QString &fileName, std::int64_t &offset)
{
    QFile file;
    if (!platform::OpenRegularFile(file, fileName, platform::LinkMode::NoFollow) || !file.seek(offset))
        return false;
    // The text needs 1 to 3072 bytes, so that each round moves forward. The offset is changed only
    // when the text is found.
    QByteArray buffer(kSearchBlock, '\0');
    for (;;) {
        const qint64 at = file.pos();
        const qint64 n = std::max<qint64>(0, file.read(buffer.data(), kSearchBlock));
        const std::int32_t p = FindPatternLong(text.constData(), buffer.constData(), n);
        if (p >= 0) {
            offset = at + p;
            return true;
        }
        if (n < kSearchBlock)
            return false;
        // Steps back so that a text lying across two pieces is found whole: for 5 bytes the second
        // piece starts 3068 bytes after the first.
        file.seek(file.pos() - (text.size() - 1));
    }
}

bool ReadBldLevel(const QString &fileName, TBldLevelInfo &info)
{
    // The field texts rely on these zeros as their end marks.
    std::memset(&info, 0, sizeof info);
    // A link is described by the report itself, so its target is not read:
    // like a pipe, a device or a folder it is an entry without a signature.
    QFile file;
    int error = 0;
    if (!platform::OpenRegularFile(file, fileName, platform::LinkMode::NoFollow, &error))
        return error != ENOENT && error != ENOTDIR;
    CandidateScan scan(file);
    BldLevelBlock block {};
    if (!scan.next(block))
        return true;
    while (!Valid(CheckBldLevelSignature(block))) {
        if (!scan.next(block))
            return false;
    }
    BldLevelParser(block, info).parse();
    return true;
}

// The entries point into info and must not outlive it. Their order is the order of the output, and
// each width has to match its array, since a full field has no end mark.
QList<BldLevelField> BldLevelFields(const TBldLevelInfo &info)
{
    return {
        {"Signature:  ", info.Signature, 301},
        {"Vendor: ", info.Vendor, 32},
        {"Revision: ", info.Revision, 28},
        {"Date/Time: ", info.DateTime, 25},
        {"Build Machine: ", info.BuildMachine, 12},
        {"Language Code: ", info.LanguageCode, 4},
        {"Country Code: ", info.CountryCode, 4},
        {"ASD Feature ID: ", info.AsdFeatureId, 11},
        {"FixPak Version: ", info.FixPakVersion, 11},
        {"File Version: ", info.FileVersion, 22},
        {"Description: ", info.Description, 131},
    };
}

int BldLevelToolRun(const QString &fileName, QStringList &out)
{
    // One line per line of output: a line break in a name or inside the
    // signature shows as its picture, as the report's own lines show it.
    out.clear();
    TBldLevelInfo info;
    // An empty signature marks the cases in which ReadBldLevel returns true without having parsed
    // anything.
    if (!ReadBldLevel(fileName, info) || info.Signature[0] == 0) {
        out << platform::LineName(QStringLiteral("unknown build level signature: ") + fileName);
        return 1;
    }
    out << platform::LineName(QStringLiteral("Build level signature of ") + fileName) << QString();
    for (const BldLevelField &f : BldLevelFields(info)) {
        const QString line = InfoLine(QString::fromLatin1(f.label), f.field, f.width);
        if (!line.isEmpty())
            out << line;
    }
    return 0;
}
