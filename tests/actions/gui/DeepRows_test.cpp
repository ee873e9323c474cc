// Rows of a tree deeper than one path the system takes at once, found by the
// search in the window: deleting them works, and an action the system can
// only do by full path fails with its message, never silently.

#include "actions/gui/CopyActions.h"
#include "actions/gui/DeleteActions.h"

#include "app/Kestrune.h"
#include "platform/FileOps.h"
#include "search/gui/QZMultiColumnList.h"
#include "support/DeepTree.h"
#include "support/ScriptedAnswers.h"
#include "support/TempTree.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <memory>

using platform::MsgResult;

namespace {

// Holds a window set to search one temporary tree with its subfolders. Each test builds a chain of
// nested folders, lets the search fill the rows and then acts on a row.
class DeepRows : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before the window is built and taken back after it is destroyed, so the window has
        // this profile for its whole life.
        TKestrune::setProfilePathForTests(profile.path("QZ_VX.INI"));
        w = std::make_unique<TKestrune>();
        w->Text.set(20, QStringLiteral("gesamtes Verzeichnis : %swirklich löschen ?"));
        w->Text.set(21, QStringLiteral("gesamtes Verzeichnis %swird gelöscht %ssind Sie ganz sicher... ?"));
        w->Text.set(22, QStringLiteral("Datei : %swirklich löschen ?"));
        w->Err.set(8, QStringLiteral("Fehler beim Umbenennen"));
        w->Err.set(14, QStringLiteral("Fehler beim Löschen des Verzeichnisses"));
        w->Err.set(15, QStringLiteral("Fehler beim Löschen der Datei"));
        w->TabbedNotebook_Laufwerk->setCurrentIndex(0);
        w->Label_Pfad->setText(tree.root());
        w->CB_inSubDirs->setChecked(true);
    }
    void TearDown() override
    {
        w.reset();
        TKestrune::setProfilePathForTests(QString());
    }

    QStringList search(const QString &filter)
    {
        w->Edit_Filter->setText(filter);
        // The rows are read right after this call, so it has to return with the search finished.
        w->Button_suchen_OnClick();
        return w->NEWMULTICOLUMNLIST->itemPaths();
    }
    void select(const QString &path)
    {
        const int index = int(w->NEWMULTICOLUMNLIST->itemPaths().indexOf(path));
        // indexOf gives -1 for a path the search did not list.
        ASSERT_GE(index, 0);
        w->NEWMULTICOLUMNLIST->setItemIndex(index);
    }
    // Each level ends in a slash: levels(2) is level_dir/level_dir/. A file name can be appended
    // directly, while a folder's own path needs the last character cut off.
    static QString levels(int count)
    {
        QString p;
        for (int i = 0; i < count; ++i)
            p += QStringLiteral("level_dir/");
        return p;
    }

    TempTree profile;
    TempTree tree;
    std::unique_ptr<TKestrune> w;
};

} // namespace

TEST_F(DeepRows, DeepFileAndFolderRowsAreDeleted)
{
    // The file is placed at every 400th level, so the search has to find it at levels 400 and 800.
    const DeepTree deep(tree.root(), 800, "level_dir", 400, "f.txt");
    ASSERT_TRUE(deep.ok());
    const QString deepest = tree.root() + levels(800) + QStringLiteral("f.txt");
    // 800 levels of ten characters make 8000 before the root and the file name are added, well
    // above the 4096 bytes Linux takes for one path.
    ASSERT_GT(deepest.size(), 8000);
    EXPECT_EQ(search(QStringLiteral("f.txt")), (QStringList {tree.root() + levels(400) + "f.txt", deepest}));

    select(deepest);
    {
        ScriptedAnswers answers({MsgResult::Yes});
        DeleteSelectedEntry(*w, w->Menu_loeschen);
        // A file is deleted after one question; the folder further down asks a second time.
        EXPECT_EQ(answers.asked().size(), 1);
    }
    EXPECT_FALSE(platform::IsRegularFile(deepest));
    EXPECT_EQ(w->NEWMULTICOLUMNLIST->itemPaths(), QStringList {tree.root() + levels(400) + "f.txt"});

    // A folder row 700 levels down goes with everything below it.
    const QStringList folders = search(QStringLiteral("level_dir"));
    // One row for each level, as every folder in the chain has the same name.
    ASSERT_EQ(folders.size(), 800);
    const QString folder = tree.root() + levels(700).chopped(1);
    select(folder);
    {
        ScriptedAnswers answers({MsgResult::Yes, MsgResult::Yes});
        DeleteSelectedEntry(*w, w->Menu_loeschen);
        EXPECT_EQ(answers.asked().size(), 2);
    }
    EXPECT_FALSE(platform::EntryIdOf(folder).has_value());
    // The selected folder is level 700 itself, so levels 700 to 800 go, 101 folders, and 699 stay.
    EXPECT_EQ(deep.levelsLeft(), 699);
}

TEST_F(DeepRows, RenameThatTheSystemCannotDoByFullPathShowsItsError)
{
    // With a step of 800 the file lies at the deepest level only, so it is row 0.
    const DeepTree deep(tree.root(), 800, "level_dir", 800, "f.txt");
    ASSERT_TRUE(deep.ok());
    const QString deepest = tree.root() + levels(800) + QStringLiteral("f.txt");
    ASSERT_EQ(search(QStringLiteral("f.txt")), QStringList {deepest});
    ScriptedAnswers answers;
    // Old and new path are both over 8000 characters, so a rename by full path cannot succeed.
    EXPECT_FALSE(copyactions::RenameRow(*w, 0, tree.root() + levels(800) + QStringLiteral("g.txt")));
    ASSERT_EQ(answers.asked().size(), 1);
    EXPECT_TRUE(answers.texts().at(0).startsWith(QStringLiteral("Fehler beim Umbenennen")));
    EXPECT_TRUE(platform::IsRegularFile(deepest));
    // The row keeps the old path, matching the file that was not renamed.
    EXPECT_EQ(w->NEWMULTICOLUMNLIST->itemPaths(), QStringList {deepest});
}
