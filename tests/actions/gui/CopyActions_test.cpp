/*
 * Tests copying files and folder trees, renaming result rows, creating folders and opening a
 * folder on the desktop, by driving the window and its dialogs and then comparing the disk, the
 * labels and the message boxes with expected values. CopyWindow builds the window, its dialogs and
 * its numbered texts for each test; RenameWindow and CopyMenuWindow extend it, while
 * OpenFolderWindow rests on a separate fixture. Some tests call a copyactions function directly,
 * others trigger the menu entry and so pass through its guards and dialogs as well. A modal dialog
 * holds up the code that opened it, so replies are arranged before the call: ScriptedAnswers or
 * AnswerWith for boxes, a timer or WhenShown for dialogs.
 */
#include "actions/gui/CopyActions.h"

#include "actions/gui/CopyEngine.h"
#include "actions/gui/DesktopWindowTest.h"
#include "actions/gui/Dialog_speichern.h"
#include "actions/gui/Dialog_umbenennen.h"
#include "actions/gui/InputQuery2.h"
#include "app/Forms.h"
#include "app/Kestrune.h"
#include "fileinfo/gui/Dialog_Info.h"
#include "platform/LongPaths.h"
#include "platform/Names.h"
#include "search/SearchTexts.h"
#include "search/gui/DriveWidgets.h"
#include "search/gui/QZMultiColumnList.h"
#include "support/DeepTree.h"
#include "support/HostileRows.h"
#include "support/PrivateMounts.h"
#include "support/ScopedEnvironment.h"
#include "support/ScriptedAnswers.h"
#include "support/SlowAttachment.h"
#include "support/StandInMounts.h"
#include "support/StopWhileWaiting.h"
#include "support/TempTree.h"
#include "support/WhenShown.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <climits>
#include <stdexcept>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

using namespace platform;

namespace {

// Gives a marker text instead of an empty array when the file can't be opened, so a comparison
// tells a missing file from an empty one.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// A window with its dialogs and the German texts the copy actions show.
class CopyWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The profile path is redirected into the test's own temp folder before the window is
        // constructed, so construction already runs with the redirected path.
        TKestrune::setProfilePathForTests(m_profile.path("QZ.INI"));
        m_window = std::make_unique<TKestrune>();
        // MainForm is a global that must point at the new window before CreateForms runs. TearDown
        // undoes these steps in the opposite order.
        MainForm = m_window.get();
        CreateForms();
        TKestrune &w = *m_window;
        // The tests compare against these literals, so a changed number or wording here must be
        // changed in the expectations too. Number 14 is the result of a one-file copy and carries
        // no count; 15 follows a count after a folder copy and stays plural even for one file, as
        // in "1 Dateien erfolgreich kopiert.".
        w.Err.set(1, QStringLiteral("keine Auswahl getroffen !"));
        w.Err.set(2, QStringLiteral("Ordner existiert bereits"));
        w.Err.set(3, QStringLiteral("Ordner konnte nicht erstellt werden"));
        w.Err.set(8, QStringLiteral("Fehler beim Umbenennen der Datei."));
        w.Err.set(9, QStringLiteral("Kopiervorgang abgebrochen."));
        w.Err.set(18, QStringLiteral("Zugriff verweigert (%s)."));
        w.Err.set(20, QStringLiteral("gesperrte Datei %s NICHT kopiert."));
        w.Err.set(24, QStringLiteral("Ungültiger Parameter."));
        w.Text.set(14, QStringLiteral("Datei erfolgreich kopiert."));
        w.Text.set(15, QStringLiteral("Dateien erfolgreich kopiert."));
        w.Text.set(16, QStringLiteral("Dateien werden kopiert"));
        w.CB_erw_Suche->setChecked(false);
    }
    void TearDown() override
    {
        // The replaced copy call and CopyAbort live outside the window, so they would outlast it
        // and change the next test. An empty function removes the replacement.
        setCopyCallForTests({});
        CopyAbort = false;
        // The dialogs go first, while the window and MainForm still exist; the window itself is
        // destroyed last.
        DestroyForms();
        MainForm = nullptr;
        m_window.reset();
    }
    TKestrune &w() { return *m_window; }

    TempTree m_profile;
    std::unique_ptr<TKestrune> m_window;
};

// Answers every box with OK and runs a step while it is open.
class AnswerWith {
public:
    // The installed function keeps a pointer to this object, so the object must stay where it is
    // until its destructor removes the function. The text is noted before the step runs, so the
    // list is complete even while the step acts on the window.
    explicit AnswerWith(std::function<void(const MessageBoxRequest &)> step)
    {
        setMessageBoxAnswerer([this, step](const MessageBoxRequest &r) {
            m_texts << r.text;
            step(r);
            return MsgResult::Ok;
        });
    }
    ~AnswerWith() { setMessageBoxAnswerer({}); }
    QStringList m_texts;
};

} // namespace

// Covers entries that a simple walk tends to lose: a hidden file, a folder holding nothing but an
// empty folder, and a symbolic link. The link points at the root folder, so following it instead
// of copying the link itself would pull in the whole system.
TEST_F(CopyWindow, AFolderTreeIsCopiedWhole)
{
    TempTree t;
    t.file("A/x.txt", "x");
    t.file("A/.hidden", "h");
    t.file("A/sub/deep/y.bin", "y");
    t.dir("A/empty/inner");
    ::symlink("/", QFile::encodeName(t.path("A/outside")).constData());
    ScriptedAnswers answers;
    // The label grows while a copy runs, so its geometry is noted here to prove that it is put
    // back afterwards.
    const QRect label = w().Label_gefunden->geometry();
    copyactions::CopyEntry(w(), t.path("A"), t.path("B/A"));
    EXPECT_EQ(treeOf(t.path("B/A")), treeOf(t.path("A")));
    EXPECT_TRUE(QFileInfo(t.path("B/A/outside")).isSymLink());
    // The count covers x.txt, .hidden, y.bin and the link, which makes 4; folders are created but
    // not counted.
    EXPECT_EQ(w().Label_gefunden->text(), QStringLiteral("4 Dateien erfolgreich kopiert."));
    EXPECT_EQ(w().Label_gefunden->geometry(), label);
    EXPECT_TRUE(w().Label_Msg->text().isEmpty());
    EXPECT_FALSE(w().CopyRunning);
    EXPECT_TRUE(answers.asked().isEmpty());
}

// Two folders inside the source are declared to be mount points, one of type proc and one of type
// ext4. The type decides: the ext4 folder is copied with its content, while the proc folder isn't
// even created empty in the target. Neither case asks the user.
TEST_F(CopyWindow, AFolderCopyLeavesPseudoFileSystemsOutAndTakesRealMountsInside)
{
    TempTree t;
    t.file("A/x.txt", "x");
    t.file("A/procfake/1/status", "p");
    t.file("A/nested/n.txt", "n");
    const StandInMounts mounts({{QFileInfo(t.path("A/procfake")).canonicalFilePath(), "proc"},
        {QFileInfo(t.path("A/nested")).canonicalFilePath(), "ext4"}});
    ScriptedAnswers answers;
    copyactions::CopyEntry(w(), t.path("A"), t.path("B/A"));
    EXPECT_TRUE(QFile::exists(t.path("B/A/x.txt")));
    EXPECT_TRUE(QFile::exists(t.path("B/A/nested/n.txt")));
    EXPECT_FALSE(QFileInfo::exists(t.path("B/A/procfake")));
    EXPECT_TRUE(answers.asked().isEmpty());
}

// The stop button, pressed while the copy waits for a mount below the folder
// to answer, ends that wait at once: the mount is left out and the copy stops.
TEST_F(CopyWindow, TheStopButtonEndsTheWaitForAMountThatIsSlowToAnswer)
{
    TempTree t;
    t.file("A/x.txt", "x");
    t.file("A/slow/s.txt", "s");
    const StandInMounts mounts({{QFileInfo(t.path("A/slow")).canonicalFilePath(), "nfs"}});
    const SlowProbe probe;
    StopWhileWaiting stop(w().Button_abbrechen);
    ScriptedAnswers answers;
    copyactions::CopyEntry(w(), t.path("A"), t.path("B/A"));
    stop.stop();
    // A negative number of turns means that the copy never waited, and then the checks below would
    // prove nothing about the stop button. That is why this check ends the test instead of just
    // noting a failure.
    ASSERT_GE(stop.turnsAfterStop(), 0) << "the copy never waited for the mount";
    EXPECT_LT(stop.turnsAfterStop(), StopWhileWaiting::kReleaseTurns);
    EXPECT_FALSE(QFileInfo::exists(t.path("B/A/slow/s.txt")));
    EXPECT_EQ(w().Label_Msg->text(), QStringLiteral("Kopiervorgang abgebrochen."));
    EXPECT_TRUE(answers.asked().isEmpty());
}

// A file that is a mount point of a file system that does not answer in
// time is left out of the folder copy, as such a folder is; the rest is copied.
TEST_F(CopyWindow, AFileMountThatDoesNotAnswerIsLeftOut)
{
    TempTree t;
    t.file("A/x.txt", "x");
    t.file("A/slow", "behind the mount");
    const StandInMounts mounts({{QFileInfo(t.path("A/slow")).canonicalFilePath(), "nfs"}});
    const SlowProbe probe;
    // The program's own deadline, not the patient one of the window tests.
    const AttachmentWait ownDeadline(0);
    ScriptedAnswers answers;
    copyactions::CopyEntry(w(), t.path("A"), t.path("B/A"));
    EXPECT_EQ(treeOf(t.path("B/A")), QStringList {"x.txt"});
    // One slow call for the whole copy: the mount that gave no answer isn't probed a second time.
    EXPECT_EQ(SlowProbe::slowCalls(), 1);
    // Only x.txt counts. The file left out adds nothing to the number and raises no message box.
    EXPECT_EQ(w().Label_gefunden->text(), QStringLiteral("1 Dateien erfolgreich kopiert."));
    EXPECT_TRUE(answers.asked().isEmpty());
}

// The targets lie directly in the source, one level deeper, and inside it by way of a symbolic
// link. The last one, alias/sub/A, doesn't begin with the path of A, so comparing the path texts
// as given would miss it. The tree is compared from the root of the temp folder, which also shows
// that no empty target folder is left behind.
TEST_F(CopyWindow, AFolderIsNeverCopiedIntoItself)
{
    TempTree t;
    t.file("A/x.txt", "x");
    t.dir("A/sub");
    ::symlink(QFile::encodeName(t.path("A")).constData(), QFile::encodeName(t.path("alias")).constData());
    const QStringList before = treeOf(t.root());
    for (const QString &target : {t.path("A/A"), t.path("A/sub/A"), t.path("alias/sub/A")}) {
        copyactions::CopyEntry(w(), t.path("A"), target);
        EXPECT_EQ(treeOf(t.root()), before) << target.toStdString();
        EXPECT_EQ(w().Label_gefunden->text(), QStringLiteral("0 Dateien erfolgreich kopiert."));
    }
}

// A bind mount names a folder of the source under another path: the copy
// neither goes into the folder itself nor copies its own copy again and again.
TEST_F(CopyWindow, AFolderIsNeverCopiedIntoItselfUnderABindMount)
{
    TempTree t;
    t.file("A/x.txt", "x");
    t.dir("A/sub");
    t.dir("bound");
    // The work runs inside a private mount namespace and hands its findings back as one string:
    // for each copy the number of entries below A and the label text, then the number of message
    // boxes. No result at all means that no such namespace could be had, and the test is skipped.
    const auto outcome = privatemounts::Run([&] {
        if (::mount(QFile::encodeName(t.path("A/sub")).constData(),
                QFile::encodeName(t.path("bound")).constData(), nullptr, MS_BIND, nullptr)
            != 0)
            return std::string("mount failed");
        ScriptedAnswers answers;
        std::string out;
        // A/sub into itself; A into its own sub-folder.
        const std::pair<const char *, const char *> copies[] = {{"A/sub", "bound/sub"}, {"A", "bound/A"}};
        for (const auto &[source, target] : copies) {
            copyactions::CopyEntry(
                w(), t.path(QString::fromLatin1(source)), t.path(QString::fromLatin1(target)));
            out += std::to_string(treeOf(t.path("A")).size()) + " " + w().Label_gefunden->text().toStdString()
                + "\n";
        }
        return out + std::to_string(answers.asked().size());
    });
    if (!outcome)
        GTEST_SKIP() << "no private mount namespace here";
    // A starts with two entries, x.txt and sub. The first copy is refused, so 2 entries remain and
    // 0 files are reported. The second lands in A/sub through the bind mount and adds sub/A,
    // sub/A/sub and sub/A/x.txt, which makes 5 entries and 1 file. The final 0 says that no box
    // was shown. A failed mount shows up here as a mismatch.
    EXPECT_EQ(*outcome, "2 0 Dateien erfolgreich kopiert.\n5 1 Dateien erfolgreich kopiert.\n0");
    // A went once into A/sub/A, without the copy itself.
    EXPECT_EQ(treeOf(t.path("A")), QStringList({"sub", "sub/A", "sub/A/sub", "sub/A/x.txt", "x.txt"}));
}

// Each absolute path lies below the root, so this copy must be refused whatever the target. The
// root is a special case for a path comparison: appending a separator to it gives "//", which no
// ordinary target starts with. The empty tree shows that not even the folder B was created.
TEST_F(CopyWindow, TheRootIsAFolderThatHoldsEveryTarget)
{
    TempTree t;
    ScriptedAnswers answers;
    copyactions::CopyEntry(w(), QStringLiteral("/"), t.path("B/root"));
    EXPECT_TRUE(treeOf(t.root()).isEmpty());
    EXPECT_EQ(w().Label_gefunden->text(), QStringLiteral("0 Dateien erfolgreich kopiert."));
    EXPECT_TRUE(answers.asked().isEmpty());
}

// The text "AB/A" begins with "A", yet the folder AB is a neighbour of A and not a part of it. A
// check for a target inside the source has to compare up to a separator, or this legitimate copy
// would be refused.
TEST_F(CopyWindow, ASimilarNameIsNotInside)
{
    TempTree t;
    t.file("A/x.txt", "x");
    t.dir("AB");
    copyactions::CopyEntry(w(), t.path("A"), t.path("AB/A"));
    EXPECT_EQ(readAll(t.path("AB/A/x.txt")), "x");
}

TEST_F(CopyWindow, AStopEndsTheTreeAfterTheEntryInProgress)
{
    TempTree t;
    // A pipe cannot be copied; the first one's error box is where the user
    // presses stop. Two of them: whatever the folder's order, an entry is left.
    t.dir("src");
    for (const char *pipe : {"src/pipe1", "src/pipe2"})
        ::mkfifo(QFile::encodeName(t.path(pipe)).constData(), 0600);
    for (int i = 0; i < 5; ++i)
        t.file(QStringLiteral("src/f%1").arg(i), "x");
    // The box opens while the copy is in progress, so setting Abort from inside it stands for a
    // press of the stop button in the middle of the tree.
    AnswerWith stop([this](const MessageBoxRequest &) { w().Abort = true; });
    copyactions::CopyEntry(w(), t.path("src"), t.path("target"));
    const int copied = treeOf(t.path("target")).size();
    // Exactly one error text: had the copy gone on after the stop, the second pipe would have
    // brought up another box.
    EXPECT_EQ(stop.m_texts, QStringList {QStringLiteral("Ungültiger Parameter.")});
    EXPECT_EQ(w().Label_Msg->text(), QStringLiteral("Kopiervorgang abgebrochen."));
    // The pipe in progress at the stop is included in the reported number although it leaves no
    // file. If two of the plain files came before it, the target holds 2 entries and the label
    // says 3; if the pipe came first, the label says 1.
    EXPECT_EQ(w().Label_gefunden->text(),
        QString::number(copied + 1) + QStringLiteral(" Dateien erfolgreich kopiert."));
}

TEST_F(CopyWindow, AOneFileCopyShowsItsResultAndKeepsTheWindowIdle)
{
    TempTree t;
    const QString src = t.file("x.txt", "data");
    // Neither C nor C/D exists yet, so this also shows that missing parent folders of a target are
    // created.
    copyactions::CopyEntry(w(), src, t.path("C/D/x.txt"));
    EXPECT_EQ(readAll(t.path("C/D/x.txt")), "data");
    EXPECT_EQ(w().Label_gefunden->text(), QStringLiteral("Datei erfolgreich kopiert."));
    EXPECT_TRUE(w().Idle);
    EXPECT_FALSE(w().CopyRunning);
}

TEST_F(CopyWindow, WhileOneFileIsCopiedTheWindowIsBusy)
{
    TempTree t;
    const QString src = t.file("x.txt", "data");
    bool idleDuring = true;
    bool runningDuring = false;
    int labelGrowth = 0;
    const int before = w().Label_gefunden->height();
    std::atomic<bool> looked {false};
    // The copy in progress lets the window be looked at, then ends.
    setCopyCallForTests([&](const QString &, const QString &, unsigned, const std::atomic<bool> *) {
        QMetaObject::invokeMethod(qApp, [&] {
            idleDuring = w().Idle;
            runningDuring = w().CopyRunning;
            labelGrowth = w().Label_gefunden->height() - before;
            // Set last, because the waiting loop may end as soon as it sees this value; the three
            // readings above must be complete by then.
            looked = true;
        });
        while (!looked)
            std::this_thread::yield();
        return 0u;
    });
    copyactions::CopyEntry(w(), src, t.path("y.txt"));
    EXPECT_FALSE(idleDuring);
    EXPECT_TRUE(runningDuring);
    EXPECT_EQ(labelGrowth, 70);
    // The 70 pixels gained for the copy are given back, so repeated copies don't let the label
    // grow step by step.
    EXPECT_EQ(w().Label_gefunden->height(), before);
}

TEST_F(CopyWindow, LockedFilesAreListedInTheLogThatIsShown)
{
    TempTree t;
    TempTree bin; // an empty PATH: the outside copy cannot start
    const ScopedEnvironment path("PATH", QFile::encodeName(bin.root()));
    t.file("A/x.txt", "x");
    // Each copy attempt is answered with "access denied", which makes x.txt count as locked
    // whatever rights the test itself runs with.
    setCopyCallForTests([](const QString &, const QString &, unsigned, const std::atomic<bool> *) {
        return unsigned(ERROR_ACCESS_DENIED);
    });
    ScriptedAnswers answers({MsgResult::Ok});
    bool logShown = false;
    QTimer closer;
    // The log appears before CopyEntry returns, so code after that call would come too late to
    // close it. The timer looks every 5 ms and accepts the dialog as soon as it is visible.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (Dialog_Info->isVisible()) {
            logShown = true;
            Dialog_Info->accept();
        }
    });
    closer.start(5);
    copyactions::CopyEntry(w(), t.path("A"), t.path("B"));
    EXPECT_TRUE(logShown);
    EXPECT_EQ(Dialog_Info->Memo->toPlainText(),
        QStringLiteral("gesperrte Datei ") + t.path("A/x.txt") + QStringLiteral(" NICHT kopiert."));
    // The box names the source file on a second line, below the message whose placeholder has
    // become 1. The log line above uses its own text, with the path in place of its placeholder.
    EXPECT_EQ(answers.texts(), QStringList {QStringLiteral("Zugriff verweigert (1).\n") + t.path("A/x.txt")});
}

class RenameWindow : public CopyWindow {
protected:
    // The first argument is the visible text, with columns separated by "|"; the second passes the
    // plain path separately, so it needn't be cut out of the text. Returns the index of the last
    // row, which is where the new one is expected.
    int addRow(const QString &path)
    {
        w().NEWMULTICOLUMNLIST->addItem(path + QStringLiteral("|01.02.2020 10:00|x|y|1.234"), path);
        return w().NEWMULTICOLUMNLIST->count() - 1;
    }
};

TEST_F(RenameWindow, TheRowKeepsItsColumnsAndPlace)
{
    TempTree t;
    t.file("A/x.txt", "x");
    // An unrelated row comes first, so the row to rename has index 1; code that always changed the
    // first row would be caught.
    addRow(t.path("A/other"));
    const int row = addRow(t.path("A/x.txt"));
    EXPECT_TRUE(copyactions::RenameRow(w(), row, t.path("A/y.txt")));
    EXPECT_EQ(readAll(t.path("A/y.txt")), "x");
    EXPECT_EQ(
        w().NEWMULTICOLUMNLIST->item(row), t.path("A/y.txt") + QStringLiteral("|01.02.2020 10:00|x|y|1.234"));
}

// Checks that a rename acts on the exact bytes of a name and on the exact row. Each case starts
// with a fresh tree holding all the hostile names, because the rename before it has changed the
// files. Names containing "|" look like extra columns in the row text, so the path can't be
// recovered by splitting that text.
TEST_F(RenameWindow, HostileNamesRenameTheirOwnEntryAndRow)
{
    struct Case {
        QByteArray from;
        QByteArray to;
    } cases[] = {
        {"a|b| | | ", "a|c"},
        {"victim.txt|junk", "-new\n|"},
        {"M\xfcller.txt", "M\xfc\xfc"}, // its twin that shows the same text stays
        {"x\ny", "tab\tnew"},
    };
    for (const Case &c : cases) {
        TempTree t;
        QStringList paths;
        for (const QByteArray &name : HostileNames())
            paths << MakeNativeFile(t, name);
        // The values besides the path are fixed, so two rows differ in nothing but their path.
        // Comparing with rowOf(to) therefore proves that the whole old path was replaced and the
        // other columns kept, even where the path itself contains the column separator.
        const auto rowOf = [](const QString &path) {
            return search::ResultRow(path, 0, 40000.5, 0, 1234, search::NationalFormats {});
        };
        w().NEWMULTICOLUMNLIST->clear();
        for (const QString &p : paths)
            w().NEWMULTICOLUMNLIST->addItem(rowOf(p), p);
        // The names are joined as bytes and then turned into text, because a lone byte such as
        // \xfc isn't valid UTF-8 and wouldn't survive ordinary decoding. The name is appended
        // directly, so the root path has to end with a separator.
        const QString from = platform::NameText(platform::NativeName(t.root()) + c.from);
        const QString to = platform::NameText(platform::NativeName(t.root()) + c.to);
        const int row = int(paths.indexOf(from));
        // Each "from" name must be among HostileNames; otherwise there is no row to rename and the
        // rest of the test would use index -1.
        ASSERT_GE(row, 0);

        EXPECT_TRUE(copyactions::RenameRow(w(), row, to)) << c.from.toStdString();
        // Each file holds its own original name as content, so the content shows which file was
        // moved and not merely that some file now has the new name.
        EXPECT_EQ(NativeFileContent(to), c.from);
        EXPECT_TRUE(NativeFileContent(from).isNull());
        EXPECT_EQ(w().NEWMULTICOLUMNLIST->itemPath(row), to);
        EXPECT_EQ(w().NEWMULTICOLUMNLIST->item(row), rowOf(to));
        for (int i = 0; i < paths.size(); ++i) {
            if (i == row)
                continue;
            // Every decoy keeps its file and its row.
            EXPECT_EQ(NativeFileContent(paths.at(i)),
                platform::NativeName(paths.at(i)).mid(platform::NativeName(t.root()).size()));
            EXPECT_EQ(w().NEWMULTICOLUMNLIST->itemPath(i), paths.at(i));
            EXPECT_EQ(w().NEWMULTICOLUMNLIST->item(i), rowOf(paths.at(i)));
        }
    }
}

TEST_F(RenameWindow, RefusedRenamesShowTheirMessageAndLoseNothing)
{
    TempTree t;
    t.file("A/x.txt", "x");
    t.file("A/y.txt", "y");
    const int row = addRow(t.path("A/x.txt"));
    const QString rowText = w().NEWMULTICOLUMNLIST->item(row);
    // Three ways to fail: the target is an existing file, the name is empty behind the separator,
    // and the parent folder doesn't exist. The first matters most, since a plain POSIX rename
    // would silently replace y.txt.
    for (const QString &target : {t.path("A/y.txt"), t.path("A/"), t.path("A/none/x.txt")}) {
        // A new set of answers for each target, so the check below sees exactly the one box that
        // this attempt caused.
        ScriptedAnswers answers({MsgResult::Ok});
        EXPECT_FALSE(copyactions::RenameRow(w(), row, target));
        EXPECT_EQ(answers.texts(), QStringList {QStringLiteral("Fehler beim Umbenennen der Datei.")});
        EXPECT_EQ(answers.asked().first().kind, MsgKind::Error);
    }
    EXPECT_EQ(readAll(t.path("A/x.txt")), "x");
    EXPECT_EQ(readAll(t.path("A/y.txt")), "y");
    EXPECT_EQ(w().NEWMULTICOLUMNLIST->item(row), rowText);
}

TEST_F(RenameWindow, ANameWithADelimiterMovesIntoTheFolder)
{
    TempTree t;
    t.file("A/x.txt", "x");
    t.dir("A/sub");
    Dialog_umbenennen->OldPath = t.path("A/x.txt");
    Dialog_umbenennen->NewPath = t.path("A/x.txt");
    // The handlers are called directly, without showing the dialog. Activation fills both fields
    // with the bare file name, not with the whole path.
    Dialog_umbenennen->DialogOnActivate();
    EXPECT_EQ(Dialog_umbenennen->Edit_Name_alt->text(), QStringLiteral("x.txt"));
    EXPECT_EQ(Dialog_umbenennen->Edit_Name_neu->text(), QStringLiteral("x.txt"));
    Dialog_umbenennen->Edit_Name_neu->setText(QStringLiteral("sub/z.txt"));
    Dialog_umbenennen->Button_okOnClick();
    // The typed text is appended to the folder of the old path, so "sub/z.txt" becomes A/sub/z.txt
    // and the rename turns into a move.
    EXPECT_EQ(Dialog_umbenennen->NewPath, t.path("A/sub/z.txt"));
    const int row = addRow(t.path("A/x.txt"));
    EXPECT_TRUE(copyactions::RenameRow(w(), row, Dialog_umbenennen->NewPath));
    EXPECT_EQ(readAll(t.path("A/sub/z.txt")), "x");
}

TEST_F(CopyWindow, NewFolderTrimsAndCreatesSeveralLevels)
{
    TempTree t;
    ScriptedAnswers answers;
    // A name made up of blanks counts as no name: nothing is created, not even the missing folder
    // A, and no message appears.
    copyactions::CreateFolderIn(w(), t.path("A"), QStringLiteral("  \t "));
    EXPECT_TRUE(treeOf(t.root()).isEmpty());
    // Only the blanks at the ends go; the separator inside stays, so both neu and neu/tief are
    // created in one call.
    copyactions::CreateFolderIn(w(), t.root(), QStringLiteral("  neu/tief \n"));
    EXPECT_TRUE(QFileInfo(t.path("neu/tief")).isDir());
    EXPECT_TRUE(answers.asked().isEmpty());
}

// A folder deeper than a path the system takes at once gets its new folders too.
TEST_F(CopyWindow, NewFolderInAFolderPastThePathLimit)
{
    TempTree t;
    const DeepTree deep(t.dir("A"), 500, "level_dir", 1000, "f.txt");
    ASSERT_TRUE(deep.ok());
    QString folder = t.path("A");
    for (int level = 0; level < 500; ++level)
        folder += QStringLiteral("/level_dir");
    // Each level adds a separator and nine letters, so 500 levels make 5000 bytes on top of the
    // temp path, against a PATH_MAX of 4096 on Linux. The check makes sure that the test really
    // goes past the limit.
    ASSERT_GT(QFile::encodeName(folder).size(), PATH_MAX);
    ScriptedAnswers answers;
    copyactions::CreateFolderIn(w(), folder, QStringLiteral("neu/tief"));
    EXPECT_TRUE(answers.asked().isEmpty()) << answers.texts().join(QLatin1Char('|')).toStdString();
    // An ordinary existence check hands the full path to the system, which refuses one of this
    // length, so the check needs a function made for deep paths.
    EXPECT_TRUE(platform::DeepDirExists(folder + QStringLiteral("/neu/tief")));
}

TEST_F(CopyWindow, NewFolderAsksInTheSelectedFolderAndListsTheNewOne)
{
    TempTree t;
    w().Titel.set(1, QStringLiteral("neuer Ordner erstellen"));
    w().Text.set(13, QStringLiteral("neuer Ordner in"));
    w().DirectoryListBox->setDirectory(t.root());
    QStringList seen;
    QTimer typer;
    // The input dialog opens inside trigger() and blocks it, so a repeating timer looks for the
    // active modal dialog and fills it in. The timer stops once the dialog is found, before the
    // click, so it can't act twice.
    QObject::connect(&typer, &QTimer::timeout, [&] {
        auto *d = qobject_cast<tInputQuery2Dialog *>(QApplication::activeModalWidget());
        if (!d)
            return;
        typer.stop();
        seen = QStringList {d->windowTitle(), d->PromptLabel->text(), d->Edit->text()};
        d->Edit->setText(QStringLiteral("  neu "));
        d->OkButton->click();
    });
    typer.start(5);
    ScriptedAnswers answers;
    w().Menu_neuer_Ordner->trigger();
    EXPECT_EQ(seen,
        QStringList({QStringLiteral("neuer Ordner erstellen"),
            QStringLiteral("neuer Ordner in ") + QDir::cleanPath(t.root()) + QStringLiteral(" :"),
            QString()}))
        << seen.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(QFileInfo(t.path("neu")).isDir());
    QStringList listed;
    for (int row = 0; row < w().DirectoryListBox->count(); ++row)
        listed << w().DirectoryListBox->pathAt(row);
    // The list was filled before the folder existed, so finding the new path shows that it was
    // brought up to date after the creation.
    EXPECT_TRUE(listed.contains(t.path("neu")));
    EXPECT_TRUE(answers.asked().isEmpty());
}

TEST_F(CopyWindow, NewFolderThatExistsOrCannotBeMade)
{
    TempTree t;
    t.dir("A/old");
    // A plain file stands where the second call needs a folder, so file/sub can't be created
    // whatever rights the test has.
    t.file("A/file");
    ScriptedAnswers answers({MsgResult::Ok, MsgResult::Ok});
    copyactions::CreateFolderIn(w(), t.path("A"), QStringLiteral("old"));
    copyactions::CreateFolderIn(w(), t.path("A"), QStringLiteral("file/sub"));
    ASSERT_EQ(answers.asked().size(), 2);
    EXPECT_EQ(answers.asked()[0].text, QStringLiteral("Ordner existiert bereits: ") + t.path("A/old"));
    // A folder that is already there is reported as information, a creation that failed as an
    // error; both messages end with the full path concerned.
    EXPECT_EQ(answers.asked()[0].kind, MsgKind::Information);
    EXPECT_EQ(answers.asked()[0].title, QCoreApplication::applicationName());
    EXPECT_EQ(answers.asked()[1].text,
        QStringLiteral("Ordner konnte nicht erstellt werden: ") + t.path("A/file/sub"));
    EXPECT_EQ(answers.asked()[1].kind, MsgKind::Error);
}

TEST_F(CopyWindow, NewFolderWithoutSelectionShowsErr01)
{
    w().DirectoryListBox->clearSelection();
    ScriptedAnswers answers({MsgResult::Ok});
    w().neuer_Ordner_OnClick();
    EXPECT_EQ(answers.texts(), QStringList {QStringLiteral("keine Auswahl getroffen !")});
}

// LastDir works in both directions: it brings the proposed folder in and carries the folder
// actually shown out. An empty proposal or one that no longer exists falls back to the folder of
// the source. The target is that folder plus the source's file name, or the folder alone for all
// files: with the proposal "gone" a single file gets A/x.txt and all files get A.
TEST_F(CopyWindow, CopyTargetDialogOpensAtTheProposedOrTheSourcesFolder)
{
    TempTree t;
    t.file("A/x.txt");
    t.dir("B");
    struct Case {
        const char *what;
        bool allFiles;
        QString proposal;
        QString shown; // the list's folder, which is also the folder given back
        QString target;
    } cases[] = {
        {"one file, proposed folder", false, t.path("B"), t.path("B"), t.path("B/x.txt")},
        {"one file, no proposal", false, QString(), t.path("A"), t.path("A/x.txt")},
        {"one file, proposal gone", false, t.path("gone"), t.path("A"), t.path("A/x.txt")},
        {"all files, proposed folder", true, t.path("B"), t.path("B"), t.path("B")},
        {"all files, no proposal", true, QString(), t.path("A"), t.path("A")},
        // Again without a proposal, now that the list already shows the folder.
        {"all files, no proposal again", true, QString(), t.path("A"), t.path("A")},
        {"all files, proposal gone", true, t.path("gone"), t.path("A"), t.path("A")},
    };
    TDialog_speichern &d = *Dialog_speichern;
    for (const Case &c : cases) {
        // The three inputs must be set before show(), since showing the dialog is what fills the
        // list and the fields from them.
        d.SourcePath = t.path("A/x.txt");
        d.AllFiles = c.allFiles;
        d.LastDir = c.proposal;
        d.show();
        EXPECT_EQ(d.DirectoryListBox->directory(), c.shown) << c.what;
        EXPECT_EQ(d.LastDir, c.shown) << c.what;
        EXPECT_EQ(d.Edit_Name->text(), t.path("A/x.txt")) << c.what;
        EXPECT_EQ(d.Edit_Ziel->text(), c.target) << c.what;
        // The all-files mode shows its caption where the source's box was.
        EXPECT_EQ(d.Box_von->isVisible(), !c.allFiles) << c.what;
        EXPECT_EQ(d.Label_Info->isVisible(), c.allFiles) << c.what;
        if (c.allFiles) {
            EXPECT_EQ(d.Label_Info->x(), 5) << c.what;
            EXPECT_EQ(d.height() - d.Label_Info->y(), 60) << c.what;
            EXPECT_EQ(d.Label_Info->width(), d.Box_von->width()) << c.what;
        }
        d.hide();
        // The caller puts the single-file layout back after an all-files run.
        d.Box_von->setVisible(true);
        d.Label_Info->setVisible(false);
    }
}

TEST_F(CopyWindow, CopyTargetDialogGivesBackTheFolderPickedInTheList)
{
    TempTree t;
    t.dir("B");
    TDialog_speichern &d = *Dialog_speichern;
    d.SourcePath = t.path("A/x.txt");
    d.AllFiles = false;
    d.LastDir = t.path("B");
    d.Dialog_speichernOnActivate();
    d.DirectoryListBox->setDirectory(QStringLiteral("/"));
    // Picking another folder updates the target at once. The root already ends in a separator, so
    // the result must be "/x.txt" and not "//x.txt".
    EXPECT_EQ(d.Edit_Ziel->text(), QStringLiteral("/x.txt"));
    EXPECT_EQ(d.LastDir, QStringLiteral("/"));
    d.Button_ok1OnClick();
    EXPECT_EQ(d.TargetPath, QStringLiteral("/x.txt"));
}

TEST(InputQuery2, OkTakesTheTypedTextCancelKeepsTheValue)
{
    QString value = QStringLiteral("alt");
    // The zero timer fires once the dialog's own event loop is running, so the lambda finds it
    // open although InputQuery2 hasn't returned yet.
    QTimer::singleShot(0, [] {
        auto *d = qobject_cast<tInputQuery2Dialog *>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->Edit->text(), QStringLiteral("alt"));
        EXPECT_EQ(d->PromptLabel->text(), QStringLiteral("Name:"));
        d->Edit->setText(QStringLiteral("neu"));
        d->OkButton->click();
    });
    EXPECT_TRUE(InputQuery2(QStringLiteral("T"), QStringLiteral("Name:"), value));
    EXPECT_EQ(value, QStringLiteral("neu"));

    QTimer::singleShot(0, [] {
        auto *d = qobject_cast<tInputQuery2Dialog *>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        d->Edit->setText(QStringLiteral("verworfen"));
        d->CancelButton->click();
    });
    // After Cancel the typed text is dropped and the default comes back as the result.
    EXPECT_EQ(InputBox2(QStringLiteral("T"), QStringLiteral("Name:"), QStringLiteral("vorgabe")),
        QStringLiteral("vorgabe"));
}

TEST(InputQuery2, ControlsStandWhereTheFormPutsThem)
{
    tInputQuery2Dialog d;
    d.Prompt = QStringLiteral("kurz");
    d.SetupShow();
    EXPECT_EQ(d.size(), QSize(355, 135));
    // Left, bottom (counted up from the dialog's lower edge), width, height.
    const struct {
        QWidget *control;
        int left, bottom, width, height;
    } places[] = {
        {d.OkButton, 10, 10, 90, 30},
        {d.CancelButton, 120, 10, 90, 30},
        {d.PromptLabel, 10, 90, 330, 20},
        {d.Edit, 10, 60, 330, 20},
    };
    for (const auto &p : places) {
        const QRect r = p.control->geometry();
        // QRect::bottom() is the last row inside the rectangle, hence the minus one. The OK button
        // is 30 high and ends at row 124 of a dialog 135 high: 135 - 1 - 124 = 10.
        EXPECT_EQ(QList<int>({r.left(), d.height() - 1 - r.bottom(), r.width(), r.height()}),
            QList<int>({p.left, p.bottom, p.width, p.height}))
            << p.control->objectName().toStdString();
    }
    EXPECT_EQ(d.CancelButton->text(), QStringLiteral("Abbruch"));
}

// The prompt stands above the edit field, so a second line must grow upwards: the height increases
// while the lower edge stays. The same dialog is laid out twice, which shows that the layout is
// worked out anew for each prompt.
TEST(InputQuery2, ALongPromptGetsASecondLine)
{
    tInputQuery2Dialog d;
    d.Prompt = QStringLiteral("kurz");
    d.SetupShow();
    const QRect single = d.PromptLabel->geometry();
    d.Prompt = QString(200, QLatin1Char('w'));
    d.SetupShow();
    const QRect twoLines = d.PromptLabel->geometry();
    EXPECT_GT(twoLines.height(), single.height());
    EXPECT_EQ(twoLines.bottom(), single.bottom());
}

// The handlers as the context menu runs them: guards, dialog, question.
class CopyMenuWindow : public CopyWindow {
protected:
    void SetUp() override
    {
        // The base must run first, because w() refers to a window that exists only after that.
        CopyWindow::SetUp();
        TKestrune &k = w();
        k.Titel.set(2, QStringLiteral("Kopieren"));
        k.Titel.set(3, QStringLiteral("Umbenennen"));
        k.Text.set(17, QStringLiteral("Bereits existierende Datei(en) überschreiben ?"));
        k.Text.set(18, QStringLiteral("alter Name"));
        k.Text.set(19, QStringLiteral("neuer Name"));
        k.Text.set(31, QStringLiteral("alle Dateien kopieren"));
        k.Text.set(59, QStringLiteral("abbrechen"));
        k.Text.set(60, QStringLiteral("von"));
        k.Text.set(62, QStringLiteral("nach"));
    }
    void selectRow(const QString &path)
    {
        w().NEWMULTICOLUMNLIST->clear();
        // A second entry takes row 0, so the selected row is 1 and a handler that ignored the
        // selection would act on "/other".
        w().NEWMULTICOLUMNLIST->addItem(QStringLiteral("/other|x|y|z|1"), QStringLiteral("/other"));
        w().NEWMULTICOLUMNLIST->addItem(path + QStringLiteral("|01.02.2020 10:00|x|y|1.234"), path);
        w().NEWMULTICOLUMNLIST->setItemIndex(1);
    }
    // Runs the copy with the target folder picked in the dialog (empty: Cancel).
    void copyTo(const QString &folder)
    {
        TDialog_speichern &d = *Dialog_speichern;
        // Registered before the menu entry is triggered, because the dialog blocks until it is
        // closed. The captions and the visibility are read while it is open; closing it would hide
        // the label in any case.
        WhenShown pick(&d, [&] {
            m_seen = {d.windowTitle(), d.Box_von->title(), d.Box_nach->title(), d.Button_abbrechen->text(),
                d.Label_Info->text(), d.Edit_Name->text()};
            m_infoVisible = d.Label_Info->isVisible();
            if (folder.isEmpty()) {
                d.Button_abbrechen->click();
                return;
            }
            d.DirectoryListBox->setDirectory(folder);
            d.Button_ok1->click();
        });
        w().Menu_kopieren->trigger();
        // Exactly one opening: zero would mean that a guard stopped the copy, and then the values
        // in m_seen would be left over from an earlier run.
        EXPECT_EQ(pick.shown(), 1);
    }
    QStringList m_seen;
    bool m_infoVisible = true;
};

TEST_F(CopyMenuWindow, TheDialogAsksForTheFolderAndAnExistingTargetForOverwriting)
{
    TempTree t;
    const QString src = t.file("A/x.txt", "new");
    t.file("B/x.txt", "old B");
    t.file("C/x.txt", "old C");
    selectRow(src);
    // The proposed folder B also holds an x.txt. Its content must survive, which proves that the
    // file goes to the folder picked in the dialog and not to the proposed one.
    w().DefaultTargetDir = t.path("B");
    // No to the question: nothing is copied, the folder is kept for next time.
    ScriptedAnswers no({MsgResult::No});
    copyTo(t.path("C"));
    EXPECT_EQ(m_seen,
        QStringList({QStringLiteral("Kopieren"), QStringLiteral(" von "), QStringLiteral(" nach "),
            QStringLiteral("abbrechen"), QStringLiteral("alle Dateien kopieren"), src}));
    EXPECT_FALSE(m_infoVisible);
    EXPECT_EQ(no.texts(), QStringList {QStringLiteral("Bereits existierende Datei(en) überschreiben ?")});
    EXPECT_EQ(no.asked().first().buttons, MsgYes | MsgNo);
    EXPECT_EQ(readAll(t.path("C/x.txt")), "old C");
    EXPECT_EQ(w().DefaultTargetDir, t.path("C"));
    EXPECT_FALSE(w().CopyRunning);

    ScriptedAnswers yes({MsgResult::Yes});
    copyTo(t.path("C"));
    EXPECT_EQ(readAll(t.path("C/x.txt")), "new");
    EXPECT_EQ(readAll(t.path("B/x.txt")), "old B");
    EXPECT_EQ(w().Label_gefunden->text(), QStringLiteral("Datei erfolgreich kopiert."));
}

TEST_F(CopyMenuWindow, CancelChangesNothingAndANewTargetIsNotAsked)
{
    TempTree t;
    const QString src = t.file("A/x.txt", "new");
    t.dir("B");
    t.dir("C");
    selectRow(src);
    w().DefaultTargetDir = t.path("B");
    // No reply is scripted, since no question is expected: Cancel ends the action early, and C has
    // no file of that name to overwrite.
    ScriptedAnswers answers;
    copyTo(QString());
    EXPECT_EQ(w().DefaultTargetDir, t.path("B"));
    EXPECT_TRUE(treeOf(t.path("B")).isEmpty());

    copyTo(t.path("C"));
    EXPECT_EQ(readAll(t.path("C/x.txt")), "new");
    EXPECT_TRUE(answers.asked().isEmpty());
}

TEST_F(CopyMenuWindow, ABusyWindowCopiesAndRenamesNothing)
{
    TempTree t;
    const QString src = t.file("A/x.txt", "x");
    selectRow(src);
    ScriptedAnswers answers;
    // Two separate states block the copy: a window that isn't idle, and a running copy while the
    // window still says it is idle. Renaming is tried in the first state only.
    for (const bool idle : {false, true}) {
        w().Idle = idle;
        w().CopyRunning = idle; // a copy waiting for its worker
        // If a dialog did open, it would be rejected at once, so a broken guard gives a failed
        // count below instead of a test that hangs.
        WhenShown copy(Dialog_speichern, [] { Dialog_speichern->reject(); });
        WhenShown rename(Dialog_umbenennen, [] { Dialog_umbenennen->reject(); });
        w().Menu_kopieren->trigger();
        if (!idle)
            w().Menu_rename->trigger();
        EXPECT_EQ(copy.shown(), 0) << idle;
        EXPECT_EQ(rename.shown(), 0) << idle;
    }
    EXPECT_TRUE(answers.asked().isEmpty());
}

TEST_F(CopyMenuWindow, RenameThroughTheDialogKeepsTheRow)
{
    TempTree t;
    const QString src = t.file("A/x.txt", "x");
    selectRow(src);
    TDialog_umbenennen &d = *Dialog_umbenennen;
    QStringList seen;
    WhenShown cancel(&d, [&] {
        seen = {d.windowTitle(), d.Label_alt->text(), d.Label_neu->text(), d.Button_abbrechen->text(),
            d.Edit_Name_alt->text(), d.Edit_Name_neu->text()};
        // A name is typed before cancelling, so the unchanged source file shows that Cancel
        // discards the entry rather than merely finding nothing to do.
        d.Edit_Name_neu->setText(QStringLiteral("never.txt"));
        d.Button_abbrechen->click();
    });
    ScriptedAnswers answers;
    w().Menu_rename->trigger();
    EXPECT_EQ(seen,
        QStringList({QStringLiteral("Umbenennen"), QStringLiteral("alter Name"), QStringLiteral("neuer Name"),
            QStringLiteral("abbrechen"), QStringLiteral("x.txt"), QStringLiteral("x.txt")}));
    EXPECT_EQ(readAll(src), "x");

    WhenShown ok(&d, [&] {
        d.Edit_Name_neu->setText(QStringLiteral("y.txt"));
        d.Button_ok->click();
    });
    w().Menu_rename->trigger();
    EXPECT_EQ(readAll(t.path("A/y.txt")), "x");
    EXPECT_FALSE(QFileInfo::exists(src));
    EXPECT_EQ(
        w().NEWMULTICOLUMNLIST->item(1), t.path("A/y.txt") + QStringLiteral("|01.02.2020 10:00|x|y|1.234"));
    // The renamed entry stays selected at its old position, so the next menu action still applies
    // to the same file.
    EXPECT_EQ(w().NEWMULTICOLUMNLIST->itemIndex(), 1);
    EXPECT_TRUE(answers.asked().isEmpty());
}

// The directory list's "Ordner öffnen" on a window whose desktop is recorded.
class OpenFolderWindow : public DesktopWindowTest {
protected:
    void chooseFolder(const QString &dir)
    {
        w().DirectoryListBox->setDirectory(dir);
        settle();
    }
};

TEST_F(OpenFolderWindow, TheSelectedFolderIsOpenedWithTwoRequests)
{
    const QString folder = m_tree.dir("photos");
    chooseFolder(folder);
    ScriptedAnswers answers;
    w().Menu_Ordner_oeffnen->trigger();
    // Two requests are counted, yet the folder appears only once among the opened ones; the two
    // checks together pin down both numbers.
    EXPECT_EQ(m_requests, 2);
    EXPECT_EQ(m_opened, QStringList {folder});
    EXPECT_TRUE(answers.asked().isEmpty());
}

TEST_F(OpenFolderWindow, AFolderGoneOrADesktopFailureShowsNothing)
{
    const QString folder = m_tree.dir("gone");
    chooseFolder(folder);
    // The folder is removed after it was selected, so the list still offers it. The action has to
    // notice this itself, and it sends no request at all.
    QDir(folder).removeRecursively();
    ScriptedAnswers answers;
    w().Menu_Ordner_oeffnen->trigger();
    EXPECT_EQ(m_requests, 0);

    settle();
    chooseFolder(m_tree.dir("there"));
    // The first handler now throws in place of recording. An exception must not travel out through
    // Qt's signal handling, so the action has to catch it, and it does so without a message box.
    platform::setDesktopHandlers(
        {[](const QUrl &) -> bool { throw std::runtime_error("no desktop"); }, {}, {}});
    EXPECT_NO_THROW(w().Menu_Ordner_oeffnen->trigger());
    EXPECT_TRUE(m_opened.isEmpty());
    EXPECT_TRUE(answers.asked().isEmpty());
}

TEST_F(OpenFolderWindow, NoSelectionShowsErr01AndOpensNothing)
{
    chooseFolder(m_tree.dir("photos"));
    // Setting the directory also selects it, so the selection is removed explicitly to reach the
    // case without one.
    w().DirectoryListBox->clearSelection();
    ScriptedAnswers answers({MsgResult::Ok});
    w().Menu_Ordner_oeffnen->trigger();
    EXPECT_EQ(answers.texts(), QStringList {QStringLiteral("keine Auswahl getroffen !")});
    EXPECT_EQ(answers.asked().first().kind, MsgKind::Error);
    EXPECT_EQ(m_requests, 0);
}
