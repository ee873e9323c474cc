/*
 * Drives the desktop functions with handlers that record calls instead of opening or starting
 * anything. The fixture points the home, data and program folders at a temporary tree, so objects
 * are found and menu entries written there. A test gets a handle from a path or an object id, acts
 * on it, and then compares the recorded lists or the entry file. Running the event loop matters to
 * the result: a repeated request for the same view is dropped until the loop has run.
 */
#include "platform/gui/Desktop.h"

#include "platform/Process.h"
#include "support/DeepTree.h"
#include "support/FailingDisk.h"
#include "support/ScopedEnvironment.h"
#include "support/TempTree.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace platform;

namespace {

// One start as the session starter received it, with the arguments still separate.
struct Started {
    QString program;
    QStringList arguments;
};

// Points HOME, XDG_DATA_HOME and PATH at a temporary tree and records what
// the desktop would have opened or started.
class DesktopTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The old values have to be read before the lines below overwrite them.
        for (const char *name : {"HOME", "XDG_DATA_HOME", "PATH"})
            m_saved.append({name, qgetenv(name)});
        qputenv("HOME", m_tree.path("home").toLocal8Bit());
        qputenv("XDG_DATA_HOME", m_tree.path("data").toLocal8Bit());
        qputenv("PATH", m_tree.path("bin").toLocal8Bit());
        // The handlers take, in order, a location to open, a path whose properties are wanted, and
        // the view of a request. The last also hears of requests that open nothing, which lets a
        // test tell a dropped repeat from a lost one.
        setDesktopHandlers({[this](const QUrl &url) {
                                m_opened.append(url);
                                return true;
                            },
            [this](const QString &path) { m_properties.append(path); },
            [this](ObjectHandle, int view) { m_requests.append(view); }});
        // Nothing is run: the call is noted and a fixed number is returned as its result.
        setSessionStarter([this](const QString &program, const QStringList &arguments) {
            m_started.append({program, arguments});
            return qint64(7);
        });
        // Events still queued from earlier are handled now, before the test makes its own
        // requests.
        settle();
    }
    void TearDown() override
    {
        // The handlers and the starter hold a pointer to this fixture, so they must be gone before
        // it is destroyed.
        setDesktopHandlers({});
        setSessionStarter({});
        for (const auto &[name, value] : m_saved)
            qputenv(name, value);
    }

    // Lets the event loop run, as it does between two user actions.
    static void settle() { QCoreApplication::processEvents(); }

    // Puts a script that does nothing into bin, the one folder on PATH, and returns its full path
    // for comparison with the recorded program.
    QString standIn(const QString &name)
    {
        const QString path = m_tree.file("bin/" + name, "#!/bin/sh\nexit 0\n");
        // A search along PATH passes over files that are not executable; the other permission bits
        // are kept.
        QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner);
        return path;
    }

    static QString readAll(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    TempTree m_tree;
    // Holding bare pointers is enough, as the names are string literals.
    QList<QPair<const char *, QByteArray>> m_saved;
    QList<QUrl> m_opened;
    QStringList m_properties;
    QList<int> m_requests;
    QList<Started> m_started;
};

// Only the program varies between callers, so two setups with different programs describe the same
// object at another place.
ProgramSetup setupOf(const QString &program)
{
    ProgramSetup setup;
    setup.title = "Kestruner";
    setup.exeName = program;
    setup.objectId = "<QZ_Kestruner>";
    return setup;
}

} // namespace

TEST_F(DesktopTest, PathObjectsExistWithTheirPath)
{
    const QString file = m_tree.file("a b/report.txt");
    const ObjectHandle handle = WinQueryObject(file);
    ASSERT_NE(handle, 0u);
    // Asking again for the same path gives the same handle, not a second object.
    EXPECT_EQ(WinQueryObject(file), handle);
    EXPECT_EQ(WinQueryObject(m_tree.path("a b/gone.txt")), 0u);

    EXPECT_TRUE(WinOpenObject(handle, OpenDefault, true));
    settle();
    EXPECT_TRUE(WinOpenObject(handle, OpenSettings, true));
    EXPECT_EQ(m_opened, QList<QUrl> {QUrl::fromLocalFile(file)});
    EXPECT_EQ(m_properties, QStringList {file});
    EXPECT_FALSE(WinOpenObject(0, OpenDefault, true));
}

TEST_F(DesktopTest, AFolderPastThePathLimitIsHandedToTheDesktop)
{
    // 600 levels of "level_" reach far past what a path may hold at once.
    DeepTree deep(m_tree.dir("deep"), 600, "level_", 1000, "f.txt");
    ASSERT_TRUE(deep.ok());
    QString folder = m_tree.path("deep");
    for (int level = 0; level < 600; ++level)
        folder += QStringLiteral("/level_");
    // Each level adds 7 bytes, so 600 levels add 4200 and pass the 4096 of PATH_MAX on Linux,
    // where a single system call would refuse the path.
    ASSERT_GT(QFile::encodeName(folder).size(), 4096);

    const ObjectHandle handle = WinQueryObject(folder);
    ASSERT_NE(handle, 0u);
    EXPECT_TRUE(WinOpenObject(handle, OpenDefault, true));
    EXPECT_EQ(m_opened, QList<QUrl> {QUrl::fromLocalFile(folder)});
    // A missing name at that depth is still noticed, so the long path above was really looked up
    // and not just accepted.
    EXPECT_EQ(WinQueryObject(folder + QStringLiteral("/gone")), 0u);
}

TEST_F(DesktopTest, RepeatedRequestOpensOneView)
{
    const QString folder = m_tree.dir("data/sub");
    const ObjectHandle handle = WinQueryObject(folder);
    WinOpenObject(handle, OpenDefault, true);
    WinOpenObject(handle, OpenDefault, true);
    // Both requests are heard but only the first opens a view, because the loop has not run
    // between them. After settle() the same request opens again.
    EXPECT_EQ(m_requests.size(), 2);
    EXPECT_EQ(m_opened.size(), 1);
    settle();
    WinOpenObject(handle, OpenDefault, true);
    EXPECT_EQ(m_opened.size(), 2);
}

TEST_F(DesktopTest, VanishedPathOpensNothing)
{
    const QString file = m_tree.file("x.txt");
    // The handle is taken while the file exists, so the path must be checked again on opening.
    const ObjectHandle handle = WinQueryObject(file);
    QFile::remove(file);
    WinOpenObject(handle, OpenDefault, true);
    EXPECT_TRUE(m_opened.isEmpty());
}

TEST_F(DesktopTest, TreeSizeViewerTakesItsFolder)
{
    EXPECT_EQ(WinQueryObject("<XWP_TREESIZE>"), 0u);
    const QString viewer = standIn("filelight");
    const ObjectHandle handle = WinQueryObject("<XWP_TREESIZE>");
    ASSERT_NE(handle, 0u);
    // Blanks, a semicolon and $(x) must arrive as one unchanged argument; splitting or a shell
    // would alter them.
    const QString folder = m_tree.dir("odd;name $(x)");
    EXPECT_TRUE(WinSetObjectData(handle, "PARAMETERS=" + folder));
    EXPECT_FALSE(WinSetObjectData(0, "PARAMETERS=" + folder));
    WinOpenObject(handle, OpenDefault, true);
    ASSERT_EQ(m_started.size(), 1);
    EXPECT_EQ(m_started[0].program, viewer);
    EXPECT_EQ(m_started[0].arguments, QStringList {folder});
}

TEST_F(DesktopTest, ProgramObjectCreatedReplacedAndRemoved)
{
    // No data folder yet: no menu folder, nothing is created.
    EXPECT_EQ(WinQueryObject("<XWP_CONFIG>"), 0u);
    EXPECT_EQ(
        WinCreateObject("WPProgram", "QZ_Kestruner", setupOf("/opt/a/qz_vx"), "<XWP_CONFIG>", CreateReplace),
        0u);
    m_tree.dir("data");
    const QString entry = m_tree.path("data/applications/QZ_Kestruner.desktop");
    EXPECT_EQ(ApplicationsFolder(), m_tree.path("data/applications"));
    EXPECT_EQ(WinQueryObject("<QZ_Kestruner>"), 0u);

    EXPECT_NE(
        WinCreateObject("WPProgram", "QZ_Kestruner", setupOf("/opt/a/qz_vx"), "<XWP_CONFIG>", CreateReplace),
        0u);
    // The whole text is compared, so the order of the keys counts too. Path is the program's
    // folder: /opt/a for /opt/a/qz_vx.
    EXPECT_EQ(readAll(entry),
        "[Desktop Entry]\nType=Application\nVersion=1.0\nName=Kestruner\n"
        "Exec=\"/opt/a/qz_vx\"\nPath=/opt/a\nIcon=system-search\nTerminal=false\nCategories=Utility;\n");

    const QString moved = "/opt/new place;x/qz_vx";
    // Without CreateReplace an existing entry makes the call return 0.
    EXPECT_EQ(WinCreateObject("WPProgram", "QZ_Kestruner", setupOf("/other"), "<XWP_CONFIG>", 0), 0u);
    EXPECT_NE(
        WinCreateObject("WPProgram", "QZ_Kestruner", setupOf(moved), "<XWP_CONFIG>", CreateReplace), 0u);
    EXPECT_TRUE(readAll(entry).contains("\nExec=\"/opt/new place;x/qz_vx\"\n"));

    const ObjectHandle object = WinQueryObject("<QZ_Kestruner>");
    ASSERT_NE(object, 0u);
    EXPECT_TRUE(WinDestroyObject(object));
    EXPECT_FALSE(QFile::exists(entry));
    EXPECT_EQ(WinQueryObject("<QZ_Kestruner>"), 0u);
    // Only program objects can be destroyed, never a path.
    const QString file = m_tree.file("keep.txt");
    // The handle of a file is valid for opening, but destroying it must be refused and leave the
    // file in place.
    EXPECT_FALSE(WinDestroyObject(WinQueryObject(file)));
    EXPECT_TRUE(QFile::exists(file));
}

TEST_F(DesktopTest, AnEntryThatCannotReachTheDiskLeavesTheFormerOne)
{
    m_tree.dir("data");
    const QString entry = m_tree.path("data/applications/QZ_Kestruner.desktop");
    const ProgramSetup setup = setupOf("/opt/a/qz_vx");
    ASSERT_NE(WinCreateObject("WPProgram", "QZ_Kestruner", setup, "<XWP_CONFIG>", CreateReplace), 0u);
    const QString former = readAll(entry);
    const ProgramSetup moved = setupOf("/opt/b/qz_vx");
    // The first round has room for 20 bytes, less than the entry needs, and breaks off in the
    // write; the second fails in the sync.
    for (const bool syncFails : {false, true}) {
        FailingDisk disk(syncFails ? -1 : 20, syncFails);
        EXPECT_EQ(WinCreateObject("WPProgram", "QZ_Kestruner", moved, "<XWP_CONFIG>", CreateReplace), 0u);
        EXPECT_EQ(readAll(entry), former);
        // Hidden files are listed as well, so a temporary with a leading dot would be found.
        EXPECT_EQ(QDir(m_tree.path("data/applications")).entryList(QDir::Files | QDir::Hidden),
            QStringList {"QZ_Kestruner.desktop"});
    }
    // The same call succeeds once the disk object is gone, so the failures above came from the
    // disk alone.
    EXPECT_NE(WinCreateObject("WPProgram", "QZ_Kestruner", moved, "<XWP_CONFIG>", CreateReplace), 0u);
    EXPECT_TRUE(readAll(entry).contains("\nExec=\"/opt/b/qz_vx\"\n"));
}

TEST_F(DesktopTest, ExecValueQuoting)
{
    struct Case {
        const char *program;
        const char *exec;
    } cases[] = {
        {"/opt/k/qz_vx", R"("/opt/k/qz_vx")"},
        {"/a b/qz", R"("/a b/qz")"},
        {R"(/a/$x"`%\y)", R"("/a/\\$x\\"\\`%%\\\\y")"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(DesktopExecValue(c.program), QString(c.exec)) << c.program;
}

TEST_F(DesktopTest, NoSessionBusMeansNothing)
{
    const QString file = m_tree.file("x.txt");
    // Only the opening of locations is still recorded; with no properties handler the request
    // takes the way over the session bus.
    setDesktopHandlers({[this](const QUrl &url) {
                            m_opened.append(url);
                            return true;
                        },
        {}, {}});
    // The address names a socket that was never made, so connecting fails.
    const ScopedEnvironment noBus(
        "DBUS_SESSION_BUS_ADDRESS", "unix:path=" + m_tree.path("no-bus").toLocal8Bit());
    const ObjectHandle handle = WinQueryObject(file);
    // The properties view goes through the session bus only: without one the
    // request is taken, nothing else opens in its place and nothing starts.
    EXPECT_TRUE(WinOpenObject(handle, OpenSettings, true));
    settle();
    EXPECT_TRUE(m_opened.isEmpty());
    EXPECT_TRUE(m_started.isEmpty());
    // The object itself is not spoilt: its own view still opens.
    EXPECT_TRUE(WinOpenObject(handle, OpenDefault, true));
    EXPECT_EQ(m_opened, QList<QUrl> {QUrl::fromLocalFile(file)});
}
