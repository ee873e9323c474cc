/*
 * Builds the text report for one path and runs the outside programs that feed it. FileInfoReport
 * reads the entry's status first, then appends sections to one list: name, ZIP or GIF header,
 * times, size, build level, attributes. The Add helpers write into that list and close their own
 * section with an empty line, or add nothing when there is nothing to show. Program output goes
 * through a ProgramOutput, whose private folder must be created before the run and must live until
 * the file has been read.
 */
#include "fileinfo/FileInfo.h"

#include "lang/Language.h"
#include "platform/AsciiCase.h"
#include "platform/Attributes.h"
#include "platform/NamedFiles.h"
#include "platform/Names.h"
#include "platform/PathInfo.h"
#include "platform/Process.h"
#include "platform/RegularFile.h"
#include "platform/ScratchFolder.h"
#include "search/SearchTexts.h"

#include <QFile>

namespace {

// A label of 6 characters is followed by 11 blanks; one of 17 or more gets no gap, since Spaces
// yields nothing for 0 or less.
constexpr int kLabelWidth = 17;

// One row of an attribute table. The three leading blanks of a plain text leave its first position
// free for the "X". The bits of the second table are those of the first shifted left by eight,
// such as 0x20 and 0x2000.
struct AttrLine {
    unsigned bit;
    const char *text;
};

// Always shown, with "X" in front when set.
const AttrLine kAttrLines[] = {
    {0x20, "   Archive"},
    {0x01, "   ReadOnly"},
    {0x04, "   SysFile"},
    {0x02, "   Hidden"},
    {0x10, "   Directory"},
};

// Shown only when set.
const AttrLine kMustAttrLines[] = {
    {0x2000, "X  MustArchive"},
    {0x0100, "X  MustReadOnly"},
    {0x0400, "X  MustSysFile"},
    {0x0200, "X  MustHidden"},
    {0x1000, "X  MustDirectory"},
};

// Only the part after the last slash is searched, so "/a.b/readme" has no extension. The dot stays
// in the result, which the callers' comparisons with ".ZIP" rely on.
QString Extension(const QString &path)
{
    const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    const int dot = int(name.lastIndexOf(QLatin1Char('.')));
    return dot < 0 ? QString() : platform::ShortStrUpperAscii(name.mid(dot));
}

void AddZipLines(const QString &path, QStringList &lines)
{
    TZipInfo zip;
    ReadZipInfo(path, zip);
    lines << QStringLiteral("Zip need Version        : ") + zip.Version;
    if (!zip.HostSystem.isEmpty())
        lines << QStringLiteral("Zip made by             : ") + zip.HostSystem;
    lines << QString();
}

void AddGifLines(const QString &path, QStringList &lines)
{
    TGifInfo gif;
    ReadGifInfo(path, gif);
    // The signature is still empty for a symbolic link and for a file shorter than six bytes, and
    // the section is then left out whole.
    if (gif.Signature.isEmpty())
        return;
    lines << QStringLiteral("Version                : ") + QString::fromLatin1(gif.Signature + gif.Version);
    if (gif.Width > 0) {
        lines << QStringLiteral("Width                  : ") + QString::number(gif.Width);
        lines << QStringLiteral("Height                 : ") + QString::number(gif.Height);
    }
    lines << QStringLiteral("Colors                 : ") + QString::number(gif.Colors);
    lines << QStringLiteral("Background Color Index : ") + QString::number(gif.BackgroundIndex);
    if (gif.Version.toUpper() != "87A") {
        // Read as a signed number, the preset 0xFFFFFFFF is -1, so a file without a global colour
        // table gives "no", as does a black entry, 0. An entry such as 0x00FF00 gives "yes".
        const bool transparent = std::int32_t(gif.BackgroundColor) > 0;
        lines << (transparent ? QStringLiteral("Transparent            : yes")
                              : QStringLiteral("Transparent            : no"));
    }
    lines << QString();
}

// The date as in the result rows, then the time of day.
void AddTimeLine(const QString &message, platform::DateTime stamp, QStringList &lines)
{
    if (!(stamp > 0))
        return;
    const QString date = search::DateText(stamp, search::NationalFormats::system());
    const QString time = search::TimeText(stamp);
    // Only a message with exactly two "%s" takes date and time in its places; otherwise both are
    // appended to it.
    if (CountOf(QStringLiteral("%s"), message) == 2)
        lines << FormatMessage(message, {date, time});
    else
        lines << message + date + QStringLiteral("  ") + time;
}

void AddSizeLine(const QString &message, std::uint64_t size, QStringList &lines)
{
    // The second form passes the size as a double, which holds whole numbers exactly up to 2^53.
    if (message.contains(QLatin1Char('%')))
        lines << message + QLatin1Char(' ') + QString::number(size);
    else
        lines << message + QLatin1Char(' ')
                + search::WholeNumberText(double(size), search::NationalFormats::system());
    lines << QString();
}

void AddBldLevelLines(const QString &path, QStringList &lines)
{
    TBldLevelInfo info;
    // The record is not initialised here, so its fields may be read only after a true result. A
    // file without any "@#" also gives true; its empty fields yield no lines, and just the closing
    // empty line is added.
    if (!ReadBldLevel(path, info))
        return;
    for (const BldLevelField &f : BldLevelFields(info)) {
        const QString line = InfoLine(QString::fromLatin1(f.label), f.field, f.width);
        if (!line.isEmpty())
            lines << line;
    }
    lines << QString();
}

// The lister writes a backslash, CR and LF of the entry's name as "\ooo"
// (three octal digits); the name's own bytes come back, so that its line
// shows the name as the list does.
QByteArray UnquotedName(const QByteArray &quoted)
{
    const auto octal = [](char c) { return c >= '0' && c <= '7'; };
    QByteArray name;
    name.reserve(quoted.size());
    for (qsizetype i = 0; i < quoted.size(); ++i) {
        // The bounds test lets an incomplete escape at the end through as plain text. For "\012"
        // the digits give 0 + 8 + 2 = 10, a line feed. A decoded backslash is not looked at again,
        // so "\134012" becomes the four characters "\012".
        if (quoted[i] == '\\' && i + 3 < quoted.size() && octal(quoted[i + 1]) && octal(quoted[i + 2])
            && octal(quoted[i + 3])) {
            name += char(((quoted[i + 1] - '0') << 6) | ((quoted[i + 2] - '0') << 3) | (quoted[i + 3] - '0'));
            i += 3;
        } else {
            name += quoted[i];
        }
    }
    return name;
}

// One line of the attribute listing as the report shows it: on its one line,
// the entry's name in its "# file: " line as the list shows it.
QString ListedLine(const QString &line)
{
    const QString fileMark = QStringLiteral("# file: ");
    if (!line.startsWith(fileMark))
        return platform::LineName(line);
    // The escapes stand for single bytes, so they are undone before the bytes become text.
    // LineName comes last, because a decoded line feed would otherwise break the line.
    const QByteArray quoted = platform::NativeName(line.mid(fileMark.size()));
    return fileMark + platform::LineName(platform::NameText(UnquotedName(quoted)));
}

void AddBldLevelToolLines(const QString &path, QStringList &lines)
{
    ProgramOutput output;
    // Any other exit code, -1 included, adds nothing. The file is read while output is still
    // alive, since its folder is removed with it.
    if (RunBldLevel(path, output) == 0)
        lines << BldLevelOutputLines(output.fileName());
}

} // namespace

QString Spaces(int count)
{
    return count <= 0 ? QString() : QString(count, QLatin1Char(' '));
}

QString InfoLine(const QString &label, const char *field, int width)
{
    QByteArray value = FieldText(field, std::min(width, 255));
    int from = 0;
    int to = int(value.size());
    // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be -61 and be trimmed
    // as a blank.
    while (from < to && uchar(value[from]) <= 32)
        ++from;
    while (to > from && uchar(value[to - 1]) <= 32)
        --to;
    if (from == to)
        return {};
    // The bytes are text in the system's code page, UTF-8. A line break or
    // another control character inside shows as its picture, so the value
    // stays on its line.
    return label + Spaces(kLabelWidth - int(label.size()))
        + platform::LineName(QString::fromUtf8(value.mid(from, to - from)));
}

QStringList AttributeLines(int attr, const QString &noneText, const QString &attrText)
{
    if (attr == 0)
        return {noneText, QString()};
    const QString word = QString::number(attr);
    QStringList lines;
    // A text without exactly one "%s" is not used at all; the line then reads "Attr=33" for the
    // word 33.
    lines << (CountOf(QStringLiteral("%s"), attrText) == 1 ? FormatMessage(attrText, {word})
                                                           : QStringLiteral("Attr=") + word);
    lines << QString();
    const unsigned bits = unsigned(attr);
    // For 33, which is 0x21, the Archive and ReadOnly lines begin with "X" and the other three
    // keep their blanks.
    for (const AttrLine &a : kAttrLines) {
        QString text = QString::fromLatin1(a.text);
        if (bits & a.bit)
            text[0] = QLatin1Char('X');
        lines << text;
    }
    for (const AttrLine &a : kMustAttrLines)
        if (bits & a.bit)
            lines << QString::fromLatin1(a.text);
    lines << QString();
    return lines;
}

// ok is written without a test, so it must not be null. When a ZIP or GIF reader throws, the lines
// gathered so far are lost although ok is already true.
QStringList FileInfoReport(const QString &path, const TextLookup &text, bool *ok)
{
    // The same status as the result rows: a symbolic link answers for itself.
    platform::DateTime created = 0, lastAccess = 0, lastWrite = 0;
    std::uint64_t size = 0;
    *ok = platform::GetFileTimes(path, created, lastAccess, lastWrite, size);
    if (!*ok)
        return {};
    QStringList lines;
    // The report names the entry as the list shows it.
    lines << text(1) + QStringLiteral(" : ") + platform::LineName(path) << QString();

    const QString ext = Extension(path);
    const bool zip = ext == QLatin1String(".ZIP");
    const bool gif = ext == QLatin1String(".GIF");
    if (zip)
        AddZipLines(path, lines);
    if (gif)
        AddGifLines(path, lines);

    // Last write is shown before last access, while GetFileTimes fills them the other way round.
    AddTimeLine(text(28), created, lines);
    AddTimeLine(text(29), lastWrite, lines);
    AddTimeLine(text(30), lastAccess, lines);
    lines << QString();

    AddSizeLine(text(12), size, lines);

    // A ".DOC" file skips only the built-in signature search; the outside tool still runs on it.
    if (!zip && !gif && ext != QLatin1String(".DOC"))
        AddBldLevelLines(path, lines);
    if (!zip && !gif)
        AddBldLevelToolLines(path, lines);

    lines << AttributeLines(platform::FileGetAttr(path), text(4), text(23));
    return lines;
}

// --- outside programs ---

QStringList OutputFileLines(const QString &fileName)
{
    QFile file;
    if (!platform::OpenRegularFile(file, fileName, platform::LinkMode::NoFollow))
        return {};
    // The programs write names as their bytes; the lossless reading keeps them.
    QList<QByteArray> raw = file.readAll().split('\n');
    // A final line feed leaves an empty last piece: "a\nb\n" splits into "a", "b" and "". Just
    // that one is dropped, so real empty lines before it stay.
    if (!raw.isEmpty() && raw.last().isEmpty())
        raw.removeLast();
    QStringList lines;
    for (QByteArray &line : raw) {
        if (line.endsWith('\r'))
            line.chop(1);
        lines << platform::NameText(line);
    }
    return lines;
}

// Both are defined here because the header only declares QTemporaryDir, and the unique_ptr needs
// the complete type to delete it.
ProgramOutput::ProgramOutput() = default;
ProgramOutput::~ProgramOutput() = default;

bool ProgramOutput::create(const QString &baseDir, const QString &fileName)
{
    QString base = baseDir;
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    m_folder = std::make_unique<platform::ScratchFolder>(base + QStringLiteral("qz_vx-XXXXXX"));
    // Dropping the unusable folder makes a later run return -1 instead of starting the program.
    if (!m_folder->isValid()) {
        m_folder.reset();
        return false;
    }
    m_fileName = m_folder->path() + QLatin1Char('/') + fileName;
    return true;
}

int ProgramOutput::run(const QString &program, const QStringList &arguments)
{
    if (!m_folder)
        return -1;
    return platform::RunProgram(program, arguments, platform::RunMode::Wait, m_fileName);
}

QString TempDirFromEnvironment()
{
    QString dir = platform::EnvValue(QStringLiteral("TMP"));
    if (dir.isEmpty())
        dir = platform::EnvValue(QStringLiteral("TEMP"));
    // Linux sessions seldom set either; the system's own folder stands last.
    if (dir.isEmpty())
        dir = platform::EnvValue(QStringLiteral("TMPDIR"));
    if (dir.isEmpty())
        dir = QStringLiteral("/tmp");
    return dir;
}

int RunBldLevel(const QString &fileName, ProgramOutput &output)
{
    const QString tempDir = TempDirFromEnvironment();
    // The caller owns output, so the folder outlives this call and the file can be read
    // afterwards; it stays behind in output even when the tool is not found.
    if (tempDir.isEmpty() || !output.create(tempDir, QStringLiteral("BLDLEVEL.TXT")))
        return -1;
    const QString tool = QStringLiteral("BLDLEVEL.EXE");
    if (!platform::FindProgram(tool).found())
        return -1;
    return output.run(tool, {fileName});
}

QStringList BldLevelOutputLines(const QString &outputFile)
{
    QStringList lines;
    const QStringList output = OutputFileLines(outputFile);
    if (!output.isEmpty()) {
        // The tool's lines name the entry: each is shown on its one line.
        const QString title = platform::LineName(output.first());
        // The title waits for the third line, so shorter output, or a third line beginning
        // "unknown ", yields only the closing empty line. The lines "T", "x", "A", "unknown f",
        // "B" give "T :", "", "A", "".
        for (qsizetype i = 2; i < output.size(); ++i) {
            if (output[i].startsWith(QLatin1String("unknown ")))
                break;
            if (i == 2)
                lines << title + QStringLiteral(" :") << QString();
            lines << platform::LineName(output[i]);
        }
    }
    lines << QString();
    return lines;
}

// The "--" argument ends the options, so a name beginning with a dash is still taken as a name.
QStringList ExtendedAttributeLines(const QString &fileName)
{
    if (fileName.isEmpty() || !platform::PathExists(fileName))
        return {};
    ProgramOutput output;
    if (!output.create(TempDirFromEnvironment(), QStringLiteral("EADump.tmp")))
        return {};
    const QString lister = QStringLiteral("EADUMP.CMD");
    if (!platform::FindProgram(lister).found())
        return {};
    // The listing names the entry by its whole path, leading "/" included; a
    // link is listed itself, as the rest of the report describes it.
    const int rc = output.run(lister,
        {QStringLiteral("--absolute-names"), QStringLiteral("--no-dereference"), QStringLiteral("--"),
            fileName});
    // As unsigned, a negative code becomes a huge number, so this one test rejects failed starts
    // and codes above 1, while 0 and 1 pass.
    if (unsigned(rc) > 1)
        return {};
    QStringList lines {QString(), QStringLiteral("extended attributes :"),
        QStringLiteral("---------------------"), QString()};
    for (const QString &line : OutputFileLines(output.fileName()))
        lines << ListedLine(line);
    return lines;
}
