#include "platform/gui/Desktop.h"

#include "platform/Copy.h"
#include "platform/Descriptors.h"
#include "platform/FolderHandle.h"
#include "platform/LongPaths.h"
#include "platform/NamedFiles.h"
#include "platform/Names.h"
#include "platform/Process.h"
#include "platform/RegularFile.h"
#include "platform/WholeFile.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QTimer>

#include <vector>

namespace platform {
namespace {

const QString kTreeSizeId = QStringLiteral("<XWP_TREESIZE>");
const QString kConfigId = QStringLiteral("<XWP_CONFIG>");
// The menu's icon for the program: the desktop's own search icon.
const QString kProgramIcon = QStringLiteral("system-search");

enum class Kind { Path, TreeSize, MenuFolder, Program };

struct DesktopObject {
    Kind kind;
    QString path;
    QString parameters;
};

// Handles stay valid for the whole run; the same object keeps its handle.
std::vector<DesktopObject> &objects()
{
    static std::vector<DesktopObject> instance;
    return instance;
}

ObjectHandle handleFor(Kind kind, const QString &path)
{
    std::vector<DesktopObject> &all = objects();
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (all[i].kind == kind && all[i].path == path)
            return ObjectHandle(i + 1);
    }
    all.push_back({kind, path, {}});
    return ObjectHandle(all.size());
}

DesktopObject *objectOf(ObjectHandle handle)
{
    std::vector<DesktopObject> &all = objects();
    return handle >= 1 && handle <= all.size() ? &all[handle - 1] : nullptr;
}

DesktopHandlers &handlers()
{
    static DesktopHandlers instance;
    return instance;
}

void openUrl(const QUrl &url)
{
    if (handlers().openUrl)
        handlers().openUrl(url);
    else
        QDesktopServices::openUrl(url);
}

// The file manager's properties dialog; without a session bus nothing happens.
void showItemProperties(const QString &path)
{
    if (handlers().showItemProperties) {
        handlers().showItemProperties(path);
        return;
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("/org/freedesktop/FileManager1"), QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("ShowItemProperties"));
    call << QStringList {LocalFileUrl(path).toString(QUrl::FullyEncoded)} << QString();
    bus.send(call);
}

// A folder past the system's path limit exists too: the desktop gets its
// address and decides for itself whether it can show it.
bool entryExists(const QString &path)
{
    return EntryExists(path) || DeepPathExists(path);
}

QString dataHome()
{
    const QString xdg = EnvValue(QStringLiteral("XDG_DATA_HOME"));
    if (xdg.startsWith(QLatin1Char('/')))
        return xdg;
    return EnvValue(QStringLiteral("HOME")) + QStringLiteral("/.local/share");
}

QString programObjectFile(const QString &id)
{
    return ApplicationsFolder() + QLatin1Char('/') + id + QStringLiteral(".desktop");
}

// The inner name of "<id>", or an empty text for anything else.
QString objectId(const QString &text)
{
    if (text.size() > 2 && text.startsWith(QLatin1Char('<')) && text.endsWith(QLatin1Char('>')))
        return text.mid(1, text.size() - 2);
    return {};
}

// General escapes of a desktop entry value.
QString escapeValue(QString text)
{
    text.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    text.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    text.replace(QLatin1Char('\t'), QLatin1String("\\t"));
    text.replace(QLatin1Char('\r'), QLatin1String("\\r"));
    return text;
}

// True when the path, links followed, is a folder.
bool isFolder(const QString &path)
{
    return FolderHandle::open(path).isOpen();
}

// True when the path, links followed, is a regular file.
bool isFile(const QString &path)
{
    const int fd = OpenRegularFile(NativeName(path));
    if (fd < 0)
        return false;
    CloseDescriptor(fd);
    return true;
}

// Makes the missing folders of an absolute path, level by level.
void makeFolders(const QString &folder)
{
    for (qsizetype at = folder.indexOf(QLatin1Char('/'), 1);; at = folder.indexOf(QLatin1Char('/'), at + 1)) {
        const QString level = at < 0 ? folder : folder.left(at);
        if (!isFolder(level))
            DirCreate(level);
        if (at < 0)
            return;
    }
}

// The folder a program file is in, as a working folder: "/" for a program in
// the root.
QString folderOfProgram(const QString &program)
{
    const qsizetype slash = program.lastIndexOf(QLatin1Char('/'));
    return slash <= 0 ? QStringLiteral("/") : program.left(slash);
}

bool writeProgramObject(const QString &file, const ProgramSetup &setup)
{
    makeFolders(file.left(file.lastIndexOf(QLatin1Char('/'))));
    // Every value is written from the setup's own fields, never from a text
    // that holds the path.
    const QString text = QStringLiteral("[Desktop Entry]\n"
                                        "Type=Application\n"
                                        "Version=1.0\n"
                                        "Name=%1\n"
                                        "Exec=%2\n"
                                        "Path=%3\n"
                                        "Icon=%4\n"
                                        "Terminal=false\n"
                                        "Categories=Utility;\n")
                             .arg(escapeValue(setup.title), DesktopExecValue(setup.exeName),
                                 escapeValue(folderOfProgram(setup.exeName)), kProgramIcon);
    // An entry that did not reach the disk whole leaves the former one; a
    // link in its place is replaced, never written through. The program's
    // path goes in as its bytes, the only spelling that starts it.
    return ReplaceEntryWithFile(NativeName(file), NativeName(text));
}

// Two requests for the same view in one handler bring up one window.
bool isRepeatedRequest(ObjectHandle handle, int view)
{
    static ObjectHandle lastHandle = 0;
    static int lastView = -1;
    if (handle == lastHandle && view == lastView)
        return true;
    if (!QCoreApplication::instance())
        return false;
    lastHandle = handle;
    lastView = view;
    QTimer::singleShot(0, QCoreApplication::instance(), [] {
        lastHandle = 0;
        lastView = -1;
    });
    return false;
}

void openView(const DesktopObject &object, int view)
{
    switch (object.kind) {
    case Kind::Path:
    case Kind::MenuFolder:
    case Kind::Program:
        if (!entryExists(object.path))
            return;
        if (view == OpenSettings)
            showItemProperties(object.path);
        else
            openUrl(LocalFileUrl(object.path));
        return;
    case Kind::TreeSize:
        RunProgram(kTreeSizeId, object.parameters.isEmpty() ? QStringList() : QStringList {object.parameters},
            RunMode::Session);
        return;
    }
}

} // namespace

QString ApplicationsFolder()
{
    return dataHome() + QStringLiteral("/applications");
}

QString DesktopExecValue(const QString &program)
{
    QString quoted;
    for (const QChar c : program) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    quoted.replace(QLatin1Char('%'), QLatin1String("%%"));
    return escapeValue(QLatin1Char('"') + quoted + QLatin1Char('"'));
}

ObjectHandle WinQueryObject(const QString &pathOrId)
{
    const QString id = objectId(pathOrId);
    if (id.isEmpty())
        return entryExists(pathOrId) ? handleFor(Kind::Path, pathOrId) : 0;
    if (pathOrId == kTreeSizeId)
        return FindProgram(kTreeSizeId).found() ? handleFor(Kind::TreeSize, {}) : 0;
    if (pathOrId == kConfigId)
        return isFolder(dataHome()) ? handleFor(Kind::MenuFolder, ApplicationsFolder()) : 0;
    const QString file = programObjectFile(id);
    return isFile(file) ? handleFor(Kind::Program, file) : 0;
}

bool WinOpenObject(ObjectHandle handle, int view, bool flag)
{
    Q_UNUSED(flag);
    const DesktopObject *object = objectOf(handle);
    if (!object)
        return false;
    if (handlers().openRequested)
        handlers().openRequested(handle, view);
    if (!isRepeatedRequest(handle, view))
        openView(*object, view);
    return true;
}

bool WinSetObjectData(ObjectHandle handle, const QString &setup)
{
    DesktopObject *object = objectOf(handle);
    if (!object)
        return false;
    // The folder is the rest of the text, so a ";" in its name stays in it.
    static const QString parameters = QStringLiteral("PARAMETERS=");
    if (setup.startsWith(parameters))
        object->parameters = setup.mid(parameters.size());
    return true;
}

ObjectHandle WinCreateObject(const QString &objectClass, const QString &title, const ProgramSetup &setup,
    const QString &location, unsigned flags)
{
    const DesktopObject *folder = objectOf(WinQueryObject(location));
    if (objectClass != QLatin1String("WPProgram") || !folder || folder->kind != Kind::MenuFolder)
        return 0;
    QString id = objectId(setup.objectId);
    if (id.isEmpty())
        id = title;
    const QString file = programObjectFile(id);
    if (setup.exeName.isEmpty() || id.contains(QLatin1Char('/'))
        || (EntryExists(file) && !(flags & CreateReplace)))
        return 0;
    ProgramSetup shown = setup;
    if (shown.title.isEmpty())
        shown.title = title;
    if (!writeProgramObject(file, shown))
        return 0;
    return handleFor(Kind::Program, file);
}

bool WinDestroyObject(ObjectHandle handle)
{
    const DesktopObject *object = objectOf(handle);
    if (!object || object->kind != Kind::Program)
        return false;
    return RemoveFile(object->path);
}

void OpenWebAddress(const QString &address)
{
    openUrl(QUrl(address));
}

void setDesktopHandlers(DesktopHandlers h)
{
    handlers() = std::move(h);
}

} // namespace platform
