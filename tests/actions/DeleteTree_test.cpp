/*
 * Runs the tree delete on temporary trees and compares what is left on disk with the counts of
 * files and folders and the progress texts. A RecordingSink takes the progress and can raise a
 * stop request while messages are processed. SwapAt changes the tree in the middle of a walk,
 * which lets tests replace an entry between its examination and the action on it. The cases cover
 * ordinary trees, links, mounts, entries that cannot be removed and very deep nesting; those that
 * need special rights skip themselves when these are lacking.
 */
#include "actions/DeleteTree.h"

#include "actions/LineNames.h"
#include "actions/TreeFixtures.h"
#include "platform/Attributes.h"
#include "platform/FolderHandle.h"
#include "platform/Names.h"
#include "support/DeepTree.h"
#include "support/NativeFiles.h"
#include "support/PrivateMounts.h"
#include "support/StandInMounts.h"
#include "support/TempTree.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <utility>

using actions::DeleteCountTexts;
using actions::DeleteResultText;
using actions::TreeDelete;

namespace {

// Records the progress texts; answers a stop request from the first pump at
// which stopWhen holds (the user's click arrives while messages are
// processed).
class RecordingSink : public actions::DeleteSink {
public:
    void showProgress(const QString &text) override { progress << text; }
    // The condition is asked at each pump until it first holds, then dropped. From that point
    // aborted() stays true, as nothing resets the request.
    void processMessages() override
    {
        ++pumps;
        if (stopWhen && !stopRequested && stopWhen()) {
            stopRequested = true;
            stopWhen = {};
        }
    }
    bool aborted() override { return stopRequested; }

    QStringList progress;
    int pumps = 0;
    std::function<bool()> stopWhen;
    bool stopRequested = false;
};

// exists() follows links and reports false for a link whose target is missing, so the link itself
// has to be tested too. Otherwise a leftover dangling link would count as deleted.
bool gone(const QString &path)
{
    return !QFileInfo::exists(path) && !QFileInfo(path).isSymLink();
}

// Changes the tree once, at the moment the walk reaches the named entry
// between examining it and acting on it.
class SwapAt {
public:
    // The hook receives only the entry name, so the object is reached through a static pointer and
    // just one SwapAt may be alive at a time. The pointer is set before the hook is installed.
    SwapAt(QString name, std::function<void()> swap)
        : m_name(std::move(name))
        , m_swap(std::move(swap))
    {
        s_current = this;
        platform::gFolderWalkHook = &SwapAt::hook;
    }
    // The hook is taken out before the pointer is cleared, and later tests in the same process
    // walk without it.
    ~SwapAt()
    {
        platform::gFolderWalkHook = nullptr;
        s_current = nullptr;
    }
    // Tests assert this after the run, because without the swap their other checks could pass
    // without having tested anything.
    bool done() const { return m_done; }

private:
    static void hook(const QString &name)
    {
        SwapAt *self = s_current;
        // The bare name is compared, not the path, so the first entry of that name anywhere in the
        // tree triggers the swap.
        if (self && !self->m_done && name == self->m_name) {
            // Set before the swap runs, so a swap that reached the hook again could not start a
            // second time.
            self->m_done = true;
            self->m_swap();
        }
    }

    static inline SwapAt *s_current = nullptr;
    QString m_name;
    std::function<void()> m_swap;
    bool m_done = false;
};

// Moves `folder` away to `movedTo` and leaves a link to `target` in its place.
void ReplaceByLink(const QString &folder, const QString &movedTo, const QString &target)
{
    // The rename has to come first, since a link cannot be made under a name still in use. A
    // failed assertion leaves this function only; the calling test goes on but is marked as
    // failed.
    ASSERT_TRUE(QDir().rename(folder, movedTo));
    ASSERT_TRUE(QFile::link(target, folder));
}

// The order is file singular, file plural, folder singular, folder plural. The file texts already
// carry the joining word.
const DeleteCountTexts kTexts {QStringLiteral("Datei und"), QStringLiteral("Dateien und"),
    QStringLiteral("Verzeichnis gelöscht."), QStringLiteral("Verzeichnisse gelöscht.")};

} // namespace

TEST(DeleteResultText, CountsChooseSingularOrPlural)
{
    // Without files the file part is left out, while the folder part is always shown. Zero takes
    // the plural, so 5 and 0 give "5 Dateien und 0 Verzeichnisse gelöscht."
    struct Case {
        int files, folders;
        const char *text;
    } cases[] = {
        {2, 2, "2 Dateien und 2 Verzeichnisse gelöscht."},
        {0, 1, "1 Verzeichnis gelöscht."},
        {1, 1, "1 Datei und 1 Verzeichnis gelöscht."},
        {0, 0, "0 Verzeichnisse gelöscht."},
        {5, 0, "5 Dateien und 0 Verzeichnisse gelöscht."},
    };
    for (const Case &c : cases)
        EXPECT_EQ(DeleteResultText(c.files, c.folders, kTexts), QString::fromUtf8(c.text));
}

TEST(TreeDelete, FolderWithSubFolderGoesCompletely)
{
    TempTree t;
    t.file("A/x.txt", "x");
    t.file("A/B/y.txt", "y");
    RecordingSink sink;
    TreeDelete del(sink, false);
    del.run(t.path("A"));

    EXPECT_TRUE(gone(t.path("A")));
    EXPECT_EQ(del.files(), 2);
    // The starting folder counts as well, so A and B make two.
    EXPECT_EQ(del.folders(), 2);
    EXPECT_EQ(DeleteResultText(del.files(), del.folders(), kTexts),
        QStringLiteral("2 Dateien und 2 Verzeichnisse gelöscht."));
    // The order in which a folder lists its entries is not fixed. If x.txt comes first its text
    // shows 1; if B goes first, y.txt has been counted already and the text shows 2.
    EXPECT_TRUE(sink.progress.contains(QStringLiteral("1\n.../A/x.txt"))
        || sink.progress.contains(QStringLiteral("2\n.../A/x.txt")));
    // The folder's own text comes last, after its content, and the number in it is the count of
    // files.
    EXPECT_EQ(sink.progress.last(), QStringLiteral("2\n.../A"));
}

TEST(TreeDelete, EmptyFolderCountsOneFolder)
{
    TempTree t;
    t.dir("E");
    RecordingSink sink;
    TreeDelete del(sink, false);
    del.run(t.path("E"));
    EXPECT_TRUE(gone(t.path("E")));
    EXPECT_EQ(del.files(), 0);
    EXPECT_EQ(del.folders(), 1);
}

TEST(TreeDelete, ReadOnlyHiddenAndSystemFilesGoToo)
{
    TempTree t;
    const QString ro = t.file("A/ro.txt", "r");
    // On Unix removing a file depends on the rights of its folder, not of the file, but the delete
    // must also not refuse because of the read-only mark.
    QFile::setPermissions(ro, QFile::ReadOwner);
    t.file("A/.hidden", "h");
    const QString sys = t.file("A/deep/sys.dat", "s");
    platform::FileSetAttr(sys, platform::faSysFile);
    // Keeps the folder itself writable, so the marks of its file are the only possible obstacle.
    QFile::setPermissions(t.path("A/deep"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    RecordingSink sink;
    TreeDelete del(sink, false);
    del.run(t.path("A"));
    EXPECT_TRUE(gone(t.path("A")));
    EXPECT_EQ(del.files(), 3);
    EXPECT_EQ(del.folders(), 2);
}

// Each of the seven levels holds one file, so both counts end at 7. The run is made with and
// without the whole-list flag, which changes only the texts.
TEST(TreeDelete, SevenLevelsDeepWithProgressOnlyForTheTopFiles)
{
    for (bool wholeList : {false, true}) {
        TempTree t;
        QString rel = QStringLiteral("L1");
        t.file(rel + "/top.txt");
        for (int level = 2; level <= 7; ++level) {
            rel += QStringLiteral("/L") + QString::number(level);
            t.file(rel + "/f" + QString::number(level) + ".txt");
        }
        RecordingSink sink;
        TreeDelete del(sink, wholeList);
        del.run(t.path("L1"));

        EXPECT_TRUE(gone(t.path("L1")));
        EXPECT_EQ(del.files(), 7);
        EXPECT_EQ(del.folders(), 7);
        // Per-file progress for the selected folder's own file only.
        const QStringList fileTexts = sink.progress.filter(QStringLiteral(".txt"));
        // Six of the seven files are deleted without a text of their own.
        ASSERT_EQ(fileTexts.size(), 1);
        EXPECT_TRUE(fileTexts.first().endsWith(QStringLiteral(".../L1/top.txt")));
        // Under the whole-list delete the text starts directly with the path; otherwise the count
        // and a line break come first.
        EXPECT_EQ(fileTexts.first().startsWith(QStringLiteral(".../")), wholeList);
        // Every folder shows its end text; levels 4 and below with the count
        // also under the whole-list delete, the upper levels there without it.
        for (int level = 1; level <= 7; ++level) {
            // The pattern is anchored at both ends, so ".../L1" does not also match
            // ".../L1/top.txt". Escaping keeps the dots literal. For level 5 a text such as
            // "5\n.../L5" fits in both modes, for level 2 only without the whole-list flag.
            const QString end = QStringLiteral(".../L") + QString::number(level);
            const bool withCount = !wholeList || level >= 4;
            const QRegularExpression expected(withCount
                    ? QStringLiteral("^\\d+\n") + QRegularExpression::escape(end) + "$"
                    : "^" + QRegularExpression::escape(end) + "$");
            EXPECT_EQ(sink.progress.filter(expected).size(), 1) << end.toStdString() << " " << wholeList;
        }
    }
}

// Folders and files whose names hold a line break, a tab, a bar or bytes
// that do not decode, four levels deep: every progress text keeps its own
// line break after the count and shows each name on its one line.
TEST(TreeDelete, ProgressShowsEachNameOnItsOneLine)
{
    for (const LineNameCase &n : LineNameCases()) {
        for (bool wholeList : {false, true}) {
            SCOPED_TRACE(
                std::string(n.name.toPercentEncoding().constData()) + (wholeList ? " whole list" : ""));
            TempTree t;
            // top/"f"+name, and the folders top/name/name/name, the last holding "g".
            const QByteArray top = platform::NativeName(t.root()) + n.name;
            ASSERT_TRUE(nativefiles::MakeDir(top));
            ASSERT_TRUE(nativefiles::Write(top + "/f" + n.name, "f"));
            QByteArray level = top;
            for (int depth = 2; depth <= 4; ++depth) {
                level += '/' + n.name;
                ASSERT_TRUE(nativefiles::MakeDir(level));
            }
            ASSERT_TRUE(nativefiles::Write(level + "/g", "g"));

            RecordingSink sink;
            TreeDelete del(sink, wholeList);
            del.run(platform::NameText(top));
            EXPECT_FALSE(nativefiles::Exists(top));

            // The count, where a text has one, stands for "#".
            QStringList seen;
            // The number depends on the listing order, so it is replaced by "#" and the texts are
            // sorted before the comparison. What remains checked is which texts appear and whether
            // each has a count.
            for (const QString &text : sink.progress)
                seen << QString(text).replace(
                    QRegularExpression(QStringLiteral("^\\d+\n")), QStringLiteral("#\n"));
            seen.sort();
            const QString upper = wholeList ? QString() : QStringLiteral("#\n");
            // Five texts are expected: one for the file in the top folder and one for each of the
            // four folders. The fourth level keeps its count in both modes, and its file g gets no
            // text because it is not in the top folder.
            QStringList expected {upper + QStringLiteral(".../") + n.shown + QStringLiteral("/f") + n.shown,
                upper + QStringLiteral(".../") + n.shown, upper + QStringLiteral(".../") + n.shown,
                upper + QStringLiteral(".../") + n.shown, QStringLiteral("#\n.../") + n.shown};
            expected.sort();
            EXPECT_EQ(seen, expected);
        }
    }
}

TEST(TreeDelete, LinkedFolderGoesAsLinkAndItsFilesStay)
{
    TempTree t;
    const QString outside = t.file("outside/keep.txt", "keep");
    t.file("outside/sub/keep2.txt", "keep");
    // One folder link lies directly in A and the other five folders down, so both the upper and
    // the deep part of the walk meet one.
    t.dir("A/B/C/D/E");
    QFile::link(t.path("outside"), t.path("A/link"));
    QFile::link(t.path("outside"), t.path("A/B/C/D/E/deeplink"));
    QFile::link(outside, t.path("A/B/filelink"));

    RecordingSink sink;
    TreeDelete del(sink, false);
    del.run(t.path("A"));

    EXPECT_TRUE(gone(t.path("A")));
    EXPECT_TRUE(QFile::exists(outside));
    EXPECT_TRUE(QFile::exists(t.path("outside/sub/keep2.txt")));
    // A link counts as a file even when it leads to a folder, and nothing behind it is counted.
    EXPECT_EQ(del.files(), 3); // the three links
}

TEST(TreeDelete, MountedFileSystemInsideIsNotEntered)
{
    TempTree t;
    t.file("A/x.txt");
    t.dir("A/mnt");
    // Declared after the tree, so it is destroyed before the tree is cleaned up.
    ScopedMount mount(t.path("A/mnt"));
    if (!mount.ok())
        GTEST_SKIP() << "no permission to mount";
    const QString inside = t.path("A/mnt/other.txt");
    // The file is written after mounting, so it lies on the mounted file system and not hidden
    // beneath it.
    QFile f(inside);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();

    RecordingSink sink;
    TreeDelete del(sink, false);
    del.run(t.path("A"));

    EXPECT_TRUE(QFile::exists(inside));
    EXPECT_FALSE(QFile::exists(t.path("A/x.txt")));
    // A cannot go while the mount point is still in it, so only x.txt is removed and counted.
    EXPECT_TRUE(QDir(t.path("A")).exists());
    EXPECT_EQ(del.files(), 1);
}

TEST(TreeDelete, UndeletableFileKeepsTheFoldersOnItsWay)
{
    TempTree t;
    t.file("A/x.txt");
    t.file("A/other/y.txt");
    const QString stuck = t.file("A/B/C/stuck.txt");
    // Destroyed before the tree, as it is declared later.
    Undeletable hold(stuck);
    if (!hold.ok())
        GTEST_SKIP() << "cannot make a file undeletable here";

    RecordingSink sink;
    TreeDelete del(sink, false);
    del.run(t.path("A"));

    EXPECT_TRUE(QFile::exists(stuck));
    EXPECT_TRUE(QDir(t.path("A/B/C")).exists());
    EXPECT_TRUE(gone(t.path("A/x.txt")));
    EXPECT_TRUE(gone(t.path("A/other")));
    // x.txt and y.txt go, and other is the one folder that becomes empty. A, B and C stay because
    // each still holds something on the way to stuck.txt, and they are not counted.
    EXPECT_EQ(del.files(), 2);
    EXPECT_EQ(del.folders(), 1);
}

TEST(TreeDelete, StopRequestEndsAfterTheEntryInProgress)
{
    TempTree t;
    for (int i = 0; i < 5; ++i)
        t.file("A/f" + QString::number(i));
    // Asks the disk rather than the counter of the delete, so the stop depends on a file really
    // being gone.
    const auto filesLeft = [&] { return QDir(t.path("A")).entryList(QDir::Files).size(); };
    RecordingSink sink;
    // Stop is pressed once the first file is gone.
    sink.stopWhen = [&] { return filesLeft() < 5; };
    TreeDelete del(sink, false);
    del.run(t.path("A"));

    ASSERT_TRUE(sink.stopRequested);
    // The request comes at the first pump after one deletion and is honoured before the next file.
    // Four files remain, and A is left without being counted.
    EXPECT_EQ(del.files(), 1);
    EXPECT_EQ(del.folders(), 0);
    EXPECT_EQ(QDir(t.path("A")).entryList(QDir::Files).size(), 4);
}

TEST(TreeDelete, MissingOrLinkedStartDeletesNothing)
{
    TempTree t;
    t.file("target/keep.txt");
    QFile::link(t.path("target"), t.path("link"));
    RecordingSink sink;
    TreeDelete del(sink, false);
    // A link given as the start is left in place, unlike a link found inside a tree, which is
    // removed. The missing path must simply end the run.
    del.run(t.path("link"));
    del.run(t.path("missing"));
    EXPECT_TRUE(QFile::exists(t.path("target/keep.txt")));
    EXPECT_TRUE(QFileInfo(t.path("link")).isSymLink());
}

TEST(TreeDelete, FolderReplacedByALinkBeforeItIsEnteredIsNotFollowed)
{
    TempTree t;
    t.file("outside/keep.txt", "keep");
    t.file("outside/sub/keep2.txt", "keep");
    t.file("A/x.txt");
    t.file("A/B/inner.txt");
    // The swap happens when the walk has examined B but not yet entered it. From then on A/B is a
    // link to outside, and the real folder lies under moved.
    SwapAt swap(
        QStringLiteral("B"), [&] { ReplaceByLink(t.path("A/B"), t.path("moved"), t.path("outside")); });

    RecordingSink sink;
    TreeDelete del(sink, false);
    del.run(t.path("A"));

    ASSERT_TRUE(swap.done());
    EXPECT_TRUE(QFile::exists(t.path("outside/keep.txt")));
    EXPECT_TRUE(QFile::exists(t.path("outside/sub/keep2.txt")));
    // The new link is not removed either, since the entry is no longer the folder that was
    // examined. It keeps A from becoming empty, so no folder is counted and x.txt is the only
    // file.
    EXPECT_TRUE(QFileInfo(t.path("A/B")).isSymLink());
    EXPECT_TRUE(QFile::exists(t.path("moved/inner.txt")));
    EXPECT_TRUE(gone(t.path("A/x.txt")));
    EXPECT_EQ(del.files(), 1);
    EXPECT_EQ(del.folders(), 0);
}

TEST(TreeDelete, FolderReplacedByALinkWhileItsContentGoesKeepsTheWalkOnTheFolderItEntered)
{
    TempTree t;
    t.file("outside/C/f.txt", "keep");
    t.file("A/B/C/f.txt");
    // Once B is entered, its name leads outside, where the same names wait.
    SwapAt swap(
        QStringLiteral("C"), [&] { ReplaceByLink(t.path("A/B"), t.path("moved"), t.path("outside")); });

    RecordingSink sink;
    TreeDelete del(sink, false);
    del.run(t.path("A"));

    ASSERT_TRUE(swap.done());
    EXPECT_TRUE(QFile::exists(t.path("outside/C/f.txt")));
    EXPECT_TRUE(gone(t.path("moved/C")));
    // The former B is emptied but stays, because the name it was entered under now belongs to the
    // link. So C is the one folder counted and its f.txt the one file.
    EXPECT_TRUE(QDir(t.path("moved")).exists());
    EXPECT_TRUE(QFileInfo(t.path("A/B")).isSymLink());
    EXPECT_EQ(del.files(), 1);
    EXPECT_EQ(del.folders(), 1);
}

TEST(TreeDelete, FileReplacedByALinkBeforeItsAttributesChangeLeavesTheTargetAlone)
{
    TempTree t;
    const QString outside = t.file("outside/locked.txt", "keep");
    const QFile::Permissions readOnly = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
    // Both files are read-only, so the delete has a reason to change attributes. If that change
    // followed the new link, the file outside would lose its protection.
    QFile::setPermissions(outside, readOnly);
    const QString inside = t.file("A/f.txt");
    QFile::setPermissions(inside, readOnly);
    SwapAt swap(QStringLiteral("f.txt"), [&] {
        ASSERT_TRUE(QFile::remove(inside));
        ASSERT_TRUE(QFile::link(outside, inside));
    });

    RecordingSink sink;
    TreeDelete del(sink, false);
    del.run(t.path("A"));

    ASSERT_TRUE(swap.done());
    EXPECT_TRUE(QFile::exists(outside));
    EXPECT_TRUE(platform::FileGetAttr(outside) & platform::faReadOnly);
    // No marks were stored on the outside file either, which would be another trace of following
    // the link.
    EXPECT_EQ(platform::StoredDosAttr(outside), 0u);
    EXPECT_TRUE(gone(t.path("A"))); // the link went as a link
    EXPECT_EQ(del.files(), 1);
    EXPECT_EQ(del.folders(), 1);
}

TEST(TreeDelete, ThreeThousandLevelsGoCompletely)
{
    TempTree t;
    t.dir("A");
    // At ten bytes for each level with its slash, the full path would be about 30,000 bytes, far
    // beyond the 4096 that Linux accepts in one call. The walk therefore has to go from folder to
    // folder.
    const DeepTree deep(t.path("A"), 3000, "level_dir", 250, "f.txt");
    ASSERT_TRUE(deep.ok());
    RecordingSink sink;
    TreeDelete del(sink, false);
    del.run(t.path("A"));
    EXPECT_EQ(deep.levelsLeft(), 0);
    EXPECT_TRUE(gone(t.path("A")));
    // One file for every 250 levels makes 3000 / 250 = 12, and A is added to the 3000 folders
    // below it.
    EXPECT_EQ(del.files(), 12);
    EXPECT_EQ(del.folders(), 3001);
}

TEST(TreeDelete, PseudoFileSystemInsideIsNeitherEnteredNorRemoved)
{
    TempTree t;
    t.file("A/x.txt");
    t.file("A/procfake/1/status");
    t.file("A/devfake/null");
    const StandInMounts mounts({{QFileInfo(t.path("A/procfake")).canonicalFilePath(), "proc"},
        {QFileInfo(t.path("A/devfake")).canonicalFilePath(), "devtmpfs"}});
    RecordingSink sink;
    TreeDelete del(sink, false);
    del.run(t.path("A"));
    EXPECT_TRUE(QFile::exists(t.path("A/procfake/1/status")));
    EXPECT_TRUE(QFile::exists(t.path("A/devfake/null")));
    EXPECT_TRUE(gone(t.path("A/x.txt")));
    EXPECT_EQ(del.files(), 1);
    // Both special folders stay, so A cannot be removed and the folder count remains 0.
    EXPECT_EQ(del.folders(), 0);
}

TEST(TreeDelete, BindMountOfAFolderAboveIsNotEntered)
{
    TempTree t;
    t.file("A/x.txt");
    t.file("A/B/y.txt");
    t.dir("A/B/loop");
    t.file("keep/k.txt");
    t.dir("A/bound");
    const StandInMounts mounts({});
    const auto outcome = privatemounts::Run([&] {
        // The first mount shows A again inside its own subfolder, which would lead a walk round in
        // a circle. The second brings in a folder of the same file system, so comparing device
        // numbers would not reveal it.
        if (::mount(QFile::encodeName(t.path("A")).constData(),
                QFile::encodeName(t.path("A/B/loop")).constData(), nullptr, MS_BIND, nullptr)
                != 0
            || ::mount(QFile::encodeName(t.path("keep")).constData(),
                   QFile::encodeName(t.path("A/bound")).constData(), nullptr, MS_BIND, nullptr)
                != 0)
            return std::string("mount failed");
        RecordingSink sink;
        TreeDelete del(sink, false);
        del.run(t.path("A"));
        // The text holds the file count and two flags. x.txt is gone from A and so also from the
        // view of A at loop, giving 0, while k.txt must still exist, giving 1.
        return std::to_string(del.files()) + " " + std::to_string(QFile::exists(t.path("A/B/loop/x.txt")))
            + std::to_string(QFile::exists(t.path("keep/k.txt")));
    });
    // No outcome means that the mounts could not be kept private, and the test is skipped. A
    // failed mount call instead returns its own text and fails the comparison.
    if (!outcome)
        GTEST_SKIP() << "no private mount namespace here";
    // Only x.txt and y.txt went, each once; the loop and the other mount stayed whole.
    EXPECT_EQ(*outcome, "2 01");
    EXPECT_TRUE(QFile::exists(t.path("keep/k.txt")));
    EXPECT_TRUE(QDir(t.path("A/B/loop")).exists());
}
