#include "actions/gui/DeleteActions.h"

#include "actions/gui/CopyEngine.h"
#include "actions/gui/Dialog_speichern.h"
#include "app/Forms.h"
#include "app/Kestrune.h"
#include "platform/IniFile.h"
#include "search/SearchTexts.h"
#include "search/gui/QZMultiColumnList.h"
#include "support/ScriptedAnswers.h"
#include "support/TempTree.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTabWidget>
#include <QTimer>

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include <memory>

using platform::MsgResult;

namespace {

QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

class CopyAllWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        TKestrune::setProfilePathForTests(tree.path("QZ_VX.INI"));
        w = std::make_unique<TKestrune>();
        MainForm = w.get();
        CreateForms();
        const struct {
            int index;
            const char *text;
        } texts[] = {
            {6, "bitte warten"},
            {15, "Dateien erfolgreich kopiert."},
            {16, "Dateien werden kopiert"},
            {17, "Bereits existierende Datei(en) überschreiben ?"},
            {31, "alle Dateien kopieren"},
            {59, "abbrechen"},
            {62, "nach"},
            {69, "Vorgang abgebrochen."},
            {71, "Alle Dateien wirklich nach %s kopieren ?"},
            {72, "Liste bereinigen ?"},
            {80, "alle Dateien verschieben"},
            {81, "Alle Dateien wirklich nach %s verschieben ?"},
        };
        for (const auto &t : texts)
            w->Text.set(t.index, QString::fromUtf8(t.text));
        w->Err.set(16, QStringLiteral("Vorsicht: identische Dateien"));
        w->Titel.set(2, QStringLiteral("Kopieren"));
        w->Titel.set(4, QStringLiteral("verschieben"));
        target = tree.dir("target");
        w->DefaultTargetDir = target;
    }
    void TearDown() override
    {
        setCopyCallForTests({});
        DestroyForms();
        MainForm = nullptr;
    }

    void listRows(const QStringList &paths)
    {
        w->NEWMULTICOLUMNLIST->clear();
        for (const QString &p : paths)
            w->NEWMULTICOLUMNLIST->addItem(p + QStringLiteral("| | | | "), p);
        w->NEWMULTICOLUMNLIST->setItemIndex(0);
    }

    // The target dialog answers OK (or Cancel) with the chosen folder as soon as it opens.
    void answerDialog(bool ok)
    {
        QTimer::singleShot(0, [this, ok] {
            Dialog_speichern->LastDir = target;
            if (ok)
                Dialog_speichern->accept();
            else
                Dialog_speichern->reject();
        });
    }

    TempTree tree;
    std::unique_ptr<TKestrune> w;
    QString target;
};

} // namespace

TEST_F(CopyAllWindow, TwoFilesOfOneNameAndAFolder)
{
    const QString first = tree.file("one/same.txt", "first");
    const QString second = tree.file("two/same.txt", "second");
    tree.file("F/in.txt", "in");
    listRows({first, second, tree.path("F")});
    ScriptedAnswers answers({MsgResult::Yes});
    answerDialog(true);
    w->Menu_alle_kopieren_OnClick();

    EXPECT_EQ(contents(target + "/same.txt"), "first");
    EXPECT_EQ(contents(target + "/F/in.txt"), "in");
    EXPECT_TRUE(w->Label_gefunden->text().startsWith("3  Dateien erfolgreich kopiert."));
    ASSERT_EQ(answers.asked().size(), 1);
    EXPECT_EQ(answers.texts().at(0), " Alle Dateien wirklich nach \n " + target + "\n kopieren ?\n");
    EXPECT_EQ(w->ProgramIniFile()->readString("Def", "Vorgabe_ZielDirectory"), target);
    EXPECT_TRUE(Dialog_speichern->AllFiles);
    EXPECT_TRUE(Dialog_speichern->Box_von->isVisibleTo(Dialog_speichern));
    EXPECT_EQ(Dialog_speichern->windowTitle(), "Kopieren");
    EXPECT_EQ(Dialog_speichern->Box_nach->title(), " nach ");
    EXPECT_EQ(w->NEWMULTICOLUMNLIST->count(), 3);
}

TEST_F(CopyAllWindow, OverwriteQuestionDecidesForTheExistingTargets)
{
    for (MsgResult answer : {MsgResult::No, MsgResult::Yes, MsgResult::Cancel}) {
        const QString a = tree.file("src/a.txt", "new a");
        const QString b = tree.file("src/b.txt", "new b");
        tree.file("target/a.txt", "old a");
        QFile::remove(target + "/b.txt");
        listRows({a, b});
        ScriptedAnswers answers({MsgResult::Yes, answer});
        answerDialog(true);
        w->Menu_alle_kopieren_OnClick();

        ASSERT_EQ(answers.asked().size(), 2);
        EXPECT_EQ(answers.texts().at(1), "Bereits existierende Datei(en) überschreiben ?");
        EXPECT_EQ(contents(target + "/a.txt"), answer == MsgResult::Yes ? "new a" : "old a");
        EXPECT_EQ(QFile::exists(target + "/b.txt"), answer != MsgResult::Cancel);
    }
}

TEST_F(CopyAllWindow, NestedRowsAreCleanedUpOnYes)
{
    const QString folder = tree.dir("A");
    const QString inside = tree.file("A/x.txt", "x");
    tree.file("A/y.txt", "y");
    listRows({folder, inside});
    ScriptedAnswers answers({MsgResult::Yes, MsgResult::Yes});
    answerDialog(true);
    w->Menu_alle_kopieren_OnClick();

    EXPECT_EQ(answers.texts().at(0), "Vorsicht: identische Dateien\nListe bereinigen ?\n ");
    EXPECT_EQ(w->NEWMULTICOLUMNLIST->count(), 1);
    EXPECT_EQ(w->Label_Anz->text(), "1");
    EXPECT_EQ(contents(target + "/x.txt"), "x");
    EXPECT_FALSE(QFile::exists(target + "/y.txt"));
}

TEST_F(CopyAllWindow, TheCleanUpAndTheCopyKeepEachRowWithItsOwnPath)
{
    // Names that a path read up to the first "|" would take for their folder.
    tree.file("Documents/inner.txt", "inner");
    const QString decoy = tree.file("Documents|x", "decoy");
    const QString folder = tree.dir("A");
    const QString inside = tree.file("A/in|x.txt", "in");
    const QStringList paths = {folder, tree.path("Documents"), decoy, inside};
    w->NEWMULTICOLUMNLIST->clear();
    for (const QString &p : paths)
        w->NEWMULTICOLUMNLIST->addItem(search::ShortResultRow(p), p);
    ScriptedAnswers answers({MsgResult::Yes, MsgResult::Yes});
    answerDialog(true);
    w->Menu_alle_kopieren_OnClick();

    ASSERT_EQ(answers.asked().size(), 2);
    EXPECT_EQ(w->NEWMULTICOLUMNLIST->itemPaths(), paths.mid(1));
    for (int i = 0; i < w->NEWMULTICOLUMNLIST->count(); ++i)
        EXPECT_EQ(w->NEWMULTICOLUMNLIST->item(i), search::ShortResultRow(paths.at(i + 1)));
    EXPECT_EQ(contents(target + "/Documents/inner.txt"), "inner");
    EXPECT_EQ(contents(target + "/Documents|x"), "decoy");
    EXPECT_EQ(contents(target + "/in|x.txt"), "in");
    EXPECT_FALSE(QFile::exists(target + "/A"));
    EXPECT_EQ(contents(decoy), "decoy");
}

TEST_F(CopyAllWindow, CancelAtTheNestedQuestionOrTheDialogCopiesNothing)
{
    const QString folder = tree.dir("A");
    const QString inside = tree.file("A/x.txt", "x");
    listRows({folder, inside});
    {
        ScriptedAnswers answers({MsgResult::Cancel});
        w->Menu_alle_kopieren_OnClick();
        EXPECT_EQ(answers.asked().size(), 1);
    }
    {
        ScriptedAnswers answers({MsgResult::No});
        answerDialog(false);
        w->Menu_alle_kopieren_OnClick();
        EXPECT_EQ(answers.asked().size(), 1);
    }
    EXPECT_TRUE(QDir(target).isEmpty());
    EXPECT_EQ(w->NEWMULTICOLUMNLIST->count(), 2);
}

TEST_F(CopyAllWindow, MoveAllMovesFilesKeepsFoldersAndAppendsThePlaceholder)
{
    w->Text.set(81, QStringLiteral("Move everything?"));
    const QString file = tree.file("src/m.txt", "m");
    tree.file("src/F/G/H/I/deep.txt", "d");
    listRows({file, tree.path("src/F")});
    ScriptedAnswers answers({MsgResult::Yes});
    answerDialog(true);
    w->Menu_alle_verschieben_OnClick();

    EXPECT_FALSE(w->MoveMode);
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_EQ(contents(target + "/m.txt"), "m");
    EXPECT_EQ(contents(target + "/F/G/H/I/deep.txt"), "d");
    EXPECT_FALSE(QFile::exists(tree.path("src/F/G/H/I/deep.txt")));
    EXPECT_TRUE(QDir(tree.path("src/F/G/H/I")).exists());
    EXPECT_EQ(w->Text[81], "Move everything? %s");
    ASSERT_EQ(answers.asked().size(), 1);
    EXPECT_EQ(answers.texts().at(0), " Move everything? \n " + target + "\n\n");
    EXPECT_EQ(Dialog_speichern->windowTitle(), "verschieben");
}

TEST_F(CopyAllWindow, EmptyListOrBusyWindowDoesNothing)
{
    ScriptedAnswers answers;
    listRows({});
    w->Menu_alle_kopieren_OnClick();
    w->Menu_alle_verschieben_OnClick();
    listRows({tree.file("a.txt")});
    w->Idle = false;
    w->Menu_alle_kopieren_OnClick();
    w->Menu_alle_verschieben_OnClick();
    EXPECT_TRUE(answers.asked().isEmpty());
    EXPECT_TRUE(QDir(target).isEmpty());
}

// Holds the first file copy in progress until the stop button is pressed,
// which it presses once that copy has started; remembers the status line at
// that moment.
class StopDuringFirstCopy {
public:
    explicit StopDuringFirstCopy(TKestrune &w)
    {
        setCopyCallForTests(
            [this](const QString &from, const QString &to, unsigned option, const std::atomic<bool> *cancel) {
                ++calls;
                while (!m_release && !cancel->load())
                    std::this_thread::yield();
                return platform::DosCopy(from, to, option, cancel);
            });
        QObject::connect(&m_timer, &QTimer::timeout, [this, &w] {
            if (calls == 0)
                return;
            m_timer.stop();
            w.Button_abbrechen_OnClick();
            statusAtStop = w.Label_Msg->text();
            m_release = true;
        });
        m_timer.start(1);
    }

    std::atomic<int> calls {0};
    QString statusAtStop;

private:
    std::atomic<bool> m_release {false};
    QTimer m_timer;
};

TEST_F(CopyAllWindow, StopDuringAMoveKeepsWhatWasNotCopiedAndTheNewSearchShowsTheResult)
{
    const QString moved = tree.file("src/F/f1.txt", "f1");
    const QString later = tree.file("src/later.txt", "later");
    listRows({tree.path("src/F"), later});
    // The first file copy stays in progress until the stop button was pressed.
    StopDuringFirstCopy stop(*w);
    // The new search afterwards: every text file below the tree.
    w->TabbedNotebook_Laufwerk->setCurrentIndex(0);
    w->Label_Pfad->setText(tree.root());
    w->Edit_Filter->setText("*.txt");
    w->CB_inSubDirs->setChecked(true);
    ScriptedAnswers answers({MsgResult::Yes});
    answerDialog(true);
    w->Menu_alle_verschieben_OnClick();

    EXPECT_EQ(stop.calls, 1);
    EXPECT_EQ(contents(target + "/F/f1.txt"), "f1");
    EXPECT_FALSE(QFile::exists(moved));
    EXPECT_EQ(contents(later), "later");
    EXPECT_FALSE(QFile::exists(target + "/later.txt"));
    EXPECT_FALSE(w->MoveMode);
    QStringList listed;
    for (int i = 0; i < w->NEWMULTICOLUMNLIST->count(); ++i)
        listed << w->NEWMULTICOLUMNLIST->itemPath(i);
    listed.sort();
    EXPECT_EQ(listed, (QStringList {later, target + "/F/f1.txt"}));
}

TEST_F(CopyAllWindow, StopDuringACopyShowsTheAbortTexts)
{
    tree.file("src/F/f1.txt", "f1");
    const QString later = tree.file("src/later.txt", "later");
    listRows({tree.path("src/F"), later});
    StopDuringFirstCopy stop(*w);
    ScriptedAnswers answers({MsgResult::Yes});
    answerDialog(true);
    w->Menu_alle_kopieren_OnClick();

    EXPECT_EQ(stop.statusAtStop, "Vorgang abgebrochen.   bitte warten...");
    EXPECT_EQ(w->Label_Msg->text(), "Vorgang abgebrochen.");
    EXPECT_TRUE(w->Label_gefunden->text().startsWith(
        "2\n" + tree.path("src/F/f1.txt") + "\n2  Dateien erfolgreich kopiert."))
        << w->Label_gefunden->text().toStdString();
    EXPECT_TRUE(CopyAbort);
    EXPECT_TRUE(w->Idle);
    EXPECT_EQ(w->Gauge->value(), w->Gauge->maximum());
}
