/*
 * Checks that copying or moving a file onto itself is refused with a message and leaves the file
 * as it was, also when the target folder is reached through a symbolic link. The base fixture
 * lists one read-only file with a fixed time; the derived one lists a relative link to that file
 * instead. The single copy goes through its menu action, the whole-list copy and move through
 * their handlers, with the dialog and the boxes answered by script. Links are also sent to an
 * unrelated folder, where they must arrive as links.
 */
#include "actions/gui/CopyEngine.h"
#include "actions/gui/Dialog_speichern.h"
#include "app/Forms.h"
#include "app/Kestrune.h"
#include "platform/Attributes.h"
#include "search/gui/DriveWidgets.h"
#include "support/ScriptedAnswers.h"
#include "support/TempTree.h"
#include "support/WindowFixture.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using platform::MsgResult;

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

std::int64_t mtimeOf(const QString &path)
{
    // lstat does not follow links, so a link put in the file's place would show its own time. The
    // struct stays zeroed when the call fails, so a missing file gives 0, which differs from the
    // 2000000 set by the fixture.
    struct stat st { };
    ::lstat(QFile::encodeName(path).constData(), &st);
    return st.st_mtim.tv_sec;
}

// A window whose row is a file that the user copies into the folder it is in.
class CopyOntoItself : public ::testing::Test {
protected:
    void SetUp() override
    {
        TKestrune &w = m_window.window();
        // Set here so that the checks compare with known strings: Err 23 is the refusal, Text 17
        // the overwrite question and Text 14 the label after one copied file.
        w.Err.set(23, QStringLiteral("Freigabe-Verletzung."));
        w.Titel.set(2, QStringLiteral("Kopieren"));
        w.Text.set(14, QStringLiteral("Datei erfolgreich kopiert."));
        w.Text.set(15, QStringLiteral("Dateien erfolgreich kopiert."));
        w.Text.set(17, QStringLiteral("Bereits existierende Datei(en) überschreiben ?"));
        w.Text.set(71, QStringLiteral("Alle Dateien wirklich nach %s kopieren ?"));
        w.Text.set(81, QStringLiteral("Alle Dateien wirklich nach %s verschieben ?"));
        m_file = m_tree.file("dir/x.txt", "precious");
        platform::FileSetAttr(m_file, platform::faReadOnly);
        // Access time comes first, modification time second, so mtimeOf gives 2000000 for the
        // untouched file. The owner may set times on a file marked read-only.
        const struct timespec times[2] = {{1000000, 0}, {2000000, 0}};
        ::utimensat(AT_FDCWD, QFile::encodeName(m_file).constData(), times, 0);
        ::symlink(QFile::encodeName(m_tree.path("dir")).constData(),
            QFile::encodeName(m_tree.path("via")).constData());
        ListRows(w, {m_file});
    }
    TKestrune &w() { return m_window.window(); }

    // Runs the whole-list copy or move into the folder with every box
    // answered; the texts of the boxes.
    QStringList allFilesInto(const QString &folder, bool move)
    {
        // The dialog's answer and the box answers must be in place before the handler is called,
        // because it returns only when the run has ended.
        AcceptTargetDialog(folder);
        ScriptedAnswers answers({MsgResult::Yes, MsgResult::Yes, MsgResult::Ok});
        if (move)
            w().Menu_alle_verschieben_OnClick();
        else
            w().Menu_alle_kopieren_OnClick();
        return answers.texts();
    }

    // The file is as it was: contents, read-only mark and time.
    void expectUntouched(const char *what)
    {
        EXPECT_EQ(readAll(m_file), "precious") << what;
        // Masked, so that other attribute bits do not matter.
        EXPECT_EQ(platform::FileGetAttr(m_file) & platform::faReadOnly, platform::faReadOnly) << what;
        EXPECT_EQ(mtimeOf(m_file), 2000000) << what;
    }

    WindowFixture m_window;
    TempTree &m_tree = m_window.tree();
    QString m_file;
};

} // namespace

TEST_F(CopyOntoItself, TheSingleCopyRefusesWithTheCopyCallsMessage)
{
    const struct {
        const char *what;
        QString folder; // empty: the folder the dialog proposes
    } cases[] = {
        {"the proposed folder", QString()},
        {"a link to its folder", m_tree.path("via")},
    };
    for (const auto &c : cases) {
        // Emptied in each round, so that a folder remembered from the round before cannot change
        // the proposal, which has to be the file's own path.
        w().DefaultTargetDir.clear();
        // A marker: if it is still there afterwards, no success text was written.
        w().Label_gefunden->setText(QStringLiteral("vorher"));
        QString proposed;
        QTimer::singleShot(0, [&] {
            // Read before the folder is changed, since the edit field follows the directory list:
            // with the link chosen it would show via/x.txt instead of dir/x.txt.
            proposed = Dialog_speichern->Edit_Ziel->text();
            if (!c.folder.isEmpty())
                Dialog_speichern->DirectoryListBox->setDirectory(c.folder);
            Dialog_speichern->Button_ok1->click();
        });
        // Yes goes to the overwrite question, Ok to the error box that follows it.
        ScriptedAnswers answers({MsgResult::Yes, MsgResult::Ok});
        w().Menu_kopieren->trigger();

        EXPECT_EQ(proposed, m_file) << c.what;
        // Fatal, because the lines below index both texts.
        ASSERT_EQ(answers.texts().size(), 2) << c.what;
        EXPECT_EQ(answers.texts().at(0), QStringLiteral("Bereits existierende Datei(en) überschreiben ?"));
        EXPECT_EQ(answers.texts().at(1), m_file + QStringLiteral("\nFreigabe-Verletzung.")) << c.what;
        EXPECT_EQ(answers.asked().at(1).kind, platform::MsgKind::Error) << c.what;
        EXPECT_EQ(w().Label_gefunden->text(), QStringLiteral("vorher")) << c.what;
        expectUntouched(c.what);
    }
}

TEST_F(CopyOntoItself, TheWholeListCopyAndMoveRefuseEachFileAndKeepIt)
{
    const struct {
        const char *what;
        bool move;
    } cases[] = {{"copy", false}, {"move", true}};
    for (const auto &c : cases) {
        const QStringList texts = allFilesInto(m_tree.path("dir"), c.move);

        EXPECT_TRUE(texts.contains(m_file + QStringLiteral("\nFreigabe-Verletzung.")))
            << c.what << ": " << texts.join(QStringLiteral(" / ")).toStdString();
        // Matters most for the move: source and target are the same file, so removing the source
        // after a copy that counted as done would lose the only one.
        expectUntouched(c.what);
    }
}

namespace {

// A window whose row is a link to a file in another folder: copied into that
// folder, the copy would replace the file by a link to itself.
class LinkOntoItsTarget : public CopyOntoItself {
protected:
    void SetUp() override
    {
        // Must run first, as it creates the file the link points to and sets the texts; its row is
        // replaced at the end.
        CopyOntoItself::SetUp();
        m_tree.dir("tree");
        m_tree.dir("other");
        m_link = m_tree.path("tree/x.txt");
        // The text is relative to the link's folder: from tree/ it leads to dir/x.txt, and from
        // other/ as well, since the folders are siblings. Placed in dir/ as x.txt, it would name
        // itself.
        ASSERT_EQ(::symlink("../dir/x.txt", QFile::encodeName(m_link).constData()), 0);
        // The search that follows a move looks into an empty folder only.
        SetSearchInputs(w(), m_tree.dir("empty"), QStringLiteral("*.none"), false);
        ListRows(w(), {m_link});
    }

    static QByteArray linkText(const QString &path)
    {
        char text[256] = {};
        // readlink adds no terminator and returns the length, 12 for "../dir/x.txt". It fails for
        // a regular file as well as for a missing one, so both give the marker.
        const ssize_t n = ::readlink(QFile::encodeName(path).constData(), text, sizeof text - 1);
        return n < 0 ? QByteArray("<no link>") : QByteArray(text, int(n));
    }

    QString m_link;
};

} // namespace

TEST_F(LinkOntoItsTarget, TheSingleCopyRefusesItAndCopiesItElsewhereAsALink)
{
    const struct {
        const char *what;
        const char *folder;
        bool refused;
    } cases[] = {
        {"into the folder of the file it points to", "dir", true},
        {"into another folder", "other", false},
    };
    for (const auto &c : cases) {
        w().Label_gefunden->setText(QStringLiteral("vorher"));
        QTimer::singleShot(0, [&] {
            Dialog_speichern->DirectoryListBox->setDirectory(m_tree.path(c.folder));
            Dialog_speichern->Button_ok1->click();
        });
        // The second case uses neither answer: other/ has no x.txt yet, so nothing is asked.
        ScriptedAnswers answers({MsgResult::Yes, MsgResult::Ok});
        w().Menu_kopieren->trigger();

        // Had the link replaced the file, dir/x.txt would point to itself and could not be opened,
        // and its contents would read as "<missing>".
        expectUntouched(c.what);
        EXPECT_EQ(linkText(m_link), "../dir/x.txt") << c.what;
        if (c.refused) {
            ASSERT_EQ(answers.texts().size(), 2) << c.what;
            EXPECT_EQ(
                answers.texts().at(0), QStringLiteral("Bereits existierende Datei(en) überschreiben ?"));
            EXPECT_EQ(answers.texts().at(1), m_link + QStringLiteral("\nFreigabe-Verletzung.")) << c.what;
            EXPECT_EQ(w().Label_gefunden->text(), QStringLiteral("vorher")) << c.what;
        } else {
            EXPECT_TRUE(answers.texts().isEmpty()) << c.what;
            EXPECT_EQ(linkText(m_tree.path("other/x.txt")), "../dir/x.txt") << c.what;
            EXPECT_EQ(w().Label_gefunden->text(), QStringLiteral("Datei erfolgreich kopiert.")) << c.what;
        }
    }
}

TEST_F(LinkOntoItsTarget, TheWholeListCopyAndMoveRefuseItAndMoveItElsewhereAsALink)
{
    // The move that succeeds comes last, because it takes away the link that the other cases need.
    const struct {
        const char *what;
        bool move;
        const char *folder;
        bool refused;
    } cases[] = {
        {"copy into the file's folder", false, "dir", true},
        {"move into the file's folder", true, "dir", true},
        {"move into another folder", true, "other", false},
    };
    for (const auto &c : cases) {
        // Listed again in each round, since the search that follows a move replaces the rows and
        // finds nothing in the empty folder.
        ListRows(w(), {m_link});
        const QStringList texts = allFilesInto(m_tree.path(c.folder), c.move);

        expectUntouched(c.what);
        const QString shown = texts.join(QStringLiteral(" / "));
        if (c.refused) {
            EXPECT_TRUE(texts.contains(m_link + QStringLiteral("\nFreigabe-Verletzung.")))
                << c.what << ": " << shown.toStdString();
            EXPECT_EQ(linkText(m_link), "../dir/x.txt") << c.what;
        } else {
            EXPECT_FALSE(shown.contains(QStringLiteral("Freigabe-Verletzung."))) << c.what;
            EXPECT_EQ(linkText(m_tree.path("other/x.txt")), "../dir/x.txt") << c.what;
            // The move took the link away from its old place, while the file it points to stayed.
            EXPECT_EQ(linkText(m_link), "<no link>") << c.what;
        }
    }
}
