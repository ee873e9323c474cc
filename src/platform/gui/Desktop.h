#pragma once

#include <QString>
#include <QUrl>

#include <functional>

namespace platform {

// A desktop object: a path (exists while the path exists), the tree-size view
// "<XWP_TREESIZE>" (a disk-usage viewer on PATH), the application-menu folder
// "<XWP_CONFIG>" or a program object created there ("<QZ_Kestruner>" is the
// file QZ_Kestruner.desktop in that folder). 0 stands for no object.
using ObjectHandle = unsigned;

enum ObjectView { OpenDefault = 0, OpenSettings = 2 };

// Replace flag of WinCreateObject: an object of the same id is replaced.
constexpr unsigned CreateReplace = 1;

// The handle of a full path or of an object id in angle brackets; 0 when the
// desktop has no such object.
ObjectHandle WinQueryObject(const QString &pathOrId);

// Opens a view of the object. A repeated request for the same view of the
// same object before the event loop runs again only brings up what the first
// one opened, so it starts nothing new. Nothing is ever reported.
bool WinOpenObject(ObjectHandle handle, int view, bool flag);

// Takes a setup text of "KEY=value" settings; the tree-size view keeps
// "PARAMETERS=" (the folder it shows). False for an unknown handle.
bool WinSetObjectData(ObjectHandle handle, const QString &setup);

// The settings of a program object's setup text "TITLE=...;EXENAME=...;
// OBJECTID=<id>;", each its own value: a path that holds ";" or "KEY=" stays
// one value and never becomes a setting, as it would in a text split again.
struct ProgramSetup {
    QString title; // TITLE: the name the menu shows
    QString exeName; // EXENAME: the program file's full path
    QString objectId; // OBJECTID: "<id>"
};

// Creates a program object ("WPProgram") in a folder object as the file
// <id>.desktop of its own: a link at that place is replaced by the entry, the
// file it named stays as it is. Returns the new object's handle, or 0.
ObjectHandle WinCreateObject(const QString &objectClass, const QString &title, const ProgramSetup &setup,
    const QString &location, unsigned flags);
bool WinDestroyObject(ObjectHandle handle);

// The application-menu folder: $XDG_DATA_HOME/applications, or
// ~/.local/share/applications.
QString ApplicationsFolder();

// The Exec value of a desktop entry that runs one program file: the path
// quoted and escaped as the desktop entry format asks.
QString DesktopExecValue(const QString &program);

// Hands a web address to the user's browser.
void OpenWebAddress(const QString &address);

// The desktop's own handlers: opening a URL (xdg-open behind
// QDesktopServices) and the file manager's properties dialog (D-Bus
// org.freedesktop.FileManager1). Tests replace them; empty functions put the
// real ones back. The observer, when set, sees every open request.
struct DesktopHandlers {
    std::function<bool(const QUrl &)> openUrl;
    std::function<void(const QString &path)> showItemProperties;
    std::function<void(ObjectHandle, int view)> openRequested;
};
void setDesktopHandlers(DesktopHandlers handlers);

} // namespace platform
