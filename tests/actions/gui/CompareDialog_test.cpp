/*
 * Drives the compare dialog through its own widgets and checks what its two memos, labels and
 * buttons show afterwards. A comparison runs inside the click on the start button and waits there
 * at a difference, so the clicks that answer such a pause come from a timer in PauseScript, which
 * has to exist before the start. ScriptedAnswers stands in for the user at message boxes and
 * records what was asked. Tests that open the dialog through the window queue their input first,
 * because the opening call returns when the dialog has closed.
 */
#include "actions/gui/CompareAndPack.h"
#include "actions/gui/Dialog_Datei_vergleichen.h"

#include "CompareWindow.h"
#include "platform/Geometry.h"
#include "platform/NamedFiles.h"
#include "platform/Names.h"
#include "search/gui/QZMultiColumnList.h"
#include "support/DeepTree.h"
#include "support/NativeFiles.h"
#include "support/NonRegularEntries.h"
#include "support/ScriptedAnswers.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <climits>
#include <functional>

#include <gtest/gtest.h>

using platform::MsgResult;

// Stands in the global namespace, where QString is declared, because GoogleTest finds PrintTo by
// argument-dependent lookup. Inside the unnamed namespace it would not be found, and failed
// comparisons would not print the text in this readable form.
void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

using Step = std::function<void(TDialog_Datei_vergleichen &)>;

// Plays the user at each pause: one step per pass of the wait; when the
// script is used up, stops the comparison so that no test waits for ever.
class PauseScript {
public:
    // The dialog is held by reference and must outlive the script.
    PauseScript(TDialog_Datei_vergleichen &d, QList<Step> steps)
        : m_dialog(d)
        , m_steps(std::move(steps))
    {
        // An interval of 0 fires on each pass of the event loop, so a step is played as soon as
        // the waiting comparison processes events. The connection has the timer as its sender and
        // ends with it, so the captured this is not used after the script is gone.
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { play(); });
        m_timer.start();
    }
    // True as soon as the last step has been taken, even while that step still runs. A further
    // pause, ended by Button4, leaves it true as well, so the tests also look at the memos to see
    // how the comparison ended.
    bool usedUp() const { return m_steps.isEmpty(); }

private:
    void play()
    {
        // A tick outside a pause leaves the script untouched; otherwise a step could be spent
        // before there is a difference to act on.
        if (!m_dialog.waitingAtDifference())
            return;
        // takeFirst removes the step before it is called, so a tick that arrives while the step is
        // still running gets the next one and not the same one again.
        if (m_steps.isEmpty())
            m_dialog.Button4->click();
        else
            m_steps.takeFirst()(m_dialog);
    }

    TDialog_Datei_vergleichen &m_dialog;
    QList<Step> m_steps;
    QTimer m_timer;
};

QByteArray numberedLines(int from, int to)
{
    QByteArray out;
    for (int i = from; i <= to; ++i)
        out += "line " + QByteArray::number(i) + "\r\n";
    return out;
}

// The wording is that of texts 44, 50 and 51 as CompareWindow sets them, framed by asterisks, so a
// change to that table has to be followed here.
const QString kNotIdentical = "*** Dateien sind NICHT identisch ***";
const QString kAllCompared = "*** alle Zeilen verglichen ***";
const QString kNoMore = "*** keine weiteren Unterschiede gefunden. ***";

class CompareDialogTest : public ::testing::Test {
protected:
    // Goes through the global pointer, so it needs the dialog that setting up m has created.
    TDialog_Datei_vergleichen &dialog() { return *Dialog_Datei_vergleichen; }

    // Sets both files and presses start, as the user does in the dialog.
    void start(const QByteArray &bytes1, const QByteArray &bytes2)
    {
        dialog().File1 = m.tree().file("eins.txt", bytes1);
        dialog().Edit_Datei->setText(m.tree().file("zwei.txt", bytes2));
        dialog().Button_start->click();
    }

    CompareWindow m;
};

} // namespace

TEST(CompareMemo, ShowsEveryLineItTook)
{
    // Blank lines at the start, in a row and at the end are what an append could lose if it took
    // an empty memo for one without lines. {"", "", "c", ""} has to give "\n\nc\n".
    const QStringList cases[] = {
        {"a"},
        {"", "b"},
        {"", "", "c", ""},
        {"x", "", "y"},
    };
    tCompareMemo memo;
    for (const QStringList &lines : cases) {
        memo.RemoveAll();
        for (const QString &line : lines)
            memo.AddString(line);
        EXPECT_EQ(memo.toPlainText(), lines.join('\n')) << lines.join('|').toStdString();
        EXPECT_EQ(memo.Lines(), lines);
    }
}

TEST_F(CompareDialogTest, ControlsStandWhereTheFormPlacesThem)
{
    // The bottom column is counted from the lower edge of the direct parent, whereas Qt counts y
    // from the top. PmBottom converts with the parent's height, so a control inside a group box is
    // measured against that box and not against the dialog.
    const struct {
        const char *name;
        const char *caption;
        int left;
        int bottom;
        int width; // 0: not fixed by the form
        bool visible;
    } controls[] = {
        {"Button_start", "start", 8, 340, 0, true},
        {"Memo1", "", 8, 46, 255, true},
        {"Memo2", "", 269, 47, 255, true},
        {"Button_zurueck", "zurück", 8, 5, 0, true},
        {"Label_Info1", "xxx", 99, 9, 423, false},
        {"GroupBox1", " vergleiche Datei 1 ", 8, 440, 516, true},
        {"Label_info", "", 10, 13, 498, true},
        {"GroupBox2", " mit Datei 2 ", 8, 375, 516, true},
        {"Edit_Datei", "", 8, 13, 500, true},
        {"Label_Datei1", "Datei 1 :", 8, 304, 200, true},
        {"Label_Datei2", "Datei 2 :", 270, 305, 200, true},
        {"GroupBox", " Zeile nicht identisch ", 533, 49, 212, false},
        {"Button5", "Vergleich normal weiter", 5, 191, 200, true},
        {"Button2", "eine Zeile weiter", 5, 133, 200, true},
        {"Button6", "Datei 1 : eine Zeile weiter", 5, 101, 200, true},
        {"Button3", "Datei 2 : eine Zeile weiter", 5, 68, 200, true},
        {"Button4", "Abbruch", 5, 15, 200, true},
    };
    // A dialog of its own, not the shared one, so the captions are those of the form before any
    // caller has filled them in, such as "xxx" in Label_Info1.
    TDialog_Datei_vergleichen fresh;
    EXPECT_EQ(fresh.windowTitle(), "vergleichen");
    EXPECT_EQ(fresh.width(), TDialog_Datei_vergleichen::kNarrowWidth);
    EXPECT_EQ(fresh.height(), 508);
    for (const auto &c : controls) {
        auto *w = fresh.findChild<QWidget *>(c.name);
        ASSERT_NE(w, nullptr) << c.name;
        const QRect r = w->geometry();
        EXPECT_EQ(r.x(), c.left) << c.name;
        EXPECT_EQ(platform::PmBottom(w->parentWidget()->height(), r), c.bottom) << c.name;
        if (c.width) {
            EXPECT_EQ(r.width(), c.width) << c.name;
        }
        // The dialog is never shown here, so isVisible would be false for all its controls.
        // isHidden tells which ones were hidden explicitly.
        EXPECT_EQ(!w->isHidden(), c.visible) << c.name;
        // Memos and the entry field match none of the casts and keep an empty caption, which is
        // why their rows carry "".
        QString caption;
        if (auto *b = qobject_cast<QPushButton *>(w))
            caption = b->text();
        else if (auto *l = qobject_cast<QLabel *>(w))
            caption = l->text();
        else if (auto *g = qobject_cast<QGroupBox *>(w))
            caption = g->title();
        EXPECT_EQ(caption, QString::fromUtf8(c.caption)) << c.name;
    }
    EXPECT_EQ(fresh.Label_Info1->font().bold(), true);
    EXPECT_TRUE(fresh.Label_info->wordWrap());
    EXPECT_EQ(fresh.Memo1->lineWrapMode(), QPlainTextEdit::NoWrap);
}

TEST_F(CompareDialogTest, IdenticalFilesAreReportedInMemo1Only)
{
    ScriptedAnswers answers;
    start("a\r\nb\r\n", "a\r\nb\r\n");
    EXPECT_EQ(dialog().Memo1->Lines(), QStringList {"*** Dateien sind identisch ***"});
    EXPECT_TRUE(dialog().Memo2->Lines().isEmpty());
    EXPECT_TRUE(answers.asked().isEmpty());
}

TEST_F(CompareDialogTest, MissingFilesAndAnEmptyEntryField)
{
    ScriptedAnswers answers;
    dialog().File1 = m.tree().path("fehlt.txt");
    dialog().Edit_Datei->setText(m.tree().file("zwei.txt", "x"));
    dialog().Button_start->click();
    EXPECT_EQ(dialog().Memo1->Lines(), QStringList {"*** Datei nicht gefunden ***"});

    // A second start on the same dialog: the notice now belongs in Memo2, and Memo1 must have lost
    // the one from the first start.
    dialog().File1 = m.tree().file("eins.txt", "x");
    dialog().Edit_Datei->setText(m.tree().path("fehlt.txt"));
    dialog().Button_start->click();
    EXPECT_TRUE(dialog().Memo1->Lines().isEmpty());
    EXPECT_EQ(dialog().Memo2->Lines(), QStringList {"*** Datei nicht gefunden ***"});

    // An empty path ends like a missing second file, with the notice in Memo2 and no message box.
    dialog().Edit_Datei->clear();
    dialog().Button_start->click();
    EXPECT_EQ(dialog().Memo2->Lines(), QStringList {"*** Datei nicht gefunden ***"});
    EXPECT_TRUE(answers.asked().isEmpty());
    EXPECT_TRUE(dialog().Button_start->isEnabled());
}

TEST_F(CompareDialogTest, NoToTheQuestionKeepsTheNoticeAndComparesNothing)
{
    ScriptedAnswers answers({MsgResult::No});
    start("a", "b");
    ASSERT_EQ(answers.texts(), QStringList {"Dateien sind NICHT identisch !\n\nZeilenweise vergleichen ?"});
    EXPECT_EQ(answers.asked().first().kind, platform::MsgKind::Question);
    EXPECT_EQ(dialog().Memo1->Lines(), QStringList {kNotIdentical});
    EXPECT_EQ(dialog().Memo2->Lines(), QStringList {kNotIdentical});
    EXPECT_TRUE(dialog().Label_Info1->isHidden());
}

TEST_F(CompareDialogTest, FilesThatDifferOnlyInWhatShowsAlikeCompareToTheEnd)
{
    // Each pair differs in its bytes but gives no line that counts as different; surplus lines in
    // the second file do not pause the run either. The first pair is 7 bytes against 5. The
    // control byte literal is split in two because b is a hex digit and would otherwise be read as
    // part of the escape.
    struct Case {
        const char *what;
        QByteArray one;
        QByteArray two;
    } cases[] = {
        {"line ends", "a\r\nb\r\nc", "a\rb\rc"},
        {"LF against CR LF", "a\nb\nc\n", "a\r\nb\r\nc\r\n"},
        {"control bytes", "a\tb\r\n",
            "a\x01"
            "b\r\n"},
        {"a longer copy", "a\r\nb\r\n", "a\r\nb\r\nc\r\nd\r\n"},
        {"an empty file", "", "a\r\nb\r\n"},
    };
    for (const Case &c : cases) {
        ScriptedAnswers answers({MsgResult::Yes});
        // With no steps, a pause would be ended by Button4 and leave a stop notice in the memos,
        // so the expected closing lines also prove that the comparison never paused.
        PauseScript script(dialog(), {});
        start(c.one, c.two);
        const QStringList expected1 {
            kNotIdentical, "Datei-Grösse : " + QString::number(c.one.size()), "", "", kAllCompared, kNoMore};
        EXPECT_EQ(dialog().Memo1->Lines(), expected1) << c.what;
        EXPECT_EQ(dialog().Memo2->Lines().at(1), "Datei-Grösse : " + QString::number(c.two.size())) << c.what;
        EXPECT_EQ(dialog().Label_Info1->text(), "Vergleich beendet.") << c.what;
        EXPECT_FALSE(dialog().Label_Info1->isHidden()) << c.what;
        EXPECT_EQ(dialog().Label_Datei1->text(), "Datei 1 :  " + QString::number(c.one.size()) + " Bytes");
        EXPECT_EQ(dialog().width(), TDialog_Datei_vergleichen::kNarrowWidth) << c.what;
        EXPECT_TRUE(dialog().Button_start->isEnabled());
        EXPECT_TRUE(dialog().Button_zurueck->isEnabled());
    }
}

TEST_F(CompareDialogTest, ADifferenceAtLine2ShowsTheContextThenContinues)
{
    ScriptedAnswers answers({MsgResult::Yes});
    // Taken during the pause, because continuing clears the memos before start() returns.
    QStringList memo1AtPause;
    QStringList memo2AtPause;
    QString status;
    int width = 0;
    bool buttonsDisabled = false;
    PauseScript script(dialog(),
        {[&](TDialog_Datei_vergleichen &d) {
             memo1AtPause = d.Memo1->Lines();
             memo2AtPause = d.Memo2->Lines();
             status = d.Label_Info1->text();
             width = d.width();
             // The click on start is still running during the pause; a second start from here
             // would run inside the first.
             buttonsDisabled = !d.Button_start->isEnabled() && !d.Button_zurueck->isEnabled();
             EXPECT_EQ(d.GroupBox->title(), status);
             EXPECT_FALSE(d.GroupBox->isHidden());
         },
            [](TDialog_Datei_vergleichen &d) { d.Button5->click(); }});
    start("eins\r\nzwei\r\ndrei\r\n", "eins\r\nZWEI\r\ndrei\r\n");

    EXPECT_TRUE(script.usedUp());
    // The size is three lines of four letters plus CR LF, 3 * 6 = 18. Two of the blank lines also
    // appear in a run without a pause; the other three stand ahead of the numbered context, which
    // here has just one line before the difference.
    EXPECT_EQ(memo1AtPause,
        (QStringList {kNotIdentical, "Datei-Grösse : 18", "", "", "", "", "", "1:eins", "2:zwei"}));
    // mid(3) drops the notice, the size line and the first blank, which leaves four blanks and the
    // two numbered lines.
    EXPECT_EQ(memo2AtPause.mid(3), (QStringList {"", "", "", "", "1:eins", "2:ZWEI"}));
    EXPECT_EQ(status, "Zeile 2 nicht identisch");
    EXPECT_EQ(width, TDialog_Datei_vergleichen::kWideWidth);
    EXPECT_TRUE(buttonsDisabled);
    // Continue cleared the memos; the rest compared equal.
    EXPECT_EQ(dialog().Memo1->Lines(), (QStringList {"", kAllCompared, kNoMore}));
    EXPECT_EQ(dialog().width(), TDialog_Datei_vergleichen::kNarrowWidth);
}

TEST_F(CompareDialogTest, LfFilesDifferingInLine3StopAtLine3)
{
    ScriptedAnswers answers({MsgResult::Yes});
    QString status;
    QStringList memo1AtPause;
    PauseScript script(dialog(), {[&](TDialog_Datei_vergleichen &d) {
        status = d.Label_Info1->text();
        memo1AtPause = d.Memo1->Lines();
        d.Button5->click();
    }});
    start("eins\nzwei\ndrei\nvier\n", "eins\nzwei\nDREI\nvier\n");

    EXPECT_TRUE(script.usedUp());
    EXPECT_EQ(status, "Zeile 3 nicht identisch");
    // Counted from the end, so the check does not depend on how many heading and blank lines come
    // before the context.
    EXPECT_EQ(memo1AtPause.mid(memo1AtPause.size() - 3), (QStringList {"1:eins", "2:zwei", "3:drei"}));
    EXPECT_EQ(dialog().Memo1->Lines(), (QStringList {"", kAllCompared, kNoMore}));
}

TEST_F(CompareDialogTest, SteppingFile2OnAndStopping)
{
    ScriptedAnswers answers({MsgResult::Yes});
    const QByteArray one = numberedLines(1, 20);
    const QByteArray two = numberedLines(1, 9) + "neu A\r\nneu B\r\n" + numberedLines(10, 20);
    QStringList statuses;
    QStringList memo2;
    auto noteStatus = [&](TDialog_Datei_vergleichen &d) { statuses << d.Label_Info1->text(); };
    // noteStatus clicks nothing, so the dialog goes on waiting and the next tick plays the
    // following step. Each click is thus followed by a look at the status it led to.
    PauseScript script(dialog(),
        {noteStatus, [](auto &d) { d.Button3->click(); }, noteStatus, [](auto &d) { d.Button3->click(); },
            noteStatus,
            [&](auto &d) {
                memo2 = d.Memo2->Lines();
                d.Button4->click();
            }});
    start(one, two);

    // The status names one line number while both counters are equal and both numbers once they
    // have drifted apart. A match reached by stepping is reported too, and the dialog still waits
    // there.
    EXPECT_EQ(statuses,
        (QStringList {
            "Zeile 10 nicht identisch", "Zeile 10 und 11 nicht identisch", "Zeile 10 und 12 identisch"}));
    EXPECT_EQ(memo2.mid(memo2.size() - 3), (QStringList {"10:neu A", "11:neu B", "12:line 10"}));
    // The stop notice follows the same rule: counters 10 and 12 are both named, joined by "bzw".
    const QStringList end {"", "*** Abbruch nach 10 bzw 12 Zeilen ***"};
    EXPECT_EQ(dialog().Memo1->Lines(), end);
    EXPECT_EQ(dialog().Memo2->Lines(), end);
    EXPECT_EQ(dialog().width(), TDialog_Datei_vergleichen::kNarrowWidth);
    EXPECT_EQ(dialog().Label_Info1->text(), "Vergleich beendet.");
}

TEST_F(CompareDialogTest, AnOffsetSetUpByStepsHoldsAfterContinue)
{
    ScriptedAnswers answers({MsgResult::Yes});
    const QByteArray one = numberedLines(1, 5) + numberedLines(7, 12);
    const QByteArray two = numberedLines(1, 12);
    int pauses = 0;
    PauseScript script(dialog(),
        {[&](auto &d) {
             ++pauses;
             d.Button3->click(); // file 2 skips its line 6
         },
            [](auto &d) { d.Button5->click(); }});
    start(one, two);
    EXPECT_EQ(pauses, 1);
    EXPECT_TRUE(script.usedUp());
    EXPECT_EQ(dialog().Memo1->Lines(), (QStringList {"", kAllCompared, kNoMore}));
}

TEST_F(CompareDialogTest, StepBothAndStopWithEqualCounters)
{
    ScriptedAnswers answers({MsgResult::Yes});
    QString status;
    PauseScript script(dialog(),
        {[](auto &d) { d.Button2->click(); },
            [&](auto &d) {
                status = d.Label_Info1->text();
                d.Button4->click();
            }});
    start("a\r\nx\r\ny\r\nd\r\n", "a\r\nX\r\nY\r\nd\r\n");
    EXPECT_EQ(status, "Zeile 3 nicht identisch");
    EXPECT_EQ(dialog().Memo1->Lines(), (QStringList {"", "*** Abbruch nach 3 Zeilen ***"}));
}

TEST_F(CompareDialogTest, ClosingTheDialogWhilePausedEndsTheComparisonAsStop)
{
    ScriptedAnswers answers({MsgResult::Yes});
    PauseScript script(dialog(), {[](auto &d) { d.close(); }});
    const QString one = m.tree().file("eins.txt", "a\r\nb\r\n");
    const QString two = m.tree().file("zwei.txt", "a\r\nB\r\n");
    // ShowCompareDialog returns when the dialog has closed, so the input is queued beforehand and
    // runs in the dialog's own event loop. The path is set in there and not earlier because
    // opening empties the entry field.
    QTimer::singleShot(0, [&] {
        dialog().Edit_Datei->setText(two);
        dialog().Button_start->click();
    });
    ShowCompareDialog(m.window(), one);

    EXPECT_TRUE(dialog().isHidden());
    EXPECT_EQ(dialog().Memo1->Lines(), (QStringList {"", "*** Abbruch nach 2 Zeilen ***"}));
    EXPECT_TRUE(dialog().Button_start->isEnabled());
    EXPECT_TRUE(dialog().Button_zurueck->isEnabled());
}

TEST_F(CompareDialogTest, AFileThatCannotBeReadIsReportedAndTheDialogStaysUsable)
{
    const QString one = m.tree().file("eins.txt", "a");
    QList<std::pair<const char *, QString>> unreadable {{"a folder", m.tree().dir("ordner")}};
    // Each entry reopens the same shared dialog, so one that left a button disabled or the dialog
    // open would show up in the checks.
    for (const auto &entry : MakeNonRegularEntries(m.tree()))
        unreadable.append(entry);
    for (const auto &[what, path] : unreadable) {
        ScriptedAnswers answers;
        // path is a structured binding, which a lambda cannot capture by name before C++20, so it
        // is copied into a variable of the lambda's own.
        QTimer::singleShot(0, [&, path = path] {
            dialog().Edit_Datei->setText(path);
            dialog().Button_start->click();
        });
        // A pipe without a writer must not hold the dialog: the start ends with the box.
        ShowCompareDialog(m.window(), one);

        ASSERT_EQ(answers.asked().size(), 1) << what;
        EXPECT_EQ(answers.asked().first().kind, platform::MsgKind::Error) << what;
        EXPECT_TRUE(answers.texts().first().contains(path)) << what;
        EXPECT_TRUE(dialog().isHidden()) << what;
        EXPECT_TRUE(dialog().Button_start->isEnabled()) << what;
        EXPECT_TRUE(dialog().Button_zurueck->isEnabled()) << what;
    }
}

// A file whose name is not UTF-8 is named as the user sees it, and compared
// by its own bytes: beside it lies the file its visible name would spell. A
// name with a line break is named on the box's one line.
TEST_F(CompareDialogTest, ANameThatIsNotUtf8IsShownAsSeenAndComparedByItsBytes)
{
    const QByteArray root = platform::NativeName(m.tree().root());
    // The byte FC alone is not valid UTF-8 and is shown as U+FFFD, whose UTF-8 bytes EF BF BD form
    // the name of the second file. That one holds b while zwei\xfc.txt holds a, so opening by the
    // shown name would report a difference.
    ASSERT_TRUE(nativefiles::Write(root + "M\xfc.txt", "a\n"));
    ASSERT_TRUE(nativefiles::Write(root + "M\xef\xbf\xbd.txt", "b\n"));
    ASSERT_TRUE(nativefiles::Write(root + "zwei\xfc.txt", "a\n"));
    ASSERT_TRUE(nativefiles::MakeDir(root + "d\xfc"));
    ASSERT_TRUE(nativefiles::MakeDir(root + "zwei\nZeilen\t|"));
    const QString one = platform::NameText(root + "M\xfc.txt");
    const struct {
        QByteArray second;
        QString memo1; // what the start reports, or empty for the error box
    } cases[] = {
        {"zwei\xfc.txt", "*** Dateien sind identisch ***"},
        {"d\xfc", QString()},
        {"zwei\nZeilen\t|", QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.second.constData());
        const QString two = platform::NameText(root + c.second);
        ScriptedAnswers answers;
        QString shown;
        QStringList memo1;
        QTimer::singleShot(0, [&] {
            shown = dialog().Label_info->text();
            dialog().Edit_Datei->setText(two);
            dialog().Button_start->click();
            memo1 = dialog().Memo1->Lines();
            dialog().reject();
        });
        ShowCompareDialog(m.window(), one);

        EXPECT_EQ(shown, platform::LineName(one));
        EXPECT_TRUE(shown.contains(QChar(0xFFFD)));
        // Label and property differ on purpose: the label shows the one-line form from LineName,
        // File1 keeps the form from NameText that stands for the file's own bytes.
        EXPECT_EQ(dialog().File1, one);
        if (c.memo1.isEmpty()) {
            ASSERT_EQ(answers.texts().size(), 1);
            // Named on its one line, as the fields show it.
            EXPECT_TRUE(answers.texts().first().contains(platform::LineName(two)))
                << answers.texts().first().toStdString();
            EXPECT_FALSE(platform::HasEscapedBytes(answers.texts().first()));
        } else {
            EXPECT_EQ(memo1, QStringList {c.memo1});
            EXPECT_TRUE(answers.asked().isEmpty());
        }
    }
}

TEST_F(CompareDialogTest, TheCallerFillsTheDialogAndItOpensAtItsComputedPlace)
{
    TKestrune &w = m.window();
    w.move(100, 50);
    w.resize(842, 691);
    // A leftover from earlier use, which opening the dialog has to clear; the empty Memo1 is
    // checked at the end.
    dialog().Memo1->AddString("alt");
    QPoint first;
    QPoint second;
    QTimer::singleShot(0, [&] {
        first = dialog().pos();
        // Moved away, hidden and shown again: the place has to be computed at each showing, not
        // just at the first.
        dialog().move(0, 0);
        dialog().hide();
        dialog().show();
        second = dialog().pos();
        dialog().Button_zurueck->click();
    });
    ShowCompareDialog(w, "/data/a.txt");

    // A third of the spare width in from the left, centred vertically.
    const QPoint expected(100 + (842 - 533) / 3, 50 + (691 - 508) / 2);
    // With a dialog of 533 by 508 this is x = 100 + 309 / 3 = 203 and y = 50 + 183 / 2 = 141, the
    // half pixel being dropped by integer division.
    EXPECT_EQ(first, expected);
    EXPECT_EQ(second, expected);
    EXPECT_EQ(dialog().windowTitle(), "vergleichen");
    EXPECT_EQ(dialog().GroupBox1->title(), " vergleiche Datei 1 ");
    EXPECT_EQ(dialog().GroupBox2->title(), " mit Datei 2 ");
    EXPECT_EQ(dialog().Button_zurueck->text(), "zurück");
    EXPECT_EQ(dialog().Label_info->text(), "/data/a.txt");
    EXPECT_EQ(dialog().Label_Datei2->text(), "Datei 2 :  ");
    EXPECT_EQ(dialog().Button6->text(), "Datei 1 : eine Zeile weiter");
    EXPECT_TRUE(dialog().Memo1->Lines().isEmpty());
    EXPECT_TRUE(dialog().Edit_Datei->text().isEmpty());
}

TEST_F(CompareDialogTest, TheMenuComparesTheSelectedRow)
{
    ScriptedAnswers answers;
    const QString path = m.tree().file("daten/a.txt", "a");
    // The row's text holds the columns, separated by bars, and the path is passed again on its
    // own. The dialog must receive that bare path, not the row text.
    m.window().NEWMULTICOLUMNLIST->addItem(path + "|01.01.2024 10:00| | |1", path);
    m.window().NEWMULTICOLUMNLIST->setItemIndex(0);
    QString shown;
    QTimer::singleShot(0, [&] {
        shown = dialog().Label_info->text();
        dialog().Button_zurueck->click();
    });
    m.window().Datei_vergleichenOnClick();
    EXPECT_EQ(shown, path);
    EXPECT_EQ(dialog().File1, path);
    EXPECT_TRUE(answers.asked().isEmpty());
}

// Files deeper than a path the system takes at once are found and read from
// their folders; only what is really missing is reported as missing.
TEST_F(CompareDialogTest, FilesPastThePathLimitAreCompared)
{
    const int depth = 600;
    const DeepTree deep(m.tree().root(), depth, "level_dir", 150, "f.txt");
    ASSERT_TRUE(deep.ok());
    // Each level adds the ten characters of "level_dir/", so level(450) is 4500 characters plus
    // the root, more than the 4096 of PATH_MAX on Linux. The result ends in a slash.
    const auto level = [&](int n) {
        QString p = m.tree().root();
        for (int i = 0; i < n; ++i)
            p += QStringLiteral("level_dir/");
        return p;
    };
    // Guards the test itself: with a shorter path the cases below would pass without touching the
    // limit.
    ASSERT_GT(platform::NativeName(level(450)).size(), PATH_MAX);
    const QString deep600 = level(depth) + QStringLiteral("f.txt");
    const QString deep450 = level(450) + QStringLiteral("f.txt");
    const QString same = m.tree().file("gleich.txt", "600");
    const QString stopped = "*** Abbruch nach 1 Zeilen ***";
    const struct {
        const char *what;
        QString file1;
        QString file2;
        QStringList memo1;
        QStringList memo2;
        bool errorBox;
    } cases[] = {
        {"deep against short", deep600, same, {"*** Dateien sind identisch ***"}, {}, false},
        {"short against deep", same, deep600, {"*** Dateien sind identisch ***"}, {}, false},
        {"deep against deep, line by line", deep600, deep450, {"", stopped}, {"", stopped}, false},
        {"a deep file that is missing", deep600, level(450) + "fehlt.txt", {},
            {"*** Datei nicht gefunden ***"}, false},
        {"a deep folder", deep600, level(450).chopped(1), {}, {}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedAnswers answers({MsgResult::Yes});
        PauseScript script(dialog(), {});
        // Without clearing, index 0 would still be the row of the previous case.
        m.window().NEWMULTICOLUMNLIST->clear();
        m.window().NEWMULTICOLUMNLIST->addItem(c.file1 + "| | | | ", c.file1);
        m.window().NEWMULTICOLUMNLIST->setItemIndex(0);
        QStringList memo1;
        QStringList memo2;
        QTimer::singleShot(0, [&] {
            dialog().Edit_Datei->setText(c.file2);
            dialog().Button_start->click();
            memo1 = dialog().Memo1->Lines();
            memo2 = dialog().Memo2->Lines();
            dialog().reject();
        });
        m.window().Datei_vergleichenOnClick();
        EXPECT_EQ(memo1, c.memo1);
        EXPECT_EQ(memo2, c.memo2);
        // The kind has to be looked at because the question about comparing line by line is
        // recorded too; it is asked in the deep against deep case, where no error box is expected.
        const bool boxShown
            = !answers.asked().isEmpty() && answers.asked().last().kind == platform::MsgKind::Error;
        EXPECT_EQ(boxShown, c.errorBox);
        // chopped(1) took the final slash off level(450), so the path names the folder itself, and
        // the box has to say that it is one.
        if (c.errorBox) {
            EXPECT_TRUE(answers.texts().last().endsWith(QStringLiteral("(Verzeichnis)")));
        }
    }
}

// Whatever was pressed in the dialog before, it opens with the focus in the
// field for the second file, ready for its path; Enter there starts.
TEST_F(CompareDialogTest, EveryOpeningPutsTheFocusInTheSecondFilesField)
{
    const QString one = m.tree().file("eins.txt", "a");
    const QString two = m.tree().file("zwei.txt", "a");
    // The second and third openings follow a round that ended with clicks on other buttons, so the
    // focus has to be put back and is not simply still there from before.
    for (int opening = 1; opening <= 3; ++opening) {
        SCOPED_TRACE(opening);
        ScriptedAnswers answers;
        QWidget *focused = nullptr;
        QString typed;
        QStringList memo1;
        QTimer::singleShot(0, [&] {
            // focusWidget gives null while no window of the application is active, so the
            // activation is waited for first.
            EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog()));
            focused = QApplication::focusWidget();
            // Without the reject the dialog would stay open and ShowCompareDialog would not
            // return. The checks after it then fail on the empty values.
            if (!focused) {
                dialog().reject();
                return;
            }
            // Typed as a person types, into whatever has the focus.
            QTest::keyClicks(focused, two);
            // The key press starts the comparison and, as the files are equal, returns without a
            // pause. Memo1 is read before the click below starts a second one.
            QTest::keyClick(focused, Qt::Key_Return);
            typed = dialog().Edit_Datei->text();
            memo1 = dialog().Memo1->Lines();
            // A click takes the focus to the start button.
            QTest::mouseClick(dialog().Button_start, Qt::LeftButton);
            dialog().Button_zurueck->click();
        });
        ShowCompareDialog(m.window(), one);
        EXPECT_EQ(focused ? focused->objectName() : QString(), QStringLiteral("Edit_Datei"));
        EXPECT_EQ(typed, two);
        EXPECT_EQ(memo1, QStringList {"*** Dateien sind identisch ***"});
        EXPECT_TRUE(answers.asked().isEmpty());
    }
}
