// A bind mount below a folder of the folder's own parent (mount --bind W
// W/S/sub/p): the actions on W/S walk W/S only, never W's other entries
// through the mount.

#include "actions/gui/CopyActions.h"
#include "actions/gui/DeleteActions.h"

#include "app/Forms.h"
#include "app/Kestrune.h"
#include "support/PrivateMounts.h"
#include "support/ScriptedAnswers.h"
#include "support/TempTree.h"
#include "support/WindowFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>

#include <sys/mount.h>

using platform::MsgResult;

namespace {

class BindAboveWindow : public ::testing::Test {
protected:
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
            {31, "alle Dateien kopieren"},
            {70, "Vorgang beendet."},
            {71, "Alle Dateien wirklich nach %s kopieren ?"},
        };
        for (const auto &t : texts)
            w->Text.set(t.index, QString::fromUtf8(t.text));
        // W and its searched folder S; a folder inside S is where W is bound.
        tree.file("W/out.txt", "out");
        tree.file("W/S/in.txt", "in");
        tree.file("W/S/sub/s.txt", "s");
        tree.dir("W/S/sub/p");
        target = tree.dir("target");
    }
    // Runs the action with W bound below S, in a mount namespace of its own;
    // its outcome as report gives it, or nothing where no namespace is had.
    std::optional<std::string> withWBoundInside(const std::function<std::string()> &action)
    {
        return privatemounts::Run([&] {
            if (::mount(QFile::encodeName(QFileInfo(tree.path("W")).canonicalFilePath()).constData(),
                    QFile::encodeName(tree.path("W/S/sub/p")).constData(), nullptr, MS_BIND, nullptr)
                != 0)
                return std::string("mount failed");
            return action();
        });
    }

    std::string targetTree() const { return treeOf(target).join(QLatin1Char(',')).toStdString(); }

    WindowFixture w;
    TempTree tree;
    QString target;
};

} // namespace

TEST_F(BindAboveWindow, ATreeCopyTakesOnlyTheFolderItself)
{
    const auto outcome = withWBoundInside([&] {
        copyactions::CopyEntry(w.window(), tree.path("W/S"), target + "/S");
        return targetTree() + ";" + w->Label_gefunden->text().toStdString();
    });
    if (!outcome)
        GTEST_SKIP() << "no private mount namespace here";
    EXPECT_EQ(*outcome, "S,S/in.txt,S/sub,S/sub/s.txt;2 Dateien erfolgreich kopiert.");
}

TEST_F(BindAboveWindow, TheWholeListCopyTakesOnlyTheRowsFolder)
{
    const auto outcome = withWBoundInside([&] {
        ListRows(w.window(), {tree.path("W/S")});
        ScriptedAnswers answers({MsgResult::Yes});
        AcceptTargetDialog(target);
        w->Menu_alle_kopieren_OnClick();
        return targetTree();
    });
    if (!outcome)
        GTEST_SKIP() << "no private mount namespace here";
    EXPECT_EQ(*outcome, "S,S/in.txt,S/sub,S/sub/s.txt");
}

TEST_F(BindAboveWindow, TheWholeListDeleteKeepsWhatLiesOutsideTheRowsFolder)
{
    const auto outcome = withWBoundInside([&] {
        ListRows(w.window(), {tree.path("W/S")});
        ScriptedAnswers answers({MsgResult::Yes, MsgResult::Yes, MsgResult::Ok, MsgResult::Ok});
        w->Menu_alle_loeschen_OnClick();
        return std::string();
    });
    if (!outcome)
        GTEST_SKIP() << "no private mount namespace here";
    EXPECT_EQ(*outcome, "");
    // Looked at once the mount has gone with its namespace: S went but for
    // the mount point and the folders that hold it.
    EXPECT_EQ(treeOf(tree.path("W")), QStringList({"S", "S/sub", "S/sub/p", "out.txt"}));
}
