/*
 * Sends a file and a folder tree through the window's copy menu and checks that their extended
 * attributes arrive with them. The helper fills the list with a single row, queues the answer to
 * the target dialog and triggers the menu action, so the copy takes the path a user's click would
 * take. The test marks the sources first, copies both into one folder and then reads the
 * attributes back at each level of the result.
 */
#include "actions/gui/CopyEngine.h"
#include "actions/gui/Dialog_speichern.h"
#include "app/Forms.h"
#include "app/Kestrune.h"
#include "search/gui/DriveWidgets.h"
#include "search/gui/QZMultiColumnList.h"
#include "support/ExtendedAttributes.h"
#include "support/ScriptedAnswers.h"
#include "support/TempTree.h"
#include "support/WindowFixture.h"

#include <QFile>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

class CopyAttributes : public ::testing::Test {
protected:
    // Copies the row's entry through the menu into the folder.
    void copyRowTo(const QString &path, const QString &folder)
    {
        m_window->NEWMULTICOLUMNLIST->clear();
        m_window->NEWMULTICOLUMNLIST->addItem(path + QStringLiteral("| | | | "), path);
        m_window->NEWMULTICOLUMNLIST->setItemIndex(0);
        // Queued before the trigger: the timer can only fire in an event loop, here the one that
        // runs while the dialog waits for its answer.
        QTimer::singleShot(0, [folder] {
            Dialog_speichern->DirectoryListBox->setDirectory(folder);
            Dialog_speichern->Button_ok1->click();
        });
        m_window->Menu_kopieren->trigger();
    }

    WindowFixture m_window;
    // Bound to the window fixture's own tree, so m_window has to be declared before it.
    TempTree &m_tree = m_window.tree();
};

} // namespace

TEST_F(CopyAttributes, AFileAndAFolderTreeKeepTheirMarksAndAttributes)
{
    const QString file = m_tree.file("src/x.txt", "x");
    const QString folder = m_tree.dir("src/F");
    const QString inner = m_tree.file("src/F/sub/y.txt", "y");
    for (const QString &path : {file, folder, m_tree.path("src/F/sub"), inner}) {
        if (!setAttribute(path, "user.DOSATTRIB", "0x24") || !setAttribute(path, "user.note", "mine"))
            GTEST_SKIP() << "the test folder's file system keeps no user extended attributes";
    }
    const QString to = m_tree.dir("to");
    ScriptedAnswers answers;
    copyRowTo(file, to);
    copyRowTo(folder, to);

    // No box was shown, so neither copy met an error or a question to overwrite.
    EXPECT_TRUE(answers.asked().isEmpty());
    for (const char *copied : {"to/x.txt", "to/F", "to/F/sub", "to/F/sub/y.txt"}) {
        EXPECT_EQ(attribute(m_tree.path(copied), "user.DOSATTRIB"), "0x24") << copied;
        EXPECT_EQ(attribute(m_tree.path(copied), "user.note"), "mine") << copied;
    }
}
