// Files on which another file system is mounted, met by the tree delete and
// the whole-list copy or listed as result rows themselves: a mount that does
// not answer (a FUSE mirror stopped with SIGSTOP, or the drive query held
// back) holds none of them up, and what is behind the mount is left as it was.

#include "actions/DeleteTree.h"
#include "actions/gui/CopyActions.h"
#include "actions/gui/CopyEngine.h"
#include "actions/gui/DeleteActions.h"

#include "app/Forms.h"
#include "app/Kestrune.h"
#include "search/gui/QZMultiColumnList.h"
#include "support/PrivateMounts.h"
#include "support/ScriptedAnswers.h"
#include "support/SlowAttachment.h"
#include "support/StandInMounts.h"
#include "support/StopWhileWaiting.h"
#include "support/StoppedFuseMount.h"
#include "support/TempTree.h"
#include "support/WindowFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

#include <sys/mount.h>
#include <sys/stat.h>

using platform::MsgResult;

namespace {

QString canonical(const QString &path)
{
    return QFileInfo(path).canonicalFilePath();
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

std::string joined(const QStringList &list)
{
    return list.join(QLatin1Char(',')).toStdString();
}

// The actions of the table below reach the window and the tree.
class FileMountWindow : public ::testing::Test {
public:
    void SetUp() override
    {
        const struct {
            int index;
            const char *text;
        } texts[] = {
            {6, "bitte warten"},
            {7, "Dateien werden gelöscht"},
            {9, "Alle gefundenen Dateien LÖSCHEN ?"},
            {10, "Alle gefundenen Dateien (inkl. read-only-Dateien) wirklich löschen ?"},
            {15, "Dateien erfolgreich kopiert."},
            {16, "Dateien werden kopiert"},
            {17, "Bereits existierende Datei(en) überschreiben ?"},
            {31, "alle Dateien kopieren"},
            {69, "Vorgang abgebrochen."},
            {70, "Vorgang beendet."},
            {71, "Alle Dateien wirklich nach %s kopieren ?"},
        };
        for (const auto &t : texts)
            w->Text.set(t.index, QString::fromUtf8(t.text));
        w->Err.set(9, QStringLiteral("Kopiervorgang abgebrochen."));
        target = tree.dir("target");
    }
    void TearDown() override { CopyAbort = false; }

    // The row's folder S with a file mount point `mount` at its own level and
    // one at the depth where the whole-list copy goes on without texts; the
    // files that go are made again and the target is emptied, for each action.
    void fill(const QString &mount)
    {
        tree.file("W/S/in.txt", "in");
        tree.file("W/S/a/b/c/s.txt", "s");
        for (const QString &point : mountPoints(mount))
            if (!QFileInfo::exists(point))
                tree.file(QDir(tree.root()).relativeFilePath(point), "under the mount");
        QDir(target).removeRecursively();
        tree.dir("target");
    }
    QStringList mountPoints(const QString &mount) const
    {
        return {canonical(tree.path("W/S")) + "/" + mount, canonical(tree.path("W/S/a/b/c")) + "/" + mount};
    }

    std::string targetTree() const { return joined(treeOf(target)); }

    WindowFixture w;
    TempTree tree;
    QString target;
};

// The actions over the row W/S, each with the tree it leaves.
struct RowAction {
    const char *name;
    std::function<void(FileMountWindow &)> run;
    // What is left in W (deletes) or copied into the target (copies); %1 is
    // the mount points' name.
    const char *result;
    bool copies;
};

const QList<RowAction> &rowActions()
{
    // A delete leaves S with the mount points and the folders that hold them.
    static const char *const kLeftByDelete = "S,S/a,S/a/b,S/a/b/c,S/a/b/c/%1,S/%1";
    static const QList<RowAction> actions {
        {"the tree delete of the selected folder",
            [](FileMountWindow &f) {
                ListRows(f.w.window(), {f.tree.path("W/S")});
                // Both questions, then the note that the folder stays.
                ScriptedAnswers answers({MsgResult::Yes, MsgResult::Yes, MsgResult::Ok});
                f.w->Menu_loeschen_OnClick(f.w->Menu_loeschen);
            },
            kLeftByDelete, false},
        {"the whole-list delete",
            [](FileMountWindow &f) {
                ListRows(f.w.window(), {f.tree.path("W/S")});
                ScriptedAnswers answers({MsgResult::Yes, MsgResult::Yes, MsgResult::Ok});
                f.w->Menu_alle_loeschen_OnClick();
            },
            kLeftByDelete, false},
        {"the whole-list copy",
            [](FileMountWindow &f) {
                ListRows(f.w.window(), {f.tree.path("W/S")});
                ScriptedAnswers answers({MsgResult::Yes});
                AcceptTargetDialog(f.target);
                f.w->Menu_alle_kopieren_OnClick();
            },
            "S,S/a,S/a/b,S/a/b/c,S/a/b/c/s.txt,S/in.txt", true},
    };
    return actions;
}

std::string expected(const RowAction &action, const QString &mount)
{
    return QString::fromUtf8(action.result).replace(QStringLiteral("%1"), mount).toStdString();
}

} // namespace

// The mirror's own file is bound onto both file mount points, and the mirror
// then stops answering: each action ends without it, the window's timers keep
// firing while the copy asks the mounts, and the file behind them is
// neither changed nor copied.
TEST_F(FileMountWindow, AStoppedFileMountHoldsNoActionUpAndIsLeftUntouched)
{
    tree.file("src/inside.txt", "behind the mount");
    ::chmod(QFile::encodeName(tree.path("src/inside.txt")).constData(), 0444);
    const QString mirror = tree.dir("mirror");
    for (const RowAction &action : rowActions()) {
        SCOPED_TRACE(action.name);
        fill("m");
        const auto outcome = privatemounts::Run([&] {
            const auto bindInside = [&] {
                const QByteArray inside = QFile::encodeName(mirror + "/inside.txt");
                for (const QString &point : mountPoints("m"))
                    if (::mount(inside.constData(), QFile::encodeName(point).constData(), nullptr, MS_BIND,
                            nullptr)
                        != 0)
                        return false;
                return true;
            };
            const StoppedFuseMount fuse(canonical(tree.path("src")), canonical(mirror), bindInside);
            if (!fuse.ok())
                return "skip:" + fuse.why();
            // The program's own deadline, not the patient one of the window tests.
            const AttachmentWait ownDeadline(0);
            int ticks = 0;
            QTimer ticker;
            ticker.setInterval(1);
            QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
            ticker.start();
            action.run(*this);
            ticker.stop();
            // Nothing here looks at the trees: that would wait for the mounts.
            return std::string(ticks > 0 || !action.copies ? "ended" : "ended still")
                + (fuse.freedByWatchdog() ? " (waited for the mount)" : "");
        });
        const std::string skip = SkipReason(outcome);
        if (!skip.empty())
            GTEST_SKIP() << skip;
        EXPECT_EQ(*outcome, "ended");
        // Looked at once the mounts have gone with their namespace.
        EXPECT_EQ(action.copies ? targetTree() : joined(treeOf(tree.path("W"))), expected(action, "m"));
        for (const QString &point : mountPoints("m"))
            EXPECT_EQ(readAll(point), "under the mount");
    }
    EXPECT_EQ(readAll(tree.path("src/inside.txt")), "behind the mount");
    EXPECT_EQ(QFileInfo(tree.path("src/inside.txt")).permissions() & QFile::WriteOwner, 0);
}

// The same with the drive query held back for the file mounts a stand-in
// mount table names: the copy asks each once and leaves it out, the delete
// never asks, as it cannot erase a mount point anyway, and leaves the file
// and its read-only mark as they were.
TEST_F(FileMountWindow, AFileMountSlowToAnswerIsLeftOutAndUntouched)
{
    for (const RowAction &action : rowActions()) {
        SCOPED_TRACE(action.name);
        fill("slow");
        for (const QString &point : mountPoints("slow"))
            ::chmod(QFile::encodeName(point).constData(), 0444);
        const QStringList points = mountPoints("slow");
        const StandInMounts mounts({{points[0], "nfs"}, {points[1], "nfs"}});
        const SlowProbe probe;
        const AttachmentWait ownDeadline(0);
        action.run(*this);
        EXPECT_EQ(action.copies ? targetTree() : joined(treeOf(tree.path("W"))), expected(action, "slow"));
        EXPECT_EQ(SlowProbe::slowCalls(), action.copies ? 2 : 0);
        for (const QString &point : points) {
            EXPECT_EQ(readAll(point), "under the mount") << point.toStdString();
            EXPECT_EQ(QFileInfo(point).permissions() & QFile::WriteOwner, 0) << point.toStdString();
        }
    }
}

// A mount in the target folder is asked as the copy enters it there; the stop
// button, pressed during that wait, ends it at once, for the folder copy and
// the whole-list copy alike.
TEST_F(FileMountWindow, TheStopButtonEndsTheWaitForAMountInTheTarget)
{
    tree.file("W/S/slow/x.txt", "x");
    tree.dir("target/S/slow");
    // Each answers its questions, then the note on the folder it could not enter.
    const struct {
        const char *name;
        std::function<void()> run;
        QList<MsgResult> answers;
        const char *status;
    } copies[] = {
        {"the folder copy", [&] { copyactions::CopyEntry(w.window(), tree.path("W/S"), target + "/S"); },
            {MsgResult::Ok}, "Kopiervorgang abgebrochen."},
        {"the whole-list copy",
            [&] {
                ListRows(w.window(), {tree.path("W/S")});
                AcceptTargetDialog(target);
                w->Menu_alle_kopieren_OnClick();
            },
            // The copy itself, overwriting what is there.
            {MsgResult::Yes, MsgResult::Yes, MsgResult::Ok}, "Vorgang abgebrochen."},
    };
    for (const auto &copy : copies) {
        SCOPED_TRACE(copy.name);
        w->Abort = false;
        const StandInMounts mounts({{canonical(target + "/S/slow"), "nfs"}});
        const SlowProbe probe;
        StopWhileWaiting stop(w->Button_abbrechen);
        ScriptedAnswers answers(copy.answers);
        copy.run();
        stop.stop();
        ASSERT_GE(stop.turnsAfterStop(), 0) << "the copy never waited for the mount";
        EXPECT_LT(stop.turnsAfterStop(), StopWhileWaiting::kReleaseTurns);
        EXPECT_FALSE(QFileInfo::exists(target + "/S/slow/x.txt"));
        EXPECT_EQ(w->Label_Msg->text(), QString::fromUtf8(copy.status));
    }
}

namespace {

// The actions over the rows W/S/slow (a file on which another file system is
// mounted) and W/S/in.txt, each with what it asks and what it leaves.
struct MountRowAction {
    const char *name;
    std::function<QStringList(FileMountWindow &, const QStringList &rows)> run;
    // What is left in W (deletes) or copied into the target (copies).
    const char *result;
    bool copies;
    // The rows left in the list, by their names; the copy keeps every row.
    const char *rowsLeft;
    // Whether the delete's failure note names the mount point.
    bool failureShown;
};

const QList<MountRowAction> &mountRowActions()
{
    static const QList<MountRowAction> actions {
        {"the delete of the selected mount point",
            [](FileMountWindow &f, const QStringList &rows) {
                ListRows(f.w.window(), rows);
                ScriptedAnswers answers({MsgResult::Yes, MsgResult::Ok});
                f.w->Menu_loeschen_OnClick(f.w->Menu_loeschen);
                return answers.texts();
            },
            "S,S/in.txt,S/slow", false, "slow,in.txt", true},
        {"the whole-list delete",
            [](FileMountWindow &f, const QStringList &rows) {
                ListRows(f.w.window(), rows);
                ScriptedAnswers answers({MsgResult::Yes, MsgResult::Yes, MsgResult::Ok});
                f.w->Menu_alle_loeschen_OnClick();
                return answers.texts();
            },
            "S,S/slow", false, "slow", true},
        {"the whole-list copy",
            [](FileMountWindow &f, const QStringList &rows) {
                ListRows(f.w.window(), rows);
                ScriptedAnswers answers({MsgResult::Yes});
                AcceptTargetDialog(f.target);
                f.w->Menu_alle_kopieren_OnClick();
                return answers.texts();
            },
            "in.txt", true, "slow,in.txt", false},
    };
    return actions;
}

class MountRowWindow : public FileMountWindow {
public:
    void SetUp() override
    {
        FileMountWindow::SetUp();
        w->Err.set(15, QStringLiteral("Fehler beim Löschen der Datei"));
    }
    // The rows as the search listed them, their files made again for each action.
    QStringList fillRows()
    {
        QDir(tree.path("W")).removeRecursively();
        tree.file("W/S/slow", "under the mount");
        tree.file("W/S/in.txt", "in");
        QDir(target).removeRecursively();
        tree.dir("target");
        return {mountRow(), tree.path("W/S/in.txt")};
    }
    QString mountRow() const { return canonical(tree.path("W/S")) + "/slow"; }
    // What the action left in the list and asked, in one line; the rows'
    // paths are not looked at on disk.
    std::string listAndNote(const MountRowAction &action, const QStringList &texts)
    {
        QStringList names;
        for (const QString &path : w->NEWMULTICOLUMNLIST->itemPaths())
            names << actions::LastComponent(path);
        const QString failure = QStringLiteral("Fehler beim Löschen der Datei ") + mountRow();
        const bool shown = !texts.isEmpty() && texts.last() == failure;
        return joined(names).append(shown == action.failureShown ? "" : " (failure note wrong)");
    }
    std::string leftOrCopied(const MountRowAction &action) const
    {
        return action.copies ? targetTree() : joined(treeOf(tree.path("W")));
    }
};

} // namespace

// A row that is itself a file mount point, whose file system stopped
// answering after the search listed it: the deletes leave it as it is and say
// so, the whole-list delete goes on with the next row, the copy leaves it out;
// each ends, the window's timers keep firing, and the file behind the mount
// keeps its bytes and its read-only mark.
TEST_F(MountRowWindow, AStoppedFileMountRowHoldsNoActionUpAndIsLeftUntouched)
{
    tree.file("src/inside.txt", "behind the mount");
    ::chmod(QFile::encodeName(tree.path("src/inside.txt")).constData(), 0444);
    const QString mirror = tree.dir("mirror");
    for (const MountRowAction &action : mountRowActions()) {
        SCOPED_TRACE(action.name);
        const QStringList rows = fillRows();
        const auto outcome = privatemounts::Run([&] {
            const auto bindInside = [&] {
                return ::mount(QFile::encodeName(mirror + "/inside.txt").constData(),
                           QFile::encodeName(mountRow()).constData(), nullptr, MS_BIND, nullptr)
                    == 0;
            };
            const StoppedFuseMount fuse(canonical(tree.path("src")), canonical(mirror), bindInside);
            if (!fuse.ok())
                return "skip:" + fuse.why();
            const AttachmentWait ownDeadline(0);
            int ticks = 0;
            QTimer ticker;
            ticker.setInterval(1);
            QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
            ticker.start();
            const QStringList texts = action.run(*this, rows);
            ticker.stop();
            return std::string(ticks > 0 || !action.copies ? "ended: " : "ended still: ")
                + listAndNote(action, texts) + (fuse.freedByWatchdog() ? " (waited for the mount)" : "");
        });
        const std::string skip = SkipReason(outcome);
        if (!skip.empty())
            GTEST_SKIP() << skip;
        EXPECT_EQ(*outcome, std::string("ended: ") + action.rowsLeft);
        EXPECT_EQ(leftOrCopied(action), action.result);
        EXPECT_EQ(readAll(mountRow()), "under the mount");
    }
    EXPECT_EQ(readAll(tree.path("src/inside.txt")), "behind the mount");
    EXPECT_EQ(QFileInfo(tree.path("src/inside.txt")).permissions() & QFile::WriteOwner, 0);
}

// The same with the mount table naming the row as a mount point and the drive
// query held back: the deletes never ask and leave the file and its read-only
// mark as they were (the whole-list delete clears that mark on every other
// file), the copy asks once and leaves the row out.
TEST_F(MountRowWindow, AFileMountRowSlowToAnswerIsLeftOutAndUntouched)
{
    for (const MountRowAction &action : mountRowActions()) {
        SCOPED_TRACE(action.name);
        const QStringList rows = fillRows();
        ::chmod(QFile::encodeName(mountRow()).constData(), 0444);
        const StandInMounts mounts({{mountRow(), "nfs"}});
        const SlowProbe probe;
        const AttachmentWait ownDeadline(0);
        const QStringList texts = action.run(*this, rows);
        EXPECT_EQ(listAndNote(action, texts), action.rowsLeft);
        EXPECT_EQ(leftOrCopied(action), action.result);
        EXPECT_EQ(SlowProbe::slowCalls(), action.copies ? 1 : 0);
        EXPECT_EQ(readAll(mountRow()), "under the mount");
        EXPECT_EQ(QFileInfo(mountRow()).permissions() & QFile::WriteOwner, 0);
    }
}
