#include "actions/gui/CopyEngine.h"
#include "actions/gui/Dialog_speichern.h"
#include "app/Forms.h"
#include "app/Kestrune.h"
#include "search/gui/DriveWidgets.h"
#include "support/DeepTree.h"
#include "support/ScriptedAnswers.h"
#include "support/TempTree.h"
#include "support/WindowFixture.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <vector>

using platform::MsgResult;

namespace {

constexpr const char *kLevel = "level_dir";

// The copy actions a user starts on a folder row, each into its own folder.
enum class Action { Copy, CopyAll, MoveAll };

const char *nameOf(Action a)
{
    static const char *const kNames[] = {"the single copy", "the whole-list copy", "the whole-list move"};
    return kNames[int(a)];
}

// A window whose one row is a folder; the copy actions run through their
// menu handlers with the target dialog answered.
class DeepTreeCopy : public ::testing::Test {
protected:
    void SetUp() override
    {
        TKestrune &w = m_window.window();
        w.Err.set(33, QStringLiteral("Pfad nicht gefunden."));
        w.Text.set(15, QStringLiteral("Dateien erfolgreich kopiert."));
        w.Text.set(17, QStringLiteral("Bereits existierende Datei(en) überschreiben ?"));
        w.Text.set(71, QStringLiteral("Alle Dateien wirklich nach %s kopieren ?"));
        w.Text.set(81, QStringLiteral("Alle Dateien wirklich nach %s verschieben ?"));
        // The search that follows a move looks into an empty folder only.
        SetSearchInputs(w, m_tree.dir("empty"), QStringLiteral("*.none"), false);
    }
    TKestrune &w() { return m_window.window(); }

    // Runs the action on the row `folder` into the folder `into`; the boxes
    // are answered in turn.
    QStringList run(Action action, const QString &folder, const QString &into, QList<MsgResult> answers)
    {
        ListRows(w(), {folder});
        QTimer::singleShot(0, [&] {
            Dialog_speichern->LastDir = into;
            if (action == Action::Copy) {
                Dialog_speichern->DirectoryListBox->setDirectory(into);
                Dialog_speichern->Button_ok1->click();
            } else {
                Dialog_speichern->accept();
            }
        });
        ScriptedAnswers boxes(answers);
        if (action == Action::Copy)
            w().Menu_kopieren->trigger();
        else if (action == Action::CopyAll)
            w().Menu_alle_kopieren_OnClick();
        else
            w().Menu_alle_verschieben_OnClick();
        return boxes.texts();
    }

    WindowFixture m_window;
    TempTree &m_tree = m_window.tree();
};

} // namespace

TEST_F(DeepTreeCopy, EveryLevelOfATreeFarPastThePathLimitIsCopied)
{
    const int levels = 3100;
    std::vector<int> withFile;
    for (int level = 100; level <= levels; level += 100)
        withFile.push_back(level);
    const struct {
        Action action;
        const char *result; // the start of the result line (a move's new search replaces it)
    } cases[] = {
        {Action::Copy, "31 Dateien erfolgreich kopiert."},
        {Action::CopyAll, "32  Dateien erfolgreich kopiert."},
        {Action::MoveAll, ""},
    };
    int n = 0;
    for (const auto &c : cases) {
        const QString name = QString::number(++n);
        const QString source = m_tree.dir(QStringLiteral("src/") + name + QStringLiteral("/A"));
        const DeepTree tree(source, levels, kLevel, 100, "f.txt");
        ASSERT_TRUE(tree.ok());
        const QString into = m_tree.dir(QStringLiteral("to/") + name);
        const QString target = into + QStringLiteral("/A");
        const DeepTree copy(target, kLevel);

        const QStringList boxes = run(c.action, source, into, {MsgResult::Yes});

        EXPECT_TRUE(boxes.size() == (c.action == Action::Copy ? 0 : 1)) << nameOf(c.action);
        EXPECT_EQ(copy.levelsLeft(), levels) << nameOf(c.action);
        EXPECT_EQ(copy.levelsWithFile("f.txt"), withFile) << nameOf(c.action);
        EXPECT_TRUE(*c.result == 0 || w().Label_gefunden->text().startsWith(QString::fromUtf8(c.result)))
            << nameOf(c.action) << ": " << w().Label_gefunden->text().toStdString();
        // A move takes the files and leaves the folders.
        EXPECT_EQ(tree.levelsLeft(), levels) << nameOf(c.action);
        EXPECT_EQ(tree.levelsWithFile("f.txt").empty(), c.action == Action::MoveAll) << nameOf(c.action);
    }
}

TEST_F(DeepTreeCopy, ALevelThatCannotBeMadeIsReportedAndWhatIsBelowItStays)
{
    // The target holds a file where the copy must make a folder: at the
    // second level, and at the 2000th, far past the path limit.
    const struct {
        Action action;
        int levels; // of the source, with four files
        int every; // a file in every every-th level and in the deepest
        int blocked; // the level that cannot be made
        std::vector<int> copied; // the levels whose file arrives
    } cases[] = {
        {Action::Copy, 4, 1, 2, {1}},
        {Action::CopyAll, 4, 1, 2, {1}},
        {Action::Copy, 3100, 1000, 2000, {1000}},
        {Action::CopyAll, 3100, 1000, 2000, {1000}},
    };
    int n = 0;
    for (const auto &c : cases) {
        const std::string what = std::string(nameOf(c.action)) + ", level " + std::to_string(c.blocked);
        const QString name = QString::number(++n);
        const QString source = m_tree.dir(QStringLiteral("src/") + name + QStringLiteral("/A"));
        const DeepTree tree(source, c.levels, kLevel, c.every, "f.txt");
        ASSERT_TRUE(tree.ok());
        const QString into = m_tree.dir(QStringLiteral("to/") + name);
        const QString target = m_tree.dir(QStringLiteral("to/") + name + QStringLiteral("/A"));
        // Folders down to the level above the blocked one; in the last a
        // file of the folder's name.
        const DeepTree blocker(target, c.blocked - 1, kLevel, c.blocked, kLevel);
        ASSERT_TRUE(blocker.ok());

        const QStringList boxes
            = run(c.action, source, into, {MsgResult::Yes, MsgResult::Yes, MsgResult::Ok});

        const QString message = QStringLiteral("Pfad nicht gefunden.\n")
            + levelPath(source, c.blocked, kLevel) + QLatin1Char('\n') + levelPath(target, c.blocked, kLevel);
        ASSERT_FALSE(boxes.isEmpty()) << what;
        EXPECT_EQ(boxes.last(), message) << what;
        EXPECT_EQ(boxes.count(message), 1) << what;
        EXPECT_EQ(blocker.levelsLeft(), c.blocked - 1) << what;
        EXPECT_EQ(blocker.levelsWithFile("f.txt"), c.copied) << what;
        // The file in the way is as it was: it holds its level's number.
        QFile inTheWay(levelPath(target, c.blocked - 1, kLevel) + QLatin1Char('/') + QLatin1String(kLevel));
        if (c.blocked < 100) {
            ASSERT_TRUE(inTheWay.open(QIODevice::ReadOnly)) << what;
            EXPECT_EQ(inTheWay.readAll(), QByteArray::number(c.blocked - 1)) << what;
        }
        EXPECT_EQ(tree.levelsWithFile("f.txt").size(), 4u) << what;
    }
}
