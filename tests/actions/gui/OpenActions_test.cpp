#include "actions/gui/DesktopWindowTest.h"

#include "actions/gui/OpenActions.h"
#include "platform/Attributes.h"
#include "platform/System.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>

using platform::MsgResult;

namespace {

class OpenActionsTest : public DesktopWindowTest {
protected:
    QList<QAction *> guarded()
    {
        TKestrune &k = w();
        return {k.Menu_oeffnen, k.Menu_oeff_mit_Editor, k.Menu_oeff_mit_erwEditor, k.Menu_Einstellungen,
            k.Menu_FileInfo, k.Menu_Folder_oeffnen, k.Menu_ecs_Fenster, k.Menu_zip, k.Menu_rename,
            k.Menu_kopieren, k.Menu_loeschen, k.Menu_vergleichen, k.Menu_Dateiname, k.Menu_Filename_kopieren,
            k.Menu_PfadFilename_kopieren, k.Menu_Attribut, k.Menu_faArchiv, k.Menu_faReadOnly,
            k.Menu_faSysFile, k.Menu_faHidden, k.Menu_alle_Dateien, k.Menu_allekopieren_nach,
            k.Menu_alleVerschieben_nach, k.Menu_alleLoeschen, k.Menu_ShowTreeSize};
    }
    int enabledCount()
    {
        int n = 0;
        for (QAction *a : guarded())
            n += a->isEnabled() ? 1 : 0;
        return n;
    }
    QList<QAction *> designDisabled()
    {
        TKestrune &k = w();
        return {k.Menu_Hilfe, k.Menu_vernichten, k.Menu_faDirectory, k.Menu_DatumZeit, k.Menu_Suchergebnis};
    }
};

} // namespace

TEST_F(OpenActionsTest, GuardEnablesItemsExactlyWithASelection)
{
    ScriptedAnswers answers({MsgResult::Ok});
    EXPECT_FALSE(w().CheckSelection());
    EXPECT_EQ(enabledCount(), 0);
    EXPECT_TRUE(answers.asked().isEmpty());

    listRows({"/a", "/b"}, -1);
    EXPECT_FALSE(w().CheckSelection());
    EXPECT_EQ(answers.texts(), QStringList {"keine Auswahl getroffen !"});
    EXPECT_EQ(enabledCount(), 0);

    w().NEWMULTICOLUMNLIST->setItemIndex(1);
    EXPECT_TRUE(w().CheckSelection());
    EXPECT_EQ(enabledCount(), 25);
    EXPECT_EQ(w().SelectedPath(), "/b");
    for (QAction *a : designDisabled())
        EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
}

TEST_F(OpenActionsTest, DoubleClickWithoutSelectionDoesNothing)
{
    ScriptedAnswers answers;
    listRows({m_tree.file("a.txt")}, -1);
    w().Menu_zip->setEnabled(true);
    w().MultiColumnListOnDblClick();
    EXPECT_TRUE(answers.asked().isEmpty());
    EXPECT_TRUE(w().Menu_zip->isEnabled());
    EXPECT_TRUE(m_opened.isEmpty());
    w().Menu_oeffnen->trigger();
    EXPECT_EQ(answers.texts(), QStringList {"keine Auswahl getroffen !"});
}

TEST_F(OpenActionsTest, TableProgramGetsThePathAsOneArgument)
{
    const QString viewer = standIn("myviewer");
    setTable({{".TXT", "x"}, {".txt", viewer}});
    struct Case {
        QString path;
        QString label;
    } cases[] = {
        {m_tree.file("My Files/B.TXT"), w().Text[68]},
        {m_tree.file("DATA/b.txt"), QString()},
    };
    for (const Case &c : cases) {
        m_started.clear();
        w().Label_Msg->setText("old");
        select(c.path);
        w().Menu_oeffnen->trigger();
        ASSERT_EQ(m_started.size(), 1);
        EXPECT_EQ(m_started[0].program, viewer);
        EXPECT_EQ(m_started[0].arguments, QStringList {c.path});
        EXPECT_EQ(w().Label_Msg->text(), c.label);
    }
    EXPECT_TRUE(m_opened.isEmpty());
}

TEST_F(OpenActionsTest, SystemEntryOpensThroughTheDesktop)
{
    standIn("mousepad");
    setTable({{".TXT", "(sYsTeM)"}});
    const QString file = m_tree.file("notes.txt");
    select(file);
    w().MultiColumnListOnDblClick();
    EXPECT_TRUE(m_started.isEmpty());
    EXPECT_EQ(m_opened, QStringList {file});
}

TEST_F(OpenActionsTest, FailedStartFallsBackToTheDesktop)
{
    const QString viewer = standIn("myviewer");
    setTable({{".CMD", viewer}, {".TXT", viewer}});
    m_startResult = 0;
    const QString script = m_tree.file("start.cmd");
    const QString text = m_tree.file("a.txt");

    ScriptedAnswers answers({MsgResult::No, MsgResult::Yes});
    select(script);
    w().MultiColumnListOnDblClick();
    EXPECT_EQ(answers.texts(), QStringList {"Programm wirklich starten ?"});
    EXPECT_TRUE(m_opened.isEmpty());
    settle();
    w().MultiColumnListOnDblClick();
    EXPECT_EQ(m_opened, QStringList {script});
    settle();
    select(text);
    w().MultiColumnListOnDblClick();
    EXPECT_EQ(answers.asked().size(), 2);
    EXPECT_EQ(m_opened, QStringList({script, text}));
}

TEST_F(OpenActionsTest, FoldersAndProgramFilesWithoutAProgram)
{
    ScriptedAnswers answers({MsgResult::Yes, MsgResult::No});
    standIn("mousepad");
    setTable({{".DIR", "/opt/never"}});

    const QString folder = m_tree.dir("photos.dir");
    select(folder);
    w().MultiColumnListOnDblClick();
    EXPECT_EQ(m_requests, 2);
    EXPECT_EQ(m_opened, QStringList {folder});
    EXPECT_TRUE(answers.asked().isEmpty());

    settle();
    m_requests = 0;
    m_opened.clear();
    const QString exeFolder = m_tree.dir("tool.EXE");
    select(exeFolder);
    w().MultiColumnListOnDblClick();
    EXPECT_EQ(answers.asked().size(), 1);
    EXPECT_EQ(m_requests, 1);
    EXPECT_EQ(m_opened, QStringList {exeFolder});

    settle();
    const QString script = m_tree.file("run");
    QFile::setPermissions(script, QFile::permissions(script) | QFile::ExeOwner);
    select(script);
    w().MultiColumnListOnDblClick();
    EXPECT_EQ(answers.asked().size(), 2);
    EXPECT_EQ(m_opened, QStringList {exeFolder});
    EXPECT_TRUE(m_started.isEmpty());
}

TEST_F(OpenActionsTest, EditorsTakeThePathUnquoted)
{
    const QString editor = standIn("gedit");
    const QString file = m_tree.file("My Files/a.txt");
    select(file);
    w().Label_Msg->setText("keep");
    w().Menu_oeff_mit_Editor->trigger();
    w().Menu_oeff_mit_erwEditor->trigger();
    ASSERT_EQ(m_started.size(), 1);
    EXPECT_EQ(m_started[0].program, editor);
    EXPECT_EQ(m_started[0].arguments, QStringList {file});
    EXPECT_EQ(w().Label_Msg->text(), "keep");
}

TEST_F(OpenActionsTest, SettingsViewAndFolder)
{
    const QString file = m_tree.file("DATA/report.txt");
    select(file);
    w().Menu_Einstellungen->trigger();
    EXPECT_EQ(m_properties, QStringList {file});
    m_requests = 0;
    w().Menu_Folder_oeffnen->trigger();
    EXPECT_EQ(m_requests, 2);
    EXPECT_EQ(m_opened, QStringList {m_tree.path("DATA")});
    settle();
    select(m_tree.path("gone.txt"));
    w().Menu_Einstellungen->trigger();
    EXPECT_EQ(m_properties.size(), 1);
}

TEST_F(OpenActionsTest, CommandWindowInTheEntrysFolder)
{
    const QString terminal = standIn("xterm");
    const QString before = platform::CurrentDir();
    select(m_tree.file("work dir/a.txt"));
    w().Menu_ecs_Fenster->trigger();
    const QString now = QDir::currentPath();
    platform::ChangeDir(before);
    EXPECT_EQ(now, QDir(m_tree.path("work dir")).canonicalPath());
    ASSERT_EQ(m_started.size(), 1);
    EXPECT_EQ(m_started[0].program, terminal);
}

TEST_F(OpenActionsTest, TreeSizeOnlyForFoldersWhileIdle)
{
    const QString viewer = standIn("qdirstat");
    const QString folder = m_tree.dir("big");
    ScriptedAnswers answers;
    listRows({folder}, -1);
    w().Menu_ShowTreeSize->trigger();
    select(m_tree.file("big/a.txt"));
    w().Menu_ShowTreeSize->trigger();
    select(folder);
    w().Idle = false;
    w().Menu_ShowTreeSize->trigger();
    EXPECT_TRUE(m_started.isEmpty());
    w().Idle = true;
    w().Menu_ShowTreeSize->trigger();
    ASSERT_EQ(m_started.size(), 1);
    EXPECT_EQ(m_started[0].program, viewer);
    EXPECT_EQ(m_started[0].arguments, QStringList {folder});
    EXPECT_TRUE(answers.asked().isEmpty());
}

TEST_F(OpenActionsTest, PopupSetsTicksAndTreeSize)
{
    ScriptedAnswers answers;
    listRows({"/x"}, -1);
    w().PopupOnPopup();
    EXPECT_EQ(answers.texts(), QStringList {"keine Auswahl getroffen !"});
    EXPECT_EQ(enabledCount(), 0);

    const QString folder = m_tree.dir("sub");
    select(folder);
    w().PopupOnPopup();
    EXPECT_EQ(w().PopupPath, folder);
    EXPECT_TRUE(w().Menu_faDirectory->isChecked());
    EXPECT_FALSE(w().Menu_faDirectory->isEnabled());
    EXPECT_TRUE(w().Menu_ShowTreeSize->isEnabled());

    select(m_tree.file("f.txt"));
    w().PopupOnPopup();
    EXPECT_FALSE(w().Menu_faDirectory->isChecked());
    EXPECT_FALSE(w().Menu_ShowTreeSize->isEnabled());
}

TEST_F(OpenActionsTest, ReadOnlyRoundTrip)
{
    const QString file = m_tree.file("a.txt", "x");
    select(file);
    w().PopupOnPopup();
    EXPECT_FALSE(w().Menu_faReadOnly->isChecked());
    w().Menu_faReadOnly->trigger();
    EXPECT_EQ(platform::FileGetAttr(file) & platform::faReadOnly, int(platform::faReadOnly));
    w().PopupOnPopup();
    EXPECT_TRUE(w().Menu_faReadOnly->isChecked());
    w().Menu_faReadOnly->trigger();
    EXPECT_EQ(platform::FileGetAttr(file) & platform::faReadOnly, 0);
    EXPECT_TRUE(QFile::permissions(file) & QFile::WriteOwner);
}

TEST_F(OpenActionsTest, VanishedEntryShowsNoTicksAndChangesNothing)
{
    const QString file = m_tree.file("a.txt");
    select(file);
    w().PopupOnPopup();
    QFile::remove(file);
    w().Menu_faReadOnly->trigger();
    EXPECT_FALSE(QFile::exists(file));
    w().Menu_faReadOnly->setChecked(true);
    w().PopupOnPopup();
    for (QAction *a : w().Menu_Attribut->menu()->actions())
        EXPECT_FALSE(a->isChecked()) << a->objectName().toStdString();
}

TEST_F(OpenActionsTest, ClipboardTexts)
{
    const QString file = m_tree.file("DATA/REPORT.TXT");
    select(file);
    w().Menu_Filename_kopieren->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "REPORT.TXT");
    w().Menu_PfadFilename_kopieren->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), file);
}

TEST_F(OpenActionsTest, DesktopObjectOfAMissingPath)
{
    EXPECT_FALSE(OpenDesktopObject(m_tree.path("nothing")));
    EXPECT_TRUE(m_opened.isEmpty());
    EXPECT_TRUE(OpenDesktopObject(m_tree.file("here.txt")));
}

TEST_F(OpenActionsTest, FailedStartAsksOnlyForProgramFiles)
{
    const QString viewer = standIn("myviewer");
    setTable({{".EXE", viewer}, {".com", viewer}, {".SH", viewer}, {".TXT", viewer}});
    m_startResult = 0;
    struct Case {
        QString name;
        bool executable;
        bool asks;
    } cases[] = {
        {"setup.EXE", false, true},
        {"tool.Com", false, true},
        {"run.sh", true, true},
        {"notes.sh", false, false},
        {"a.txt", false, false},
    };
    for (const Case &c : cases) {
        const QString file = m_tree.file(c.name);
        if (c.executable)
            QFile::setPermissions(file, QFile::permissions(file) | QFile::ExeOwner);
        ScriptedAnswers answers({MsgResult::Yes});
        m_opened.clear();
        m_started.clear();
        select(file);
        w().MultiColumnListOnDblClick();
        settle();
        EXPECT_EQ(m_started.size(), 1) << c.name.toStdString();
        EXPECT_EQ(answers.asked().size(), c.asks ? 1 : 0) << c.name.toStdString();
        EXPECT_EQ(m_opened, QStringList {file}) << c.name.toStdString();
    }
}

TEST_F(OpenActionsTest, AttributeItemsSetAndClearTheirBits)
{
    const QString file = m_tree.file("doc.txt", "x");
    select(file);
    w().PopupOnPopup();
    if (!platform::FileSetAttr(file, platform::faArchive)
        || platform::FileGetAttr(file) != int(platform::faArchive))
        GTEST_SKIP() << "no extended attributes on the temporary folder";
    platform::FileSetAttr(file, 0);
    struct Case {
        QAction *item;
        unsigned bit;
        bool changes;
    } cases[] = {
        {w().Menu_faArchiv, platform::faArchive, true},
        {w().Menu_faSysFile, platform::faSysFile, true},
        {w().Menu_faReadOnly, platform::faReadOnly, true},
        // Hidden is the leading dot of the name: the item changes nothing.
        {w().Menu_faHidden, platform::faHidden, false},
    };
    for (const Case &c : cases) {
        const std::string name = c.item->objectName().toStdString();
        w().PopupOnPopup();
        EXPECT_FALSE(c.item->isChecked()) << name;
        c.item->trigger();
        EXPECT_EQ((platform::FileGetAttr(file) & c.bit) != 0, c.changes) << name;
        w().PopupOnPopup();
        EXPECT_EQ(c.item->isChecked(), c.changes) << name;
        c.item->trigger();
        EXPECT_EQ(platform::FileGetAttr(file) & c.bit, 0) << name;
    }
    EXPECT_EQ(platform::FileGetAttr(file), 0);
    select(m_tree.file(".secret"));
    w().PopupOnPopup();
    EXPECT_TRUE(w().Menu_faHidden->isChecked());
}
