#include "actions/gui/DesktopWindowTest.h"

#include "app/InfoPage.h"
#include "platform/System.h"
#include "support/NativeFiles.h"

#include <QCheckBox>
#include <QLabel>
#include <QToolButton>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class InfoPageTest : public DesktopWindowTest {
protected:
    QString entryFile() { return m_tree.path("data/applications/QZ_Kestruner.desktop"); }
    QString readEntry()
    {
        QFile f(entryFile());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // The entry a program in the folder gets: everything but the folder's
    // own spelling in Exec and Path is the program's own text.
    static QString entryText(const QString &exec, const QString &path)
    {
        return "[Desktop Entry]\nType=Application\nVersion=1.0\nName=Kestruner\nExec=\"" + exec + "/"
            + platform::ProgramFileName() + "\"\nPath=" + path
            + "\nIcon=system-search\nTerminal=false\nCategories=Utility;\n";
    }
    // Ticks "Extended Menu" as the user does, from unticked.
    void tickExtendedMenu()
    {
        w().CB_Extended_Menu->setChecked(false);
        w().CB_Extended_Menu->click();
        ASSERT_TRUE(w().CB_Extended_Menu->isChecked());
    }
};

} // namespace

TEST(BldLevel, SignatureInTheProgramFile)
{
    const QByteArray signature = BldLevelSignature();
    const int colon = signature.indexOf(':');
    ASSERT_GT(colon, 2);
    EXPECT_TRUE(signature.startsWith("@#"));
    const QByteArray rest = signature.mid(colon);
    const QByteArray date = QByteArray("07 Sept 2015").leftJustified(31, ' ');
    EXPECT_TRUE(rest.startsWith(":2.2    #@##1## " + date + "::::::@@Kestruner ")) << rest.constData();
    EXPECT_FALSE(signature.mid(2, colon - 2).contains('#'));

    QFile program(QCoreApplication::applicationFilePath());
    ASSERT_TRUE(program.open(QIODevice::ReadOnly));
    EXPECT_TRUE(program.readAll().contains(signature));
}

TEST_F(InfoPageTest, MenuEntryFollowsTheCheckBox)
{
    w().CB_Extended_Menu->setChecked(true);
    w().CB_Extended_MenuOnClick();
    const QString program = platform::ProgramDir() + platform::ProgramFileName();
    EXPECT_TRUE(readEntry().contains("\nName=Kestruner\n"));
    EXPECT_TRUE(readEntry().contains("\nExec=" + platform::DesktopExecValue(program) + "\n"));

    w().CB_Extended_Menu->click();
    EXPECT_FALSE(QFile::exists(entryFile()));
    // Nothing left to remove: nothing happens, nothing is shown.
    ScriptedAnswers answers;
    w().CB_Extended_MenuOnClick();
    EXPECT_TRUE(answers.asked().isEmpty());
    w().CB_Extended_Menu->click();
    EXPECT_TRUE(QFile::exists(entryFile()));
}

TEST_F(InfoPageTest, NoDataFolderCreatesNothing)
{
    qputenv("XDG_DATA_HOME", m_tree.path("missing").toLocal8Bit());
    w().CB_Extended_Menu->setChecked(true);
    w().CB_Extended_MenuOnClick();
    EXPECT_FALSE(QFile::exists(m_tree.path("missing")));
}

TEST_F(InfoPageTest, TextsAndWebSites)
{
    w().InfoTexts();
    EXPECT_EQ(w().Label_01->text().count('\n'), 2);
    EXPECT_FALSE(w().Label_02->text().isEmpty());
    EXPECT_FALSE(w().SpeedButton1->text().isEmpty());
    w().SpeedButton1->click();
    w().SpeedButton2OnClick();
    EXPECT_EQ(m_opened, QStringList({kWebSite1, kWebSite2}));
}

TEST_F(InfoPageTest, EveryStartFollowsTheStoredChoice)
{
    // An entry of a former start elsewhere is replaced by the first activation.
    m_tree.file("data/applications/QZ_Kestruner.desktop", "[Desktop Entry]\nExec=/old/place/qz_vx\n");
    ScriptedAnswers answers;
    WindowFixture &f = *m_window;
    f.activate();
    const QString program = platform::ProgramDir() + platform::ProgramFileName();
    EXPECT_TRUE(readEntry().contains("\nExec=" + platform::DesktopExecValue(program) + "\n"));
    EXPECT_EQ(f->Label_Version->text(), "v2.2");

    f->CB_Extended_Menu->click();
    EXPECT_FALSE(QFile::exists(entryFile()));
    f.close();
    f.restart();
    f.activate();
    EXPECT_FALSE(f->CB_Extended_Menu->isChecked());
    EXPECT_FALSE(QFile::exists(entryFile()));
    EXPECT_TRUE(answers.asked().isEmpty());
}

// Program folders whose names read like further settings of the setup text,
// or like further lines of the entry: the entry starts the program in its
// own folder under its own name, and holds no setting the name brought in.
TEST_F(InfoPageTest, AProgramFolderNameNeverBecomesASetting)
{
    const struct {
        const char *folder;
        const char *exec; // the folder as Exec spells it
        const char *path; // and as Path does
    } cases[] = {
        {"p;EXENAME=xterm;A=", "p;EXENAME=xterm;A=", "p;EXENAME=xterm;A="},
        {"p;TITLE=Evil;X=", "p;TITLE=Evil;X=", "p;TITLE=Evil;X="},
        {"a=b;=;", "a=b;=;", "a=b;=;"},
        {"q\"x\" y", R"(q\\"x\\" y)", "q\"x\" y"},
        {"l\nExec=xterm\nName=Evil", R"(l\nExec=xterm\nName=Evil)", R"(l\nExec=xterm\nName=Evil)"},
        {"b\\n $HOME %f", R"(b\\\\n \\$HOME %%f)", R"(b\\n $HOME %f)"},
    };
    for (const auto &c : cases) {
        const QString folder = m_tree.dir(QString("prog/") + c.folder);
        w().ProgramDir = folder + "/";
        tickExtendedMenu();
        const QString root = m_tree.path("prog/");
        EXPECT_EQ(readEntry(), entryText(root + c.exec, root + c.path)) << c.folder;
    }
}

// A link where the entry goes, whatever it names, is replaced by the entry;
// the file it names stays as it was, nothing is made where it points, and
// nothing outside the applications folder is written.
TEST_F(InfoPageTest, ALinkAtTheEntrysPlaceIsReplacedNotWrittenThrough)
{
    const QString apps = m_tree.dir("data/applications");
    const QString victim = m_tree.file("outside/victim.txt", "keep me\n");
    ASSERT_EQ(::chmod(QFile::encodeName(victim).constData(), 0640), 0);
    m_tree.dir("outside/folder");
    const char *targets[] = {"../../outside/victim.txt", "../../outside/missing.txt", "../../outside/folder",
        "QZ_Kestruner.desktop"};
    w().ProgramDir = m_tree.dir("prog") + "/";
    const QString root = m_tree.path("prog");
    for (const char *target : targets) {
        QFile::remove(entryFile());
        ASSERT_EQ(::symlink(target, QFile::encodeName(entryFile()).constData()), 0) << target;
        const auto before = nativefiles::Tree(QFile::encodeName(m_tree.path("outside")));
        tickExtendedMenu();
        struct stat st { };
        ASSERT_EQ(::lstat(QFile::encodeName(entryFile()).constData(), &st), 0) << target;
        EXPECT_TRUE(S_ISREG(st.st_mode)) << target;
        EXPECT_EQ(readEntry(), entryText(root, root)) << target;
        EXPECT_EQ(nativefiles::Tree(QFile::encodeName(m_tree.path("outside"))), before) << target;
        EXPECT_EQ(QDir(apps).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList {"QZ_Kestruner.desktop"})
            << target;
    }
    EXPECT_EQ(nativefiles::Read(QFile::encodeName(victim)), "keep me\n");
}

// A start whose entry is as the program would write it leaves the file as it
// is (its inode and its time); what a killed write of the entry left beside it
// goes, unless it is a folder or a running process's.
TEST_F(InfoPageTest, AStartLeavesAnEntryThatIsAsItWasAndClearsWhatAKilledWriteLeft)
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    const QString gone = QString::number(child);
    const QString running = QString::number(::getppid());
    const QString apps = m_tree.dir("data/applications");
    WindowFixture &f = *m_window;
    f.activate();
    struct stat before { };
    ASSERT_EQ(::stat(QFile::encodeName(entryFile()).constData(), &before), 0);
    const QString text = readEntry();
    const struct {
        QString name;
        bool stays;
    } leftovers[] = {
        {".QZ_Kestruner.desktop." + gone + ".1.tmp", false},
        {".QZ_Kestruner.desktop." + running + ".1.tmp", true},
        {".QZ_Kestruner.desktop." + gone + ".2.tmp/", true},
    };
    QStringList expected {"QZ_Kestruner.desktop"};
    for (const auto &l : leftovers) {
        if (l.name.endsWith('/'))
            m_tree.dir("data/applications/" + l.name.chopped(1));
        else
            m_tree.file("data/applications/" + l.name, "half an entry");
        if (l.stays)
            expected << (l.name.endsWith('/') ? l.name.chopped(1) : l.name);
    }
    expected.sort();
    f.close();
    f.restart();
    f.activate();

    struct stat after { };
    ASSERT_EQ(::stat(QFile::encodeName(entryFile()).constData(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_EQ(readEntry(), text);
    QStringList entries = QDir(apps).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    entries.sort();
    EXPECT_EQ(entries, expected);
    // A program started from another folder gets its entry.
    w().ProgramDir = m_tree.dir("moved") + "/";
    tickExtendedMenu();
    EXPECT_EQ(readEntry(), entryText(m_tree.path("moved"), m_tree.path("moved")));
}
