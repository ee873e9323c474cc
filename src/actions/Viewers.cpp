/*
 * Chooses the program that opens a file. ProgramForFile asks the user's table first and falls back
 * to DefaultViewer, which tests the fixed viewer groups against the text and looks up their
 * programs. An empty result of ProgramForFile leaves the file to the desktop, while
 * TableProgramFor turns an empty default into the visible "(System)" entry.
 */
#include "actions/Viewers.h"

#include "actions/OpenRules.h"
#include "platform/AsciiCase.h"
#include "platform/Process.h"

namespace actions {
namespace {

// The viewer groups in the order they are tried; the programs are the old
// system's names, found through the table of counterparts.
struct ViewerGroup {
    QStringList extensions;
    const char *program;
};

const QList<ViewerGroup> &viewerGroups()
{
    static const QList<ViewerGroup> groups = {
        {{".JPG", ".JPEG", ".GIF", ".BMP", ".PCX", ".TIF"}, "GBMV.EXE"},
        {{".JPG", ".JPEG", ".PDF"}, "LUCIDE.EXE"},
        {{".BAT", ".CMD", ".DOC", ".TXT"}, "E.EXE"},
        {{".HLP"}, "NEWVIEW.EXE"},
        {{".INI"}, "INI.EXE"},
        {{".ZIP"}, "ARCVIEW.EXE"},
        {{".LWP"}, "WORDPRO.EXE"},
        {{".XLS", ".123"}, "123W.EXE"},
        {{".WPI"}, "WARPIN.EXE"},
    };
    return groups;
}

bool containsAny(const QString &text, const QStringList &parts)
{
    // The search respects case, so the caller passes text already in capitals, as the groups spell
    // their extensions.
    for (const QString &part : parts) {
        if (text.contains(part))
            return true;
    }
    return false;
}

} // namespace

const QStringList &ExtensionTable()
{
    static const QStringList table = {".BAT", ".BMP", ".CMD", ".DOC", ".GIF", ".HLP", ".INI", ".JPG", ".JPEG",
        ".LWP", ".PCX", ".PDF", ".TIF", ".TXT", ".WPI", ".XLS", ".ZIP", ".123"};
    return table;
}

QString SystemProgram()
{
    return QStringLiteral("(System)");
}

QString DefaultViewer(const QString &text)
{
    const QString upper = platform::ShortStrUpperAscii(text);
    QString result;
    // There is no early exit: for "a.jpg" the second group's lookup replaces the first one's
    // result. The order of the groups is therefore part of the behaviour.
    for (const ViewerGroup &group : viewerGroups()) {
        if (containsAny(upper, group.extensions))
            result = platform::FindProgram(QLatin1String(group.program)).program;
    }
    return result;
}

QString TableProgramFor(const QString &extension, const QString &storedProgram)
{
    if (!storedProgram.isEmpty())
        return storedProgram;
    const QString viewer = DefaultViewer(extension);
    return viewer.isEmpty() ? SystemProgram() : viewer;
}

QString ProgramForFile(const QList<ProgramRow> &table, const QString &path)
{
    const QString extension = platform::ShortStrUpperAscii(PathExtension(path));
    for (const ProgramRow &row : table) {
        // A matching row with an empty or one-character program does not end the search; a later
        // row with the same extension can still supply one.
        if (row.extension.isEmpty() || platform::ShortStrUpperAscii(row.extension) != extension
            || row.program.size() <= 1)
            continue;
        return platform::ShortStrUpperAscii(row.program) == QLatin1String("(SYSTEM)") ? QString()
                                                                                      : row.program;
    }
    // The whole path is passed, not just the extension, so ".TXT" in a folder's name also selects
    // that group.
    return DefaultViewer(path);
}

} // namespace actions
