// Files on which another file system is mounted, met by the tree delete and
// the whole-list copy: a mount that does not answer (a FUSE mirror stopped
// with SIGSTOP, or the drive query held back) holds neither up, and what is
// behind the mount is left as it was.

#include "actions/gui/CopyActions.h"
#include "actions/gui/CopyEngine.h"
#include "actions/gui/DeleteActions.h"

#include "app/Forms.h"
#include "app/Kestrune.h"
#include "support/PrivateMounts.h"
#include "support/ScriptedAnswers.h"
#include "support/SlowAttachment.h"
#include "support/StandInMounts.h"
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
        // The window's turns after the click: a wait that ended at the click
        // gives none; one that goes on would run to its limit, so the mount
        // is let answer after a few.
        int turnsAfterStop = -1;
        QTimer turns;
        turns.setInterval(1);
        QObject::connect(&turns, &QTimer::timeout, [&] {
            if (turnsAfterStop >= 0) {
                if (++turnsAfterStop == 50)
                    SlowProbe::release();
            } else if (SlowProbe::waiting()) {
                turnsAfterStop = 0;
                QTest::mouseClick(w->Button_abbrechen, Qt::LeftButton);
            }
        });
        turns.start();
        ScriptedAnswers answers(copy.answers);
        copy.run();
        turns.stop();
        ASSERT_GE(turnsAfterStop, 0) << "the copy never waited for the mount";
        EXPECT_LT(turnsAfterStop, 50);
        EXPECT_FALSE(QFileInfo::exists(target + "/S/slow/x.txt"));
        EXPECT_EQ(w->Label_Msg->text(), QString::fromUtf8(copy.status));
    }
}
