/*
 * Selects a symbolic link in the window and triggers three attribute menu items on it in turn,
 * checking after each that the tick, the attributes of link and target, and the list of questions
 * are unchanged.
 */
#include "actions/gui/DesktopWindowTest.h"

#include "platform/Attributes.h"

#include <QAction>
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using AttributeChange = DesktopWindowTest;

} // namespace

TEST_F(AttributeChange, ARefusedChangeShowsNothingAndKeepsItsTick)
{
    // A link keeps no marks and no permissions of its own: every change is refused.
    const QString target = m_tree.file("target.txt", "x");
    const QString link = m_tree.path("link.txt");
    ASSERT_EQ(::symlink("target.txt", QFile::encodeName(link).constData()), 0);
    select(link);
    ScriptedAnswers answers;
    for (QAction *item : {w().Menu_faSysFile, w().Menu_faArchiv, w().Menu_faReadOnly}) {
        const std::string name = item->objectName().toStdString();
        w().PopupOnPopup();
        ASSERT_FALSE(item->isChecked()) << name;
        // Triggering a checkable QAction flips its tick first, so an unticked item afterwards
        // means the handler set it back.
        item->trigger();
        EXPECT_FALSE(item->isChecked()) << name;
        EXPECT_EQ(platform::FileGetAttr(link), 0) << name;
        EXPECT_EQ(platform::FileGetAttr(target), 0) << name;
    }
    EXPECT_TRUE(answers.asked().isEmpty());
}
