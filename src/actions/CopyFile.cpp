#include "actions/CopyFile.h"

#include "actions/DirectoryTools.h"
#include "platform/Attributes.h"
#include "platform/FileOps.h"
#include "platform/FolderHandle.h"
#include "platform/NamedFiles.h"
#include "platform/Names.h"

#include <algorithm>
#include <iterator>

namespace {

const QString kNewLine = QStringLiteral("\n");
const QString kPlaceholder = QStringLiteral("%s");

// How a return code is told to the user.
enum class Layout {
    WithPaths, // message, then source and target on lines of their own
    SourceFirst, // source, then the message on the next line
    Plain, // the message alone
};

struct RcMessage {
    unsigned rc;
    int err;
    Layout layout;
};

constexpr RcMessage kRcMessages[] = {
    {2, 32, Layout::WithPaths}, // file not found
    {3, 33, Layout::WithPaths}, // path not found
    {26, 22, Layout::Plain}, // not a usable disk
    {32, 23, Layout::SourceFirst}, // sharing violation
    {36, 23, Layout::SourceFirst}, // sharing buffer exceeded
    {87, 24, Layout::Plain}, // invalid parameter
    {108, 25, Layout::Plain}, // drive locked
    {112, 26, Layout::Plain}, // disk full
    {206, 27, Layout::Plain}, // name too long
    {254, 29, Layout::Plain}, // invalid extended-attribute name
    {282, 29, Layout::Plain}, // extended attributes not supported
    {283, 29, Layout::Plain}, // extended attributes needed
    {267, 28, Layout::Plain}, // directory error
};

constexpr int kErrCopyFailed = 17;
constexpr int kErrAccessDenied = 18;
constexpr int kErrLockedNotCopied = 20;
constexpr int kErrLockedCopied = 21;

int placeholderCount(const QString &text)
{
    return int(text.count(kPlaceholder));
}

void clearMark(const QString &path, unsigned mark)
{
    const int attr = platform::FileGetAttr(path);
    if (attr >= 0 && (unsigned(attr) & mark))
        platform::FileSetAttr(path, unsigned(attr) & ~mark);
}

// A short spelling of an entry of a held folder, for the calls that take a path.
QString heldPath(const platform::EntryAt &entry)
{
    if (entry.folder == AT_FDCWD)
        return platform::NameText(entry.name);
    return platform::NameText("/proc/self/fd/" + QByteArray::number(entry.folder) + '/' + entry.name);
}

void clearMarkAt(const platform::EntryAt &entry, unsigned mark)
{
    const int attr = platform::FileGetAttr(heldPath(entry));
    if (attr >= 0 && (unsigned(attr) & mark))
        platform::SetEntryAttrAt(entry.folder, platform::NameText(entry.name), unsigned(attr) & ~mark);
}

// A name as the boxes and the copy log show it: on its one line, so that a
// line break in it never reads as a line of the message.
QString shownName(const QString &path)
{
    return platform::LineName(path);
}

// A file the copy call was refused: the outside program's copy, recorded in
// the copy log.
void copyLockedFile(const QString &source, const QString &target, const CopyServices &s)
{
    const platform::ProgramCopy result = s.programCopy(source, target);
    if (result.copied) {
        s.log(actions::FormatOne(s.err(kErrLockedCopied), shownName(source), true));
        return;
    }
    s.log(actions::FormatOne(s.err(kErrLockedNotCopied), shownName(source), true));
    s.errorBox(actions::FormatOne(s.err(kErrAccessDenied), QString::number(result.terminationCode)) + kNewLine
        + shownName(source));
}

// Reports what the copy call returned; true only for success.
bool reportCopy(unsigned rc, const QString &source, const QString &target, const CopyServices &s)
{
    if (rc == platform::NO_ERROR)
        return true;
    if (rc == platform::ERROR_ACCESS_DENIED)
        copyLockedFile(source, target, s);
    else
        s.errorBox(actions::CopyErrorText(rc, source, target, s.err));
    return false;
}

} // namespace

namespace actions {

QString UndoubleDelimiter(const QString &target)
{
    QString t = target;
    const int pair = t.indexOf(QStringLiteral("//"));
    if (pair >= 0)
        t.remove(pair, 1);
    return t;
}

QString FormatOne(const QString &text, const QString &value, bool appendOtherwise)
{
    if (placeholderCount(text) == 1) {
        QString t = text;
        return t.replace(t.indexOf(kPlaceholder), kPlaceholder.size(), value);
    }
    return appendOtherwise ? text + QLatin1Char(' ') + value : text;
}

QString CopyErrorText(
    unsigned rc, const QString &source, const QString &target, const std::function<QString(int)> &err)
{
    if (rc == platform::NO_ERROR || rc == platform::ERROR_ACCESS_DENIED)
        return {};
    const auto row = std::find_if(
        std::begin(kRcMessages), std::end(kRcMessages), [rc](const RcMessage &m) { return m.rc == rc; });
    if (row == std::end(kRcMessages))
        return FormatOne(err(kErrCopyFailed), QString::number(rc));
    const QString text = err(row->err);
    switch (row->layout) {
    case Layout::WithPaths:
        return text + kNewLine + shownName(source) + kNewLine + shownName(target);
    case Layout::SourceFirst:
        return shownName(source) + kNewLine + text;
    case Layout::Plain:
        break;
    }
    return text;
}

QString FolderErrorText(
    unsigned rc, const QString &source, const QString &target, const std::function<QString(int)> &err)
{
    const unsigned shown = rc == platform::ERROR_ACCESS_DENIED ? platform::ERROR_PATH_NOT_FOUND : rc;
    return CopyErrorText(shown, source, target, err);
}

QString TreeCopyProgress(int count, const QString &source, const QString &target)
{
    return QString::number(count) + kNewLine + shownName(source) + kNewLine + shownName(target);
}

unsigned CopyTargetFolders::openRoot(const QString &path)
{
    if (!IsDirectoryPath(path))
        CreateDirectoryPath(path); // a failure shows when the folder cannot be held
    const platform::FolderPlace place = platform::PlaceOf(path);
    const QByteArray name = platform::NativeName(place.name);
    if (!place.parent.isOpen()
        || !m_chain.openRootAt(
            place.parent.fd(), name.toStdString(), platform::NativeName(path).toStdString()))
        return platform::ERROR_PATH_NOT_FOUND;
    return platform::NO_ERROR;
}

unsigned CopyTargetFolders::enter(const QByteArray &name)
{
    const unsigned made = platform::DirCreateAt(platform::EntryAt {m_chain.fd(), name});
    if (made != platform::NO_ERROR && made != platform::ERROR_FILE_EXISTS)
        return made;
    // Something else of that name (a file, a link) is no folder of this copy.
    if (!m_chain.enter(std::string_view(name.constData(), std::size_t(name.size()))))
        return platform::ERROR_PATH_NOT_FOUND;
    return platform::NO_ERROR;
}

} // namespace actions

bool CopyOneFileWith(const QString &source, const QString &targetIn, const CopyServices &s)
{
    const QString target = actions::UndoubleDelimiter(targetIn);
    // A file named as its own target, or as the file its link resolves to,
    // keeps its marks: the copy call refuses it.
    if (!platform::CopiesOntoItself(source, target)) {
        // The old copy would not replace a read-only or system file.
        clearMark(target, platform::faReadOnly);
        clearMark(target, platform::faSysFile);
        const QString folder = actions::PathDirPart(target);
        if (!folder.isEmpty() && !IsDirectoryPath(folder))
            CreateDirectoryPath(folder); // a failure shows as "path not found" below
    }
    return reportCopy(s.copy(source, target, platform::DCPY_EXISTING), source, target, s);
}

bool CopyEntryWith(const CopyEnds &ends, const CopyServices &s)
{
    if (!platform::CopiesOntoItselfAt(ends.source, ends.target)) {
        clearMarkAt(ends.target, platform::faReadOnly);
        clearMarkAt(ends.target, platform::faSysFile);
    }
    const unsigned rc = s.copyAt ? s.copyAt(ends, platform::DCPY_EXISTING)
                                 : s.copy(ends.sourcePath, ends.targetPath, platform::DCPY_EXISTING);
    return reportCopy(rc, ends.sourcePath, ends.targetPath, s);
}

void ReportFolderFailure(unsigned rc, const QString &source, const QString &target, const CopyServices &s)
{
    s.errorBox(actions::FolderErrorText(rc, source, target, s.err));
}
