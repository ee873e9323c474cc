/*
 * Packs real files and folders through PackIntoZip or the window's pack menu, then checks the
 * archive's entry names, the questions asked and the folder views requested. The fixture points
 * ProgramDir into the test's own tree, so archives land in its zip subfolder, and swaps the
 * desktop handlers for ones that record or ignore the call. Each pack runs with a ScriptedAnswers
 * object in scope, which supplies the replies and keeps the texts shown. The last tests put a
 * shell script named zip on PATH to see how a running child is waited for and ended; a file
 * holding a process id links script and test.
 */
#include "actions/gui/CompareAndPack.h"

#include "CompareWindow.h"
#include "app/ErrorFrames.h"
#include "platform/Process.h"
#include "platform/gui/Desktop.h"
#include "search/gui/QZMultiColumnList.h"
#include "support/ChildProcesses.h"
#include "support/NonRegularEntries.h"
#include "support/ScopedEnvironment.h"
#include "support/ScriptedAnswers.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QTimer>

#include <csignal>
#include <functional>

#include <unistd.h>

#include <gtest/gtest.h>

using platform::MsgKind;
using platform::MsgResult;

// GoogleTest finds this by argument-dependent lookup, so it has to stand in QString's own
// namespace, the global one. Moved into the unnamed namespace below, it would no longer be found
// and failures would print strings in a less readable form.
void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

// Lists the entries with unzip's one-name-per-line mode and sorts them, so the order inside the
// archive does not matter. Expected lists must therefore be sorted too: "Fotos/.b" comes before
// "Fotos/a.jpg".
QStringList archiveNames(const QString &archive)
{
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-Z1"), archive});
    // No time limit: the output is complete only once unzip has ended.
    unzip.waitForFinished(-1);
    // The output ends in a newline, so a plain split of "report.txt\n" would give a second, empty
    // name.
    QStringList names = QString::fromUtf8(unzip.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    names.sort();
    return names;
}

class PackTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The closing slash is needed, because paths are made by plain appending: "prog/deep/" +
        // "zip/" + "report" + ".zip".
        window().ProgramDir = m.tree().path("prog/deep/");
        // The first handler returns true, so the caller sees an opened folder although nothing is
        // shown. The lambdas keep a pointer to this fixture.
        platform::setDesktopHandlers({[this](const QUrl &url) {
                                          m_opened.append(url.toLocalFile());
                                          return true;
                                      },
            [](const QString &) {}, [this](platform::ObjectHandle, int view) { m_requests.append(view); }});
    }
    // The handlers point at this fixture, so they are taken out before its members are destroyed.
    void TearDown() override { platform::setDesktopHandlers({}); }

    TKestrune &window() { return m.window(); }
    QString file(const QString &relative, const QByteArray &bytes = "x")
    {
        return m.tree().file(relative, bytes);
    }
    QString archive(const QString &base) { return window().ProgramDir + "zip/" + base + ".zip"; }
    // A zip that writes its process id to pidFile (whole, by a rename) and
    // then waits; returns the folder that holds it, for PATH.
    QString hangingZip(const QString &pidFile)
    {
        // exec turns the shell into sleep under the same process id, so the id written by $$ is
        // that of the process that hangs. mv and sleep are called by full path because callers
        // make this folder the whole PATH. The file names stand in single quotes, so pidFile must
        // not contain one.
        const QString zip = file("bin/zip",
            "#!/bin/sh\necho $$ > '" + QFile::encodeName(pidFile) + ".part'\n/bin/mv '"
                + QFile::encodeName(pidFile) + ".part' '" + QFile::encodeName(pidFile)
                + "'\nexec /bin/sleep 60\n");
        // A freshly written file is not executable; without this bit the script could not be
        // started as zip.
        QFile::setPermissions(zip, QFile::permissions(zip) | QFileDevice::ExeOwner);
        return m.tree().dir("bin");
    }
    // Packs data/a.txt and runs the step once, as soon as the hanging zip has
    // written its process id; true when the step ran.
    bool packWhileZipRuns(const QString &pidFile, const std::function<void()> &step)
    {
        // PackIntoZip blocks this function, so the timer can fire only from events handled while
        // it waits for zip. If the id file never shows up during that wait, the result is false.
        QTimer timer;
        bool ran = false;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (ran || !QFile::exists(pidFile))
                return;
            // Set before the step, so that a tick arriving while the step itself handles events
            // cannot run it twice.
            ran = true;
            step();
        });
        timer.start(10);
        ScriptedAnswers answers;
        PackIntoZip(window(), file("data/a.txt"));
        return ran;
    }
    // The process whose id stands in pidFile is gone, or a zombie left for
    // its parent to collect.
    static void expectEnded(const QString &pidFile)
    {
        // A failed ASSERT leaves only this function, not the test. Callers therefore wrap the call
        // in ASSERT_NO_FATAL_FAILURE.
        QFile pid(pidFile);
        ASSERT_TRUE(pid.open(QIODevice::ReadOnly));
        // trimmed() drops echo's newline: "4711\n" becomes /proc/4711/stat. A file that cannot be
        // opened means the process is gone. Otherwise the state letter follows the command name in
        // brackets, as in "4711 (sleep) Z 1", which is what ") Z " looks for.
        QFile state(QString::fromLatin1("/proc/" + pid.readAll().trimmed() + "/stat"));
        EXPECT_TRUE(!state.open(QIODevice::ReadOnly) || state.readAll().contains(") Z "));
    }

    CompareWindow m;
    // Local paths passed to the URL handler, in the order they came.
    QStringList m_opened;
    // View numbers in the order they were asked for; the object handle passed with them is
    // dropped.
    QList<int> m_requests;
};

} // namespace

TEST_F(PackTest, AFileIsPackedIntoTheNewZipFolder)
{
    ScriptedAnswers answers;
    PackIntoZip(window(), file("data/report.txt"));
    EXPECT_EQ(archiveNames(archive("report")), QStringList {"report.txt"});
    EXPECT_TRUE(answers.asked().isEmpty());
    // The waiting text stays in the label after the pack, while the cursor is back to the arrow.
    EXPECT_EQ(window().Label_gefunden->text(), "bitte warten...");
    EXPECT_EQ(window().cursor().shape(), Qt::ArrowCursor);
    // The zip folder's view, asked for twice in a row.
    EXPECT_EQ(m_requests, (QList<int> {0, 0}));
    // One opening only, although the view is requested twice, and the path has no closing slash.
    EXPECT_EQ(m_opened, QStringList {window().ProgramDir + "zip"});
}

TEST_F(PackTest, TheMenuPacksTheSelectedRow)
{
    ScriptedAnswers answers;
    const QString path = file("data/notiz.txt");
    // Bars divide the row's text: the path first, then four blank columns.
    window().NEWMULTICOLUMNLIST->addItem(path + "| | | | ", path);
    window().NEWMULTICOLUMNLIST->setItemIndex(0);
    window().Menu_packen_OnClick();
    EXPECT_EQ(archiveNames(archive("notiz")), QStringList {"notiz.txt"});
    EXPECT_TRUE(answers.asked().isEmpty());
}

TEST_F(PackTest, AFolderIsPackedUnderItsOwnName)
{
    ScriptedAnswers answers;
    file("data/Fotos/a.jpg");
    // A dot file, which must not be lost when the folder is packed.
    file("data/Fotos/.b");
    PackIntoZip(window(), m.tree().path("data/Fotos"));
    // Entry names begin at the packed folder, not at data/, and the folder gets no entry "Fotos/"
    // of its own.
    EXPECT_EQ(archiveNames(archive("Fotos")), (QStringList {"Fotos/.b", "Fotos/a.jpg"}));
    EXPECT_TRUE(answers.asked().isEmpty());
}

TEST_F(PackTest, AnExistingArchiveIsUpdatedOnYesAndMadeAfreshOtherwise)
{
    // Only Yes keeps the old entry. No and Cancel give the same result: a new archive that holds
    // just the file packed last.
    const struct {
        MsgResult answer;
        QStringList names;
    } cases[] = {
        {MsgResult::Yes, {"report.doc", "report.txt"}},
        {MsgResult::No, {"report.txt"}},
        {MsgResult::Cancel, {"report.txt"}},
    };
    for (const auto &c : cases) {
        // Each case starts without an archive, so the first pack below asks nothing and the second
        // finds exactly one old entry.
        QFile::remove(archive("report"));
        {
            ScriptedAnswers none;
            // report.doc and report.txt share the base name "report", so both packs aim at
            // report.zip.
            PackIntoZip(window(), file("old/report.doc"));
        }
        ScriptedAnswers answers({c.answer});
        // Drops the two requests of the first pack, so that only those of the second are counted.
        m_requests.clear();
        PackIntoZip(window(), file("data/report.txt"));
        EXPECT_EQ(m_requests.size(), 4); // before the question and after packing
        EXPECT_EQ(answers.texts(),
            QStringList {"Datei report.txt in bereits bestehender zip-Datei report.zip updaten/anhängen ?"});
        EXPECT_EQ(archiveNames(archive("report")), c.names);
    }
}

TEST_F(PackTest, ATranslationWithoutPlaceholdersIsAskedUnformatted)
{
    // The German text takes two names, file and archive. This one has no place for them and must
    // come out unchanged.
    window().Text.set(32, "Update?");
    {
        ScriptedAnswers none;
        PackIntoZip(window(), file("data/a.txt"));
    }
    ScriptedAnswers answers({MsgResult::Yes});
    PackIntoZip(window(), file("data/a.txt"));
    EXPECT_EQ(answers.texts(), QStringList {"Update?"});
}

TEST_F(PackTest, NoArchiveAfterwardsIsReported)
{
    ScriptedAnswers answers;
    {
        // With an empty folder as PATH no zip can be found, so the pack ends without an archive.
        // The inner block limits the changed PATH to this one call.
        const ScopedEnvironment path("PATH", QFile::encodeName(m.tree().dir("emptybin")));
        PackIntoZip(window(), file("data/a b.txt"));
    }

    ASSERT_EQ(answers.asked().size(), 1);
    EXPECT_EQ(answers.asked().first().kind, MsgKind::Information);
    EXPECT_EQ(answers.texts().first(),
        "zip-Datei  a b.zip  konnte nicht in  " + window().ProgramDir
            + "zip\\  erstellt werden.\n(a b.txt möglicherweise gesperrt)");
    // The zip folder is made before packing and stays, even though the pack failed.
    EXPECT_TRUE(QFileInfo(window().ProgramDir + "zip").isDir());
    EXPECT_FALSE(QFileInfo::exists(archive("a b")));
}

TEST_F(PackTest, AnEmptyFolderLeavesNoArchiveAndATranslationIsShownUnformatted)
{
    // Replaces the bracketed end of the message, which normally names the file, by one without a
    // placeholder. That one misfit leaves the whole message unformatted, including the %s in its
    // first part.
    window().Err.set(31, "(gesperrt)");
    ScriptedAnswers answers;
    PackIntoZip(window(), m.tree().dir("data/Leer"));
    EXPECT_EQ(answers.texts(),
        QStringList {"zip-Datei  %s.zip  konnte nicht in  %szip\\  erstellt werden.\n(gesperrt)"});
}

TEST_F(PackTest, AZipFolderThatCannotBeMadeIsAnError)
{
    // A plain file stands where ProgramDir expects a folder, so no zip folder can be created below
    // it. The single message shows that the pack stops there and does not also report a missing
    // archive.
    file("prog/blocked", "a file, no folder");
    window().ProgramDir = m.tree().path("prog/blocked/");
    ScriptedAnswers answers;
    PackIntoZip(window(), file("data/a.txt"));
    ASSERT_EQ(answers.asked().size(), 1);
    EXPECT_EQ(answers.asked().first().kind, MsgKind::Error);
    EXPECT_EQ(answers.texts().first(),
        "Verzeichnis " + m.tree().path("prog/blocked/zip") + " konnte nicht erstellt werden.");
}

TEST_F(PackTest, TheMenuDoesNothingWhileTheWindowIsBusy)
{
    ScriptedAnswers answers;
    // Both menu entries have to return before they touch the disk or ask anything; the missing zip
    // folder shows it for packing.
    window().Idle = false;
    window().Menu_packen_OnClick();
    window().Datei_vergleichenOnClick();
    EXPECT_FALSE(QFileInfo::exists(window().ProgramDir + "zip"));
    EXPECT_TRUE(answers.asked().isEmpty());
}

TEST_F(PackTest, AFolderOfThousandsOfEntriesIsAskedAboutOnceAndPackedCompletely)
{
    {
        ScriptedAnswers none;
        // Creates Viele.zip in advance, so that packing the folder Viele meets an existing archive
        // and has to ask.
        PackIntoZip(window(), file("old/Viele.txt"));
    }
    QStringList expected {"Viele.txt"};
    for (int i = 0; i < 4500; ++i) {
        const QString name = QStringLiteral("eintrag-%1.txt").arg(i);
        file("data/Viele/" + name);
        expected.append("Viele/" + name);
    }
    // Sorts as archiveNames does, by character and not by number: eintrag-1.txt, eintrag-10.txt,
    // eintrag-2.txt. Viele.txt comes before the Viele/ names, since a dot sorts before a slash.
    expected.sort();
    ScriptedAnswers answers({MsgResult::Yes});
    PackIntoZip(window(), m.tree().path("data/Viele"));
    EXPECT_EQ(answers.texts(),
        QStringList {"Datei Viele in bereits bestehender zip-Datei Viele.zip updaten/anhängen ?"});
    EXPECT_EQ(archiveNames(archive("Viele")), expected);
}

TEST_F(PackTest, TheMenuOnEntriesThatAreNoFilesReturnsAtOnce)
{
    for (const auto &[what, path] : MakeNonRegularEntries(m.tree())) {
        SCOPED_TRACE(what);
        // Emptied in each round, so that index 0 is the entry just added.
        window().NEWMULTICOLUMNLIST->clear();
        window().NEWMULTICOLUMNLIST->addItem(path + "| | | | ", path);
        window().NEWMULTICOLUMNLIST->setItemIndex(0);
        ScriptedAnswers answers;
        window().Menu_packen_OnClick();
        const QString base = QFileInfo(path).fileName();
        // rfind with position 0 can match only at the start, so this asks whether the description
        // begins with "a link".
        const bool link = std::string(what).rfind("a link", 0) == 0;
        // A link is packed as the link; nothing else can be read.
        EXPECT_EQ(QFileInfo::exists(archive(base)), link);
        EXPECT_EQ(answers.asked().size(), link ? 0 : 1);
        // Nothing named .pack* may remain in the zip folder, whether the pack worked or not. The
        // names begin with a dot, so they are listed only with the Hidden flag.
        EXPECT_EQ(QDir(window().ProgramDir + "zip").entryList({".pack*"}, QDir::AllEntries | QDir::Hidden),
            QStringList());
    }
}

TEST_F(PackTest, TheSelectedArchiveItselfIsKeptWhenNotUpdated)
{
    {
        ScriptedAnswers none;
        PackIntoZip(window(), file("data/name.txt", "first"));
    }
    // From here on the archive is itself the selected file. Its base name is "name", so the target
    // is zip/name.zip again: source and target are one file, and making the archive afresh must
    // not destroy it.
    const QString selected = archive("name");
    ASSERT_EQ(archiveNames(selected), QStringList {"name.txt"});
    for (MsgResult answer : {MsgResult::No, MsgResult::Cancel}) {
        ScriptedAnswers answers({answer});
        window().NEWMULTICOLUMNLIST->clear();
        window().NEWMULTICOLUMNLIST->addItem(selected + "| | | | ", selected);
        window().NEWMULTICOLUMNLIST->setItemIndex(0);
        window().Menu_packen_OnClick();
        ASSERT_FALSE(answers.asked().isEmpty());
        EXPECT_TRUE(
            answers.texts().first().startsWith("Datei name.zip in bereits bestehender zip-Datei name.zip"));
        ASSERT_TRUE(QFileInfo::exists(selected));
        // Asks only that the old entry is still there, not that it is the only one.
        EXPECT_TRUE(archiveNames(selected).contains("name.txt"));
    }
}

TEST_F(PackTest, SigtermWhileZipRunsEndsItAndWritesTheSettings)
{
    const QString pidFile = m.tree().path("zip.pid");
    const ScopedEnvironment path("PATH", QFile::encodeName(hangingZip(pidFile)));

    window().KestruneOnActivate();
    ASSERT_TRUE(window().Activated);
    // The activation takes the program's own folder; the pack stays in the test's.
    window().ProgramDir = m.tree().path("prog/deep/");
    const QString profile = m.tree().path("qz_vx.INI");
    // Removed first, so that finding the file at the end proves it was written during this test.
    QFile::remove(profile);
    // Has to come before the signal is sent: by default SIGTERM would end the test process itself.
    InstallCloseSignals(&window());
    // SIGTERM once zip is up; the wait answers it like the desktop's close.
    const bool sent = packWhileZipRuns(pidFile, [] { ::kill(::getpid(), SIGTERM); });

    ASSERT_TRUE(sent);
    ASSERT_NO_FATAL_FAILURE(expectEnded(pidFile));
    EXPECT_TRUE(QFileInfo::exists(profile));
    EXPECT_FALSE(QFileInfo::exists(archive("a")));
    // Hidden entries count too, so a half-written archive under another name would show up here.
    EXPECT_EQ(
        QDir(window().ProgramDir + "zip").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList());
}

TEST_F(PackTest, TheDesktopsCloseWhileZipRunsEndsItAndKeysWait)
{
    const QString pidFile = m.tree().path("zip.pid");
    const ScopedEnvironment path("PATH", QFile::encodeName(hangingZip(pidFile)));
    window().Edit_Filter->setText("*.txt");

    // Once zip is up: a key for the filter field, then the desktop's close.
    const bool sent = packWhileZipRuns(pidFile, [this] {
        // sendEvent delivers at once and leaves the event to its caller, so the key can live on
        // the stack. postEvent queues the close and takes ownership, which is why that one is made
        // with new.
        QKeyEvent key(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "x");
        QCoreApplication::sendEvent(window().Edit_Filter, &key);
        QCoreApplication::postEvent(&window(), new QCloseEvent);
    });

    ASSERT_TRUE(sent);
    // Had the key reached the field, its text would have changed.
    EXPECT_EQ(window().Edit_Filter->text(), "*.txt");
    ASSERT_NO_FATAL_FAILURE(expectEnded(pidFile));
    EXPECT_FALSE(QFileInfo::exists(archive("a")));
}

// zip stand-ins that do their work, or part of it, through children of their
// own, then pack with the real zip.
TEST_F(PackTest, AZipThatWorksThroughChildrenIsWaitedForAndWhatItLeavesIsEnded)
{
    // The script writes the id of its background sleep here; only the second case uses it.
    const QByteArray left = QFile::encodeName(m.tree().path("left.pid"));
    const struct {
        const char *what;
        // Shell lines run before the real zip takes over. The perl child needs about 3 seconds, 60
        // writes 0.05 seconds apart, and syswrite sends each line out unbuffered.
        QByteArray before;
        bool leaves;
    } cases[] = {
        // A child writes for several times the limit while zip itself waits.
        {"a child that writes",
            "perl -e 'for (1..60) { syswrite(STDOUT, \"x\\n\"); select(undef, undef, undef, 0.05) }' > '"
                + QFile::encodeName(m.tree().path("work.log")) + "'\n",
            false},
        {"a grandchild left behind", "sleep 60 &\necho $! > '" + left + "'\n", true},
    };
    // The limit stands in for the real one: it runs out three times over while the child works.
    const WaitLimitGuard limit(1000);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(archive("a"));
        QFile::remove(QFile::decodeName(left));
        // The script sets its own PATH to find perl and sleep, because the test's PATH holds only
        // this bin folder. The closing exec makes the shell the real zip, so a sleep started
        // earlier becomes zip's child and outlives it.
        const QString zip
            = file("bin/zip", "#!/bin/sh\nPATH=/usr/bin:/bin\n" + c.before + "exec /usr/bin/zip \"$@\"\n");
        QFile::setPermissions(zip, QFile::permissions(zip) | QFileDevice::ExeOwner);
        ScriptedAnswers answers;
        {
            const ScopedEnvironment path("PATH", QFile::encodeName(m.tree().dir("bin")));
            PackIntoZip(window(), file("data/a.txt"));
        }
        EXPECT_TRUE(answers.asked().isEmpty());
        EXPECT_EQ(archiveNames(archive("a")), QStringList {"a.txt"});
        if (c.leaves) {
            QFile pid(QFile::decodeName(left));
            ASSERT_TRUE(pid.open(QIODevice::ReadOnly));
            // An empty or unreadable id converts to 0. Without this check expectEnded would look
            // at /proc//stat, which belongs to the whole system and not to a process.
            ASSERT_GT(pid.readAll().trimmed().toLongLong(), 0);
            ASSERT_NO_FATAL_FAILURE(expectEnded(pid.fileName()));
        }
    }
}
