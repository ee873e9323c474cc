#pragma once

// The file-information readers: build-level signatures, ZIP and GIF headers,
// and the widget-free parts of the file-information report.

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>

class QTemporaryDir;

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>

// Raised by the header readers when a file exists but cannot be opened.
class EFileStreamError : public std::runtime_error {
public:
    explicit EFileStreamError(const QString &fileName);
};

// --- byte search ---

// Boyer-Moore-Horspool: the 0-based index of the first occurrence of the
// zero-terminated pattern in the first count bytes of buffer, -1 when there is
// none, 0 for an empty pattern.
std::int32_t FindPatternLong(const char *pattern, const char *buffer, std::int64_t count);

// The offset of the pattern's first occurrence from the start of the stream,
// read in large blocks that overlap by the pattern's length less one; 0 when
// it does not occur.
std::int64_t FindInStream(QIODevice &stream, const QByteArray &pattern);

// --- ZIP ---

struct TZipInfo {
    QString HostSystem; // the system that made the archive; empty for an unnamed code
    QString Version; // the version needed to extract, such as 2.0
};

std::int64_t FindZipCentralHeader(QIODevice &stream);

// Throws EFileStreamError when the file exists but cannot be opened (only a
// regular file is read: a pipe, socket or device cannot). A missing file and
// a symbolic link, which the report describes itself, leave the fields empty.
void ReadZipInfo(const QString &fileName, TZipInfo &info);

// The host system named by the high byte of the version-made-by field.
QString ZipHostSystemName(unsigned code);

// The version-needed field as the report shows it (10 and 11 as 2.0, 45 as 4.5).
QString ZipVersionText(unsigned versionNeeded);

// --- GIF ---

struct TGifInfo {
    QByteArray Signature; // the file's first three bytes
    QByteArray Version; // bytes 4 to 6
    std::uint16_t Width = 0;
    std::uint16_t Height = 0;
    std::uint8_t BackgroundIndex = 0;
    std::uint16_t Colors = 0;
    std::uint32_t BackgroundColor = 0xFFFFFFFFu;
};

// 2 to the given power, computed as e^(exponent * ln 2) and rounded.
std::int32_t PowerOfTwo(std::uint16_t exponent);

// Throws EFileStreamError when the file cannot be opened (as ReadZipInfo; a
// symbolic link leaves the record empty instead); read errors after that end
// the reading silently, keeping the fields filled so far.
void ReadGifInfo(const QString &fileName, TGifInfo &info);

// --- build level ---

// Every field is a fixed-width array; a field's text ends at its first zero
// byte or at its last character.
struct TBldLevelInfo {
    char Signature[301];
    char Vendor[32];
    char Revision[28];
    char ExtendedMark[1];
    char DateTime[25];
    char BuildMachine[12];
    char AsdFeatureId[11];
    char LanguageCode[4];
    char CountryCode[4];
    char FileVersion[22];
    char FifthFieldChar[1];
    char FixPakVersion[11];
    char Description[131];
};

// The text of a fixed-width field up to its first zero byte.
QByteArray FieldText(const char *field, int width);

// Searches the file from offset on for text, byte for byte; on success offset
// is that of the text's first byte.
bool FindTextInFile(const QByteArray &text, const QString &fileName, std::int64_t &offset);

// True when a valid signature was split into info, and also when the file
// holds no "@#" at all or cannot be read (a folder, a pipe, a device, a
// symbolic link, whose target is never read; info then stays empty); false
// for a missing file and for one whose every "@#" fails the check. The file
// is read once, front to back.
bool ReadBldLevel(const QString &fileName, TBldLevelInfo &info);

// The 301-byte block read at a candidate "@#".
using BldLevelBlock = std::array<unsigned char, 301>;

struct SignatureMarks {
    int vendorColon = 0; // 0 for an invalid block
    int endMark = 0; // position of the closing "#@", 0 for an invalid block
};

// Checks a candidate block and repairs three known garbled bytes in it.
SignatureMarks CheckBldLevelSignature(BldLevelBlock &block);

// Replaces the first occurrence of find in s; with sameLength, only when find
// and replacement are of one length. The result is cut at 255 bytes.
void ReplaceFirst(QByteArray &s, const QByteArray &find, const QByteArray &replacement, bool sameLength);

// Positions (from 1) of the six colons counted back from the first "@@" of c,
// -1 for one not found, and of the "@@" itself (0 when there is none).
struct FieldColons {
    std::array<int, 6> colon {-1, -1, -1, -1, -1, -1};
    int closingMark = 0;
};
FieldColons LocateFieldColons(const QByteArray &c);

// The shown fields of a record, in the report's order: label, field, width.
struct BldLevelField {
    const char *label;
    const char *field;
    int width;
};
QList<BldLevelField> BldLevelFields(const TBldLevelInfo &info);

// --- report ---

// A text of count blanks; empty for 0 or less.
QString Spaces(int count);

// One aligned report line for a field (its value begins at the 18th
// character), or an empty text when the field holds only blanks and controls.
QString InfoLine(const QString &label, const char *field, int width);

// The output file of an outside program, in a private folder (created with
// owner-only access) under a temporary directory, so nobody else can put a
// link in its place. The folder and the file go when the object goes.
class ProgramOutput {
public:
    ProgramOutput();
    ~ProgramOutput();
    ProgramOutput(const ProgramOutput &) = delete;
    ProgramOutput &operator=(const ProgramOutput &) = delete;

    // Makes the private folder under baseDir; false when that fails.
    bool create(const QString &baseDir, const QString &fileName);
    QString fileName() const { return m_fileName; }

    // Runs the outside program (a name of the platform's program table) with
    // its arguments and waits for it, its standard output going into the file.
    // The exit code; negative when it cannot be started or crashes.
    int run(const QString &program, const QStringList &arguments);

private:
    std::unique_ptr<QTemporaryDir> m_folder;
    QString m_fileName;
};

// The temporary directory: TMP, else TEMP, else the system's (TMPDIR or /tmp).
QString TempDirFromEnvironment();

// Runs the program's bldlevel tool on fileName with its output in
// "BLDLEVEL.TXT" of output. The tool's exit code; -1 when the private folder
// cannot be made or the tool cannot be found or started.
int RunBldLevel(const QString &fileName, ProgramOutput &output);

// The lines of an outside program's output file (LF or CR LF line ends),
// names in them read losslessly; empty when the file cannot be read.
QStringList OutputFileLines(const QString &fileName);

// The report's section of the tool's output: the title, the dropped second
// line, the lines up to one beginning "unknown ", and a closing empty line.
QStringList BldLevelOutputLines(const QString &outputFile);

// The extended-attribute listing of an existing file or folder through
// "getfattr -d -m -": a heading and the program's output lines. Empty when
// the entry does not exist, the program is missing or fails (exit code above 1).
QStringList ExtendedAttributeLines(const QString &fileName);

// The attribute lines of the report for an attribute word.
QStringList AttributeLines(int attr, const QString &noneText, const QString &attrText);

// The message texts the report takes from the window's Text table.
using TextLookup = std::function<QString(int)>;

// The report's lines for a path, from its name to its attributes, or an empty
// list (ok false) when the path's status cannot be read. Throws
// EFileStreamError from the ZIP and GIF readers.
QStringList FileInfoReport(const QString &path, const TextLookup &text, bool *ok);

// --- the bldlevel tool ---

// The tool's output for a file and its exit code (0 when a signature was read).
int BldLevelToolRun(const QString &fileName, QStringList &out);
