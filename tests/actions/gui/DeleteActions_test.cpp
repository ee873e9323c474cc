/*
 * Runs the delete and wipe commands of a main window on files in a temporary tree, then checks the
 * disk, the result list, the labels and the boxes shown. A test lists its rows, sets up the
 * answers and only then calls the command, which asks its questions before it returns. Plain
 * deletes ask through message boxes answered by ScriptedAnswers. The wipe asks through the global
 * Dialog_Loeschen, so WipeWindow extends DeleteWindow with the created forms and queues a button
 * click on the event loop.
 */
#include "actions/OpenRules.h"
#include "actions/gui/DeleteActions.h"

#include "actions/TreeFixtures.h"
#include "actions/gui/Dialog_Loeschen.h"
#include "app/Forms.h"
#include "app/Kestrune.h"
#include "search/gui/DriveWidgets.h"
#include "search/gui/QZMultiColumnList.h"
#include "support/ScriptedAnswers.h"
#include "support/TempTree.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

using platform::MsgResult;

namespace {

class DeleteWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Must come before the window is constructed, so that the window starts with a profile
        // path inside the temporary tree.
        TKestrune::setProfilePathForTests(tree.path("QZ_VX.INI"));
        w = std::make_unique<TKestrune>();
        // The expected strings in the tests are built from these texts. No blank follows a %s
        // because the filled-in value ends in line breaks: in text 20 it is two breaks, the path
        // and two breaks, in text 21 the first is one break, the path and one break, the second
        // just two breaks.
        const struct {
            int index;
            const char *text;
        } texts[] = {
            {7, "Dateien werden gelöscht"},
            {9, "Alle gefundenen Dateien LÖSCHEN ?"},
            {10, "Alle gefundenen Dateien (inkl. read-only-Dateien) wirklich löschen ?"},
            {20, "gesamtes Verzeichnis : %swirklich löschen ?"},
            {21, "gesamtes Verzeichnis %swird gelöscht %ssind Sie ganz sicher... ?"},
            {22, "Datei : %swirklich löschen ?"},
            {70, "Vorgang beendet."},
            {73, "Löschvorgang abgebrochen."},
            {74, "Verzeichnisse gelöscht."},
            {75, "Verzeichnis gelöscht."},
            {76, "Dateien und"},
            {77, "Datei und"},
        };
        for (const auto &t : texts)
            w->Text.set(t.index, QString::fromUtf8(t.text));
        w->Err.set(14, QStringLiteral("Fehler beim Löschen des Verzeichnisses"));
        w->Err.set(15, QStringLiteral("Fehler beim Löschen der Datei"));
    }

    // The path goes in twice: as the first column of the row text, followed by four blank columns,
    // and as the path that itemPath gives back.
    void listRows(const QStringList &paths, int selected = 0)
    {
        tQZMultiColumnList *list = w->NEWMULTICOLUMNLIST;
        list->clear();
        for (const QString &p : paths)
            list->addItem(p + QStringLiteral("| | | | "), p);
        list->setItemIndex(selected);
    }

    // Paths come out in row order, so a comparison with the result also catches a wrong order or a
    // row listed twice.
    QStringList listedPaths() const
    {
        QStringList out;
        for (int i = 0; i < w->NEWMULTICOLUMNLIST->count(); ++i)
            out << w->NEWMULTICOLUMNLIST->itemPath(i);
        return out;
    }

    TempTree tree;
    std::unique_ptr<TKestrune> w;
};

} // namespace

TEST(DeleteTexts, PlaceholdersAreFilledOnlyWhenTheCountFits)
{
    QString out = QStringLiteral("unchanged");
    EXPECT_TRUE(FillPlaceholders("a %s b %s c", {"1", "2"}, out));
    EXPECT_EQ(out, "a 1 b 2 c");
    // A filled-in value is not searched for placeholders again: the one %s is replaced by "%s%s"
    // and both stay, so a path containing %s cannot upset the count.
    EXPECT_TRUE(FillPlaceholders("%s", {"%s%s"}, out));
    EXPECT_EQ(out, "%s%s");
    // Reset because the calls above wrote to it. Too few placeholders (none for one value) and too
    // many (two for one value) both return false and must leave it untouched.
    out = QStringLiteral("unchanged");
    EXPECT_FALSE(FillPlaceholders("no placeholder", {"1"}, out));
    EXPECT_FALSE(FillPlaceholders("%s %s", {"1"}, out));
    EXPECT_EQ(out, "unchanged");
}

TEST_F(DeleteWindow, FolderGoesAfterTwoQuestionsAndTheNextRowIsSelected)
{
    const QString folder = tree.dir("A");
    tree.file("A/x.txt", "x");
    tree.file("A/B/y.txt", "y");
    const QString next = tree.file("next.txt");
    listRows({folder, next});
    ScriptedAnswers answers({MsgResult::Yes, MsgResult::Yes});
    DeleteSelectedEntry(*w, w->Menu_loeschen);

    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_EQ(listedPaths(), QStringList {next});
    // The row after the deleted one moves up into its place, so the selection keeps index 0 and
    // now means next.txt.
    EXPECT_EQ(w->NEWMULTICOLUMNLIST->itemIndex(), 0);
    EXPECT_TRUE(w->DeleteDone);
    // Two files, x.txt and y.txt, and two folders: B and the selected folder A itself is counted
    // too.
    EXPECT_EQ(w->Label_gefunden->text(), "2 Dateien und 2 Verzeichnisse gelöscht.");
    EXPECT_EQ(w->Label_Anz->text(), "1");
    EXPECT_TRUE(w->Label_Msg->text().isEmpty());
    ASSERT_EQ(answers.asked().size(), 2);
    EXPECT_EQ(answers.texts().at(0), "gesamtes Verzeichnis : \n\n" + folder + "\n\nwirklich löschen ?\n");
    EXPECT_EQ(answers.texts().at(1),
        "gesamtes Verzeichnis \n" + folder + "\nwird gelöscht \n\nsind Sie ganz sicher... ?\n");
    EXPECT_EQ(answers.asked().at(0).buttons, platform::MsgYes | platform::MsgNo | platform::MsgCancel);
}

// Each case swaps in one text whose placeholders do not match the values, and the question must
// then appear unfilled, %s included. Folder questions lose even their closing line break this way,
// while the file question still gets one.
TEST_F(DeleteWindow, TranslatedQuestionsWithoutTheirPlaceholdersAreShownAsTheyAre)
{
    const QString folder = tree.dir("Q");
    const QString file = tree.file("q.txt");
    struct Case {
        int index;
        const char *text;
        QString path;
        QStringList shown;
    } cases[] = {
        {20, "Delete the folder?", folder,
            {"Delete the folder?",
                "gesamtes Verzeichnis \n" + folder + "\nwird gelöscht \n\nsind Sie ganz sicher... ?\n"}},
        {21, "Sure? %s", folder,
            {"gesamtes Verzeichnis : \n\n" + folder + "\n\nwirklich löschen ?\n", "Sure? %s"}},
        {22, "%s %s", file, {"%s %s\n"}},
    };
    for (const Case &c : cases) {
        // Builds a new window with the standard texts, because the case before replaced one of
        // them. The tree is not rebuilt, so folder and file are the same for every case.
        SetUp();
        w->Text.set(c.index, QString::fromUtf8(c.text));
        listRows({c.path});
        // Yes to all questions but the last, which gets No so that the path survives: two expected
        // questions give Yes, No, and a single one gives just No.
        QList<MsgResult> no(c.shown.size() - 1, MsgResult::Yes);
        no << MsgResult::No;
        ScriptedAnswers answers(no);
        DeleteSelectedEntry(*w, w->Menu_loeschen);
        EXPECT_EQ(answers.texts(), c.shown) << c.index;
        EXPECT_TRUE(QFileInfo::exists(c.path));
    }
}

TEST_F(DeleteWindow, DeletedFolderLeavesTheDirectoryList)
{
    const QString folder = tree.dir("gone");
    tree.dir("stays");
    w->DirectoryListBox->setDirectory(tree.path(""));
    const auto shown = [this](const QString &path) {
        for (int row = 0; row < w->DirectoryListBox->count(); ++row)
            if (w->DirectoryListBox->pathAt(row) == path)
                return true;
        return false;
    };
    // Without this check the test could pass on a directory list that never showed the folder at
    // all.
    ASSERT_TRUE(shown(folder));
    listRows({folder});
    ScriptedAnswers answers({MsgResult::Yes, MsgResult::Yes});
    DeleteSelectedEntry(*w, w->Menu_loeschen);
    EXPECT_FALSE(shown(folder));
    EXPECT_TRUE(shown(tree.path("stays")));
}

TEST_F(DeleteWindow, EmptyFolderReportsOneFolder)
{
    const QString folder = tree.dir("E");
    listRows({folder});
    ScriptedAnswers answers({MsgResult::Yes, MsgResult::Yes});
    DeleteSelectedEntry(*w, w->Menu_loeschen);
    EXPECT_FALSE(QFileInfo::exists(folder));
    // With no file deleted the part about files is left out, and a count of one takes the singular
    // text 75 instead of 74.
    EXPECT_EQ(w->Label_gefunden->text(), "1 Verzeichnis gelöscht.");
    EXPECT_EQ(w->NEWMULTICOLUMNLIST->count(), 0);
}

TEST_F(DeleteWindow, AnswersOtherThanYesDeleteNothing)
{
    // Drops the last path component, so the file is created and the variable names its folder:
    // ".../F/x.txt" becomes ".../F".
    const QString folder = tree.file("F/x.txt").section('/', 0, -2);
    const QString file = tree.file("f.txt");
    struct Case {
        QString path;
        QList<MsgResult> script;
        int questions;
    } cases[] = {
        {folder, {MsgResult::No}, 1},
        {folder, {MsgResult::Cancel}, 1},
        {folder, {MsgResult::Yes, MsgResult::No}, 2},
        {folder, {MsgResult::Yes, MsgResult::Cancel}, 2},
        {file, {MsgResult::No}, 1},
        {file, {MsgResult::Cancel}, 1},
    };
    // All cases share one folder and one file, so a case that deleted something would also upset
    // those after it.
    for (const Case &c : cases) {
        listRows({c.path});
        ScriptedAnswers answers(c.script);
        DeleteSelectedEntry(*w, w->Menu_loeschen);
        EXPECT_TRUE(QFileInfo::exists(c.path));
        EXPECT_EQ(listedPaths(), QStringList {c.path});
        EXPECT_EQ(answers.asked().size(), c.questions);
    }
    EXPECT_TRUE(QFile::exists(folder + "/x.txt"));
}

// The line break after the question is added even when the path cannot be filled in, and Yes still
// deletes the file.
TEST_F(DeleteWindow, FileQuestionWithoutPlaceholderIsShownAsItIs)
{
    w->Text.set(22, QStringLiteral("Really delete?"));
    const QString file = tree.file("f.txt");
    listRows({file});
    ScriptedAnswers answers({MsgResult::Yes});
    DeleteSelectedEntry(*w, w->Menu_loeschen);
    EXPECT_EQ(answers.texts(), QStringList {"Really delete?\n"});
    EXPECT_FALSE(QFile::exists(file));
}

TEST_F(DeleteWindow, LastRowDeletedLeavesNoSelection)
{
    const QString first = tree.file("a.txt");
    const QString last = tree.file("b.txt");
    listRows({first, last}, 1);
    ScriptedAnswers answers({MsgResult::Yes});
    DeleteSelectedEntry(*w, w->Menu_loeschen);
    EXPECT_FALSE(QFile::exists(last));
    EXPECT_EQ(listedPaths(), QStringList {first});
    // No row follows the deleted one, and the selection is cleared rather than moved up to a.txt.
    EXPECT_EQ(w->NEWMULTICOLUMNLIST->itemIndex(), -1);
}

TEST_F(DeleteWindow, ReadOnlyFileIsRefusedWithItsRowKept)
{
    const QString file = tree.file("ro.txt", "r");
    // On Unix a file's own mode does not prevent its removal, so there the refusal has to come
    // from the command itself. The whole-list delete behaves differently and removes such a file,
    // see DeleteAllAsksTwiceAndDeletesEveryRowItCan.
    QFile::setPermissions(file, QFile::ReadOwner);
    listRows({file});
    ScriptedAnswers answers({MsgResult::Yes, MsgResult::Ok});
    DeleteSelectedEntry(*w, w->Menu_loeschen);
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_FALSE(w->DeleteDone);
    EXPECT_EQ(listedPaths(), QStringList {file});
    EXPECT_EQ(w->NEWMULTICOLUMNLIST->itemIndex(), 0);
    ASSERT_EQ(answers.asked().size(), 2);
    EXPECT_EQ(answers.texts().at(1), "Fehler beim Löschen der Datei " + file);
    EXPECT_EQ(answers.asked().at(1).kind, platform::MsgKind::Error);
}

TEST_F(DeleteWindow, UndeletableFileInAFolderKeepsTheRowWithAnError)
{
    const QString folder = tree.dir("A");
    tree.file("A/gone.txt");
    const QString stuck = tree.file("A/B/stuck.txt");
    // Has to be in place before the command runs and stay until the checks are done. Where the
    // system offers no way to do this, the test is skipped, not failed.
    Undeletable hold(stuck);
    if (!hold.ok())
        GTEST_SKIP() << "cannot make a file undeletable here";
    listRows({folder});
    ScriptedAnswers answers({MsgResult::Yes, MsgResult::Yes, MsgResult::Ok});
    DeleteSelectedEntry(*w, w->Menu_loeschen);

    EXPECT_FALSE(QFile::exists(folder + "/gone.txt"));
    EXPECT_TRUE(QFile::exists(stuck));
    EXPECT_FALSE(w->DeleteDone);
    EXPECT_EQ(listedPaths(), QStringList {folder});
    ASSERT_EQ(answers.asked().size(), 3);
    EXPECT_EQ(answers.texts().at(2), "Fehler beim Löschen des Verzeichnisses " + folder);
    // A failure does not end the run: gone.txt is deleted and counted, but B still holds stuck.txt
    // and A still holds B, so no folder goes. One file takes the singular text 77, zero folders
    // the plural text 74.
    EXPECT_EQ(w->Label_gefunden->text(), "1 Datei und 0 Verzeichnisse gelöscht.");
}

TEST_F(DeleteWindow, LinkToAFolderGoesAsAFileAndItsTargetStays)
{
    const QString outside = tree.file("outside/keep.txt", "keep");
    const QString link = tree.path("link");
    QFile::link(tree.path("outside"), link);
    listRows({link});
    ScriptedAnswers answers({MsgResult::Yes});
    DeleteSelectedEntry(*w, w->Menu_loeschen);
    // Asks about the link itself, since exists() follows a link and would also be false for one
    // left behind without its target.
    EXPECT_FALSE(QFileInfo(link).isSymLink());
    EXPECT_TRUE(QFile::exists(outside));
    ASSERT_EQ(answers.asked().size(), 1);
    EXPECT_TRUE(answers.texts().at(0).startsWith("Datei : "));
}

TEST_F(DeleteWindow, StopRequestKeepsTheFolderAndSaysSo)
{
    const QString folder = tree.file("A/x.txt").section('/', 0, -2);
    listRows({folder});
    // With the confirmation off no question comes up, so an empty script is enough. Abort is
    // already set when the command starts, and it must then delete nothing and show text 73.
    w->ConfirmDelete = false;
    w->Abort = true;
    ScriptedAnswers answers;
    DeleteSelectedEntry(*w, w->Menu_alleLoeschen);
    EXPECT_TRUE(QFile::exists(folder + "/x.txt"));
    EXPECT_FALSE(w->DeleteDone);
    EXPECT_EQ(w->Label_Msg->text(), "Löschvorgang abgebrochen.");
    EXPECT_EQ(listedPaths(), QStringList {folder});
    EXPECT_TRUE(answers.asked().isEmpty());
}

TEST_F(DeleteWindow, DeleteAllAsksTwiceAndDeletesEveryRowItCan)
{
    const QString folder = tree.dir("A");
    const QString inside = tree.file("A/x.txt");
    const QString ro = tree.file("ro.txt", "r");
    QFile::setPermissions(ro, QFile::ReadOwner);
    const QString missing = tree.path("missing.txt");
    // The order matters: deleting the folder takes x.txt with it, so the second row names a file
    // that is already gone. It fails like missing.txt does, and both rows stay, each with an error
    // box answered by Ok.
    listRows({folder, inside, ro, missing});
    ScriptedAnswers answers({MsgResult::Yes, MsgResult::Yes, MsgResult::Ok, MsgResult::Ok});
    w->Menu_alle_loeschen_OnClick();

    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_FALSE(QFile::exists(ro));
    EXPECT_EQ(listedPaths(), (QStringList {inside, missing}));
    EXPECT_EQ(answers.asked().size(), 4); // two questions, an error box per kept row
    EXPECT_TRUE(w->Label_gefunden->text().startsWith("Vorgang beendet."));
    // Must be on after the run, or the next single delete would go ahead without its questions.
    EXPECT_TRUE(w->ConfirmDelete);
    EXPECT_TRUE(w->Button_suchen->isEnabled());
    EXPECT_FALSE(w->Button_abbrechen->isEnabled());
}

TEST_F(DeleteWindow, DeleteAllKeepsTheListOutOfTheUsersHandsWhileItRuns)
{
    const QString kept = tree.path("missing.txt");
    listRows({kept});
    QList<bool> enabledWhenAsked;
    // ScriptedAnswers gives answers only, but here the state of the list is needed at the moment
    // each box appears. A box offering Yes counts as a question and gets Yes, any other gets Ok.
    platform::setMessageBoxAnswerer([&](const platform::MessageBoxRequest &r) {
        enabledWhenAsked << w->NEWMULTICOLUMNLIST->isEnabled();
        return r.buttons & platform::MsgYes ? MsgResult::Yes : MsgResult::Ok;
    });
    w->Menu_alle_loeschen_OnClick();
    // The answerer refers to a local variable of this test and must not outlive it.
    platform::setMessageBoxAnswerer({});
    // Two questions before the run, the error box for the kept row during it.
    EXPECT_EQ(enabledWhenAsked, (QList<bool> {true, true, false}));
    EXPECT_TRUE(w->NEWMULTICOLUMNLIST->isEnabled());
}

TEST_F(DeleteWindow, DeleteAllStopsAtAnyAnswerButYes)
{
    const QString file = tree.file("a.txt");
    // Each script ends with the answer that stops the command, so the number of boxes must equal
    // its length: one for No, two for Yes and Cancel.
    for (const QList<MsgResult> &script :
        {QList<MsgResult> {MsgResult::No}, QList<MsgResult> {MsgResult::Yes, MsgResult::Cancel}}) {
        listRows({file});
        ScriptedAnswers answers(script);
        w->Menu_alle_loeschen_OnClick();
        EXPECT_TRUE(QFile::exists(file));
        EXPECT_EQ(answers.asked().size(), script.size());
    }
    // With no rows there is nothing to ask about, and the command must return without a box.
    listRows({});
    ScriptedAnswers none;
    w->Menu_alle_loeschen_OnClick();
    EXPECT_TRUE(none.asked().isEmpty());
}

TEST_F(DeleteWindow, NothingHappensWhileBusy)
{
    const QString file = tree.file("a.txt");
    listRows({file});
    // All three commands must return at once. This fixture does not call CreateForms, so the wipe
    // has to stop before it reaches its dialog.
    w->Idle = false;
    ScriptedAnswers answers({MsgResult::Yes, MsgResult::Yes});
    w->Menu_loeschen_OnClick(w->Menu_loeschen);
    w->Menu_alle_loeschen_OnClick();
    w->Menu_Vernichten_OnClick();
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_TRUE(answers.asked().isEmpty());
}

TEST(DialogLoeschen, ShowsTheQuestionAndAnswersWithItsButtons)
{
    TDialog_Loeschen dialog;
    EXPECT_EQ(dialog.windowTitle(), "Löschen");
    EXPECT_EQ(dialog.size(), QSize(334, 152));
    // The top edge works out at 152 - 42 - 97 = 13, so the label ends at 110, which is 42 above
    // the bottom of the dialog.
    EXPECT_EQ(dialog.Label_Frage->geometry(), QRect(10, 152 - 42 - 97, 315, 97));
    EXPECT_TRUE(dialog.Label_Frage->wordWrap());
    EXPECT_TRUE(dialog.Label_Frage->font().bold());
    // Set before show(), after which the label is expected to carry it. The dialog is then shown a
    // second time to check that a new answer replaces the old result.
    dialog.Question = QStringLiteral("Datei : /x wirklich unwiderruflich vernichten ?");
    dialog.show();
    EXPECT_EQ(dialog.Label_Frage->text(), dialog.Question);
    dialog.Button_ok->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    dialog.show();
    dialog.Button_abbrechen->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

namespace {

// The wipe command needs its dialog.
class WipeWindow : public DeleteWindow {
protected:
    // The base part comes first because it creates the window that the texts and MainForm need,
    // and MainForm is set before the forms are created. It only borrows the pointer; the fixture
    // keeps ownership.
    void SetUp() override
    {
        DeleteWindow::SetUp();
        w->Text.set(27, QStringLiteral("Datei : %swirklich unwiderruflich vernichten ?"));
        w->Text.set(59, QStringLiteral("abbrechen"));
        MainForm = w.get();
        CreateForms();
    }
    // Runs before the fixture's members are destroyed, so the forms go while the window still
    // exists, and MainForm is not left pointing to a deleted window.
    void TearDown() override
    {
        DestroyForms();
        MainForm = nullptr;
    }

    // Answers the dialog as soon as it opens and keeps the question it showed.
    void answerDialog(bool ok)
    {
        // Call this before the command: the timer fires once an event loop runs, which is the
        // dialog's own while the command waits in it. The flag is captured by value because this
        // function has returned by then.
        QTimer::singleShot(0, [this, ok] {
            shownQuestion = Dialog_Loeschen->Label_Frage->text();
            if (ok)
                Dialog_Loeschen->Button_ok->click();
            else
                Dialog_Loeschen->Button_abbrechen->click();
        });
    }

    QString shownQuestion;
};

// A file that cannot be opened yields a marker text, so it is not mistaken for an empty one.
QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace

TEST_F(WipeWindow, OkOverwritesTheFileAndKeepsItsRow)
{
    const QByteArray original(5000, 'A');
    const QString file = tree.file("secret.txt", original);
    listRows({file});
    ScriptedAnswers answers;
    answerDialog(true);
    w->Menu_Vernichten_OnClick();

    EXPECT_EQ(shownQuestion, "Datei : \n\n" + file + "\n\nwirklich unwiderruflich vernichten ?");
    EXPECT_EQ(Dialog_Loeschen->windowTitle(), w->Menu_vernichten->text());
    EXPECT_EQ(Dialog_Loeschen->Button_abbrechen->text(), "abbrechen");
    const QByteArray now = contents(file);
    // The length must stay at 5000 bytes while the content changes; which bytes replace the old
    // ones is left open.
    EXPECT_EQ(now.size(), original.size());
    EXPECT_NE(now, original);
    EXPECT_EQ(listedPaths(), QStringList {file});
    EXPECT_TRUE(answers.asked().isEmpty());
}

TEST_F(WipeWindow, CancelLeavesTheFileAndATextWithoutPlaceholderLeavesOutThePath)
{
    w->Text.set(27, QStringLiteral("Wipe it?"));
    const QString file = tree.file("keep.txt", "keep");
    listRows({file});
    ScriptedAnswers answers;
    answerDialog(false);
    w->Menu_Vernichten_OnClick();
    EXPECT_EQ(shownQuestion, "Wipe it?");
    EXPECT_EQ(contents(file), "keep");
    EXPECT_TRUE(answers.asked().isEmpty());
}

TEST_F(WipeWindow, AFileThatCannotBeOpenedIsReportedAndStaysUnchanged)
{
    const QString file = tree.file("ro.txt", "read only");
    // Reading stays allowed, so contents() can still show that the text is unchanged after the
    // failed wipe.
    QFile::setPermissions(file, QFile::ReadOwner);
    listRows({file});
    ScriptedAnswers answers({MsgResult::Ok});
    answerDialog(true);
    w->Menu_Vernichten_OnClick();
    EXPECT_EQ(contents(file), "read only");
    ASSERT_EQ(answers.asked().size(), 1);
    EXPECT_EQ(answers.asked().at(0).kind, platform::MsgKind::Error);
    EXPECT_TRUE(answers.texts().at(0).startsWith(file));
}

TEST_F(WipeWindow, ItemStaysDisabledAfterASelectionAndALanguageChange)
{
    EXPECT_FALSE(w->Menu_vernichten->isEnabled());
    listRows({tree.file("a.txt")});
    ASSERT_TRUE(w->CheckSelection());
    // Shows that the selection did enable the other commands, so the wipe item is off by itself
    // and not for lack of a selected row. A disabled action does not trigger, which is why the
    // wipe tests call the handler directly.
    EXPECT_TRUE(w->Menu_loeschen->isEnabled());
    EXPECT_FALSE(w->Menu_vernichten->isEnabled());
    w->ProgramDir = tree.root();
    w->ApplyLanguage(QStringLiteral("EN"));
    w->PopupOnPopup();
    EXPECT_FALSE(w->Menu_vernichten->isEnabled());
}
