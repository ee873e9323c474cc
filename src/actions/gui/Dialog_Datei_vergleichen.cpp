/*
 * Builds the compare dialog and runs the comparison inside the click on Button_start.
 * Button1OnClick resets the request flags, lets checkFilesBeforeComparing look at the files and
 * ask the user, and hands over to compareLineByLine, which drives runComparison. At a pair that
 * differs, waitAtDifference processes events in a loop of its own, so the step buttons work while
 * the click handler is still on the stack. Their handlers only set flags; that loop and stepFile
 * act on them. The caller sets File1, FormLeft and FormTop before the dialog is shown, because
 * showing it reads them.
 */
#include "actions/gui/Dialog_Datei_vergleichen.h"

#include "actions/TextCompare.h"
#include "app/Forms.h"
#include "app/Kestrune.h"
#include "lang/Language.h"
#include "platform/Geometry.h"
#include "platform/LongPaths.h"
#include "platform/NamedFiles.h"
#include "platform/System.h"
#include "platform/gui/MessageBox.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextCursor>

using actions::TextComparison;

namespace {

constexpr int kClientHeight = 508;
constexpr int kDesignWidth = 753;
constexpr int kButtonHeight = 26;
constexpr int kLineHeight = 20;

// The bottom is counted upwards from the parent's lower edge, so parentHeight has to be the height
// of the direct parent: 508 for the form, 60 or 251 inside the group boxes.
void place(QWidget *w, int left, int bottom, int width, int height, int parentHeight)
{
    w->setGeometry(platform::PmRect(parentHeight, left, bottom, width, height));
}

// T needs a constructor taking a text and a parent, which tCompareMemo lacks; the memos are
// therefore created by hand. The parent owns the new widget.
template <typename T> T *control(QWidget *parent, const char *name, const QString &caption = {})
{
    auto *w = new T(caption, parent);
    w->setObjectName(QLatin1String(name));
    return w;
}

// The main window's texts, as the dialog shows them.
QString CompareText(int index)
{
    // Without a main window each text is empty, and the dialog still works.
    return MainForm ? MainForm->Text[index] : QString();
}

QString CompareCancelText()
{
    return LangText(QStringLiteral("Page1"), QStringLiteral("abbrechen"), QStringLiteral("abbrechen"));
}

QString framed(const QString &text)
{
    return QStringLiteral("*** ") + text + QStringLiteral(" ***");
}

} // namespace

tCompareMemo::tCompareMemo(QWidget *parent)
    : QPlainTextEdit(parent)
{
    setLineWrapMode(QPlainTextEdit::NoWrap);
    // Tab goes on to the next control, as in the program's other memos.
    setTabChangesFocus(true);
    // Bars that are there from the start keep the visible area of both memos the same, whatever
    // the length of their lines.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setPointSize(8);
    setFont(fixed);
}

// appendPlainText would put a line after an empty first line into that first
// line, so the memo adds its blocks itself, and shows the newest line from
// its beginning.
void tCompareMemo::AddString(const QString &line)
{
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    // The test asks m_lines, not the document, because a document holding one empty line looks
    // just like an empty one. Adding "" and then "a" gives two blocks: the first call inserts
    // nothing but is counted, the second starts a new block.
    if (!m_lines.isEmpty())
        cursor.insertBlock();
    cursor.insertText(line);
    m_lines.append(line);
    // Going to the end scrolls down to the new line; with wrapping off, a long line would then be
    // shown at its right end, so the second move goes back to its start.
    moveCursor(QTextCursor::End);
    moveCursor(QTextCursor::StartOfBlock);
}

void tCompareMemo::RemoveAll()
{
    // Text and list have to be emptied together: with entries left in m_lines, the next AddString
    // would put an empty block above its line.
    clear();
    m_lines.clear();
}

TDialog_Datei_vergleichen::TDialog_Datei_vergleichen(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Dialog_Datei_vergleichen"));
    setWindowTitle(QStringLiteral("vergleichen"));
    buildForm();
    Dialog_Datei_vergleichenOnCreate();
}

TDialog_Datei_vergleichen::~TDialog_Datei_vergleichen() = default;

void TDialog_Datei_vergleichen::buildForm()
{
    const int h = kClientHeight;
    resize(kDesignWidth, h);

    Button_start = control<QPushButton>(this, "Button_start", QStringLiteral("start"));
    place(Button_start, 8, 340, 80, kButtonHeight, h);
    Memo1 = new tCompareMemo(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    place(Memo1, 8, 46, 255, 255, h);
    Memo2 = new tCompareMemo(this);
    Memo2->setObjectName(QStringLiteral("Memo2"));
    place(Memo2, 269, 47, 255, 255, h);
    Button_zurueck = control<QPushButton>(this, "Button_zurueck", QStringLiteral("zurück"));
    place(Button_zurueck, 8, 5, 80, kButtonHeight, h);
    Label_Info1 = control<QLabel>(this, "Label_Info1", QStringLiteral("xxx"));
    QFont bold = Label_Info1->font();
    bold.setBold(true);
    Label_Info1->setFont(bold);
    place(Label_Info1, 99, 9, 423, kLineHeight, h);
    Label_Info1->setVisible(false);

    GroupBox1 = control<QGroupBox>(this, "GroupBox1", QStringLiteral(" vergleiche Datei 1 "));
    place(GroupBox1, 8, 440, 516, 60, h);
    Label_info = control<QLabel>(GroupBox1, "Label_info");
    Label_info->setWordWrap(true);
    place(Label_info, 10, 13, 498, 22, 60);
    GroupBox2 = control<QGroupBox>(this, "GroupBox2", QStringLiteral(" mit Datei 2 "));
    place(GroupBox2, 8, 375, 516, 60, h);
    Edit_Datei = control<QLineEdit>(GroupBox2, "Edit_Datei");
    place(Edit_Datei, 8, 13, 500, 22, 60);

    Label_Datei1 = control<QLabel>(this, "Label_Datei1", QStringLiteral("Datei 1 :"));
    place(Label_Datei1, 8, 304, 200, kLineHeight, h);
    Label_Datei2 = control<QLabel>(this, "Label_Datei2", QStringLiteral("Datei 2 :"));
    place(Label_Datei2, 270, 305, 200, kLineHeight, h);

    GroupBox = control<QGroupBox>(this, "GroupBox", QStringLiteral(" Zeile nicht identisch "));
    // The left edge is the narrow form's width, 533, so the narrow form cuts the box off and the
    // wide one, 764, shows all of it, up to 533 + 212 = 745. Changing the form's width is thus
    // enough to show or hide the step buttons during a run.
    place(GroupBox, kNarrowWidth, 49, 212, 251, h);
    GroupBox->setVisible(false);
    // Ties each step button's member to its handler, so that one loop can create, place, store and
    // connect them. The captions here last until the dialog is shown, when
    // Dialog_vergleichenOnActivate replaces them.
    struct Step {
        QPushButton *TDialog_Datei_vergleichen::*button;
        const char *name;
        const char *caption;
        int bottom;
        void (TDialog_Datei_vergleichen::*handler)();
    };
    const Step steps[] = {
        {&TDialog_Datei_vergleichen::Button5, "Button5", "Vergleich normal weiter", 191,
            &TDialog_Datei_vergleichen::Button5OnClick},
        {&TDialog_Datei_vergleichen::Button2, "Button2", "eine Zeile weiter", 133,
            &TDialog_Datei_vergleichen::Button2OnClick},
        {&TDialog_Datei_vergleichen::Button6, "Button6", "Datei 1 : eine Zeile weiter", 101,
            &TDialog_Datei_vergleichen::Button6OnClick},
        {&TDialog_Datei_vergleichen::Button3, "Button3", "Datei 2 : eine Zeile weiter", 68,
            &TDialog_Datei_vergleichen::Button3OnClick},
        {&TDialog_Datei_vergleichen::Button4, "Button4", "Abbruch", 15,
            &TDialog_Datei_vergleichen::Button4OnClick},
    };
    for (const Step &s : steps) {
        QPushButton *b = control<QPushButton>(GroupBox, s.name, QString::fromUtf8(s.caption));
        place(b, 5, s.bottom, 200, kButtonHeight, 251);
        this->*s.button = b;
        connect(b, &QPushButton::clicked, this, s.handler);
    }

    // Enter in the field for the second file starts the comparison.
    Button_start->setDefault(true);
    connect(Button_start, &QPushButton::clicked, this, &TDialog_Datei_vergleichen::Button1OnClick);
    connect(Button_zurueck, &QPushButton::clicked, this, &QDialog::accept);
}

void TDialog_Datei_vergleichen::Dialog_Datei_vergleichenOnCreate()
{
    // Runs after buildForm and takes the form from its design width of 753 down to 533.
    setFormWidth(kNarrowWidth);
}

void TDialog_Datei_vergleichen::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    Dialog_vergleichenOnActivate();
}

void TDialog_Datei_vergleichen::Dialog_vergleichenOnActivate()
{
    move(FormLeft, FormTop);
    Label_Info1->setVisible(false);
    // Only the display uses the converted name; File1 itself stays as the caller set it and is
    // what gets opened.
    Label_info->setText(platform::LineName(File1));
    SetCaption(Button2, CompareText(53));
    SetCaption(Button3, CompareText(56));
    SetCaption(Button4, CompareCancelText());
    SetCaption(Button5, CompareText(54));
    SetCaption(Button6, CompareText(55));
    // Drops the byte counts that an earlier comparison added to these labels.
    Label_Datei1->setText(CompareText(37) + QStringLiteral(" 1 :  "));
    Label_Datei2->setText(CompareText(37) + QStringLiteral(" 2 :  "));
    // The user's first step is typing the second file's path.
    Edit_Datei->setFocus(Qt::OtherFocusReason);
}

void TDialog_Datei_vergleichen::done(int result)
{
    // QDialog's accept and reject both end here, also while waitAtDifference is waiting. Without
    // the flag that loop would go on waiting behind a closed dialog. Button1OnClick then still has
    // to unwind and writes its last lines to the memos, so the dialog object must live until it
    // has returned.
    if (m_running)
        StopRequested = 1;
    QDialog::done(result);
}

void TDialog_Datei_vergleichen::setFormWidth(int width)
{
    if (this->width() != width)
        resize(width, height());
}

void TDialog_Datei_vergleichen::clearMemos()
{
    Memo1->RemoveAll();
    Memo2->RemoveAll();
}

void TDialog_Datei_vergleichen::addToBoth(const QString &line)
{
    Memo1->AddString(line);
    Memo2->AddString(line);
}

void TDialog_Datei_vergleichen::Button1OnClick()
{
    // With no second path the click changes nothing, and earlier results stay in the memos.
    if (Edit_Datei->text().isEmpty())
        return;
    Label_Info1->setVisible(false);
    Label_Info1->clear();
    // Requests left from an earlier run would act at the first difference; a leftover stop would
    // end that wait after a single event.
    ContinueRequested = StopRequested = Skip1Requested = Skip2Requested = 0;
    clearMemos();
    if (checkFilesBeforeComparing())
        compareLineByLine();
}

// The files exist, differ, and the user wants them compared line by line.
bool TDialog_Datei_vergleichen::checkFilesBeforeComparing()
{
    // A missing file is reported in its own memo, the first file's on the left. File2 is taken
    // from the field only once File1 has been found.
    if (!platform::DeepPathExists(File1)) {
        Memo1->AddString(framed(CompareText(42)));
        return false;
    }
    File2 = Edit_Datei->text();
    if (!platform::DeepPathExists(File2)) {
        Memo2->AddString(framed(CompareText(42)));
        return false;
    }
    QString error;
    // False has two meanings here: with an empty error the files differ, with a text in it they
    // could not be compared. The error is therefore tested before the files are called different.
    if (actions::FilesIdentical(File1, File2, &error)) {
        Memo1->AddString(framed(CompareText(43)));
        return false;
    }
    if (!error.isEmpty()) {
        reportOpenFailure(error);
        return false;
    }
    addToBoth(framed(CompareText(44)));
    const QString question = CompareText(44) + QStringLiteral(" !\n\n") + CompareText(45);
    return platform::MessageBoxTyped(
               question, platform::MsgKind::Question, platform::MsgYes | platform::MsgNo)
        == platform::MsgResult::Yes;
}

// A file that exists but cannot be read ends the start: the box, and the
// dialog closes ready for the next time.
void TDialog_Datei_vergleichen::reportOpenFailure(const QString &error)
{
    // compareLineByLine may have disabled both buttons, and showing the dialog again does not
    // enable them, so it has to happen before closing.
    Button_zurueck->setEnabled(true);
    Button_start->setEnabled(true);
    platform::MessageBoxTyped(error, platform::MsgKind::Error, platform::MsgOk);
    reject();
}

void TDialog_Datei_vergleichen::compareLineByLine()
{
    // Events are processed during the run, so an enabled start button could begin a second
    // comparison inside the first. Both ways out of this method enable the buttons again, the
    // failing one through reportOpenFailure.
    Button_zurueck->setEnabled(false);
    Button_start->setEnabled(false);
    TextComparison cmp;
    QString error;
    if (!cmp.open(File1, File2, &error)) {
        reportOpenFailure(error);
        return;
    }
    const QString bytes = QStringLiteral(" Bytes");
    Label_Datei1->setText(CompareText(37) + QStringLiteral(" 1 :  ") + QString::number(cmp.size1()) + bytes);
    Label_Datei2->setText(CompareText(37) + QStringLiteral(" 2 :  ") + QString::number(cmp.size2()) + bytes);
    Memo1->AddString(CompareText(46) + QStringLiteral(" : ") + QString::number(cmp.size1()));
    Memo2->AddString(CompareText(46) + QStringLiteral(" : ") + QString::number(cmp.size2()));
    addToBoth(QString());

    const bool stopped = runComparison(cmp);

    // endLine reads the counters after this, so closing must leave them intact.
    cmp.close();
    addToBoth(QString());
    if (stopped) {
        addToBoth(endLine(cmp, true));
    } else {
        addToBoth(endLine(cmp, false));
        addToBoth(framed(CompareText(51)));
    }
    Label_Info1->setText(CompareText(52));
    Label_Info1->setVisible(true);
    Button_zurueck->setEnabled(true);
    Button_start->setEnabled(true);
}

QString TDialog_Datei_vergleichen::endLine(const TextComparison &cmp, bool stopped) const
{
    if (!stopped)
        return framed(CompareText(50));
    const QString n1 = QString::number(cmp.counter1());
    // Counters 12 and 12 give one number between texts 47 and 48; 12 and 15, after uneven steps,
    // give both, with text 49 between them.
    if (cmp.counter1() == cmp.counter2())
        return framed(CompareText(47) + ' ' + n1 + ' ' + CompareText(48));
    const QString n2 = QString::number(cmp.counter2());
    return framed(CompareText(47) + ' ' + n1 + ' ' + CompareText(49) + ' ' + n2 + ' ' + CompareText(48));
}

// Reads pairs of lines until a file ends or the user stops at a difference;
// true when stopped.
bool TDialog_Datei_vergleichen::runComparison(TextComparison &cmp)
{
    m_running = true;
    bool stopped = false;
    while (!cmp.atEnd1() && !cmp.atEnd2()) {
        cmp.NextLine1();
        cmp.NextLine2();
        if (cmp.currentLinesEqual()) {
            // Narrowing waits for an equal pair, so the form stays wide across differences that
            // follow each other directly.
            setFormWidth(kNarrowWidth);
            continue;
        }
        if (waitAtDifference(cmp)) {
            setFormWidth(kNarrowWidth);
            Label_Info1->setVisible(false);
            clearMemos();
            stopped = true;
            break;
        }
        Label_Info1->setVisible(false);
        clearMemos();
        // Left set, this flag would end the wait at the next difference after its first event. The
        // skip flags are cleared in stepFile.
        ContinueRequested = 0;
    }
    m_running = false;
    return stopped;
}

// Shows the pair and its context and waits until the user goes on or stops;
// true for stop.
bool TDialog_Datei_vergleichen::waitAtDifference(TextComparison &cmp)
{
    setFormWidth(kWideWidth);
    platform::ProcessMessages();
    Label_Info1->setVisible(true);
    ShowLineStatus(cmp);
    for (const QString &entry : cmp.window1().entries())
        Memo1->AddString(entry);
    for (const QString &entry : cmp.window2().entries())
        Memo2->AddString(entry);
    GroupBox->setVisible(true);

    m_waiting = true;
    do {
        // Only the step buttons (or closing the dialog) end the wait, and each
        // of them is an event: sleep until one comes.
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        stepFile(cmp, 1);
        stepFile(cmp, 2);
    } while (!ContinueRequested && !StopRequested);
    m_waiting = false;
    // Stop wins when both flags are set.
    return StopRequested != 0;
}

void TDialog_Datei_vergleichen::stepFile(TextComparison &cmp, int file)
{
    // A reference, so that the reset at the end clears the member. At the end of a file the
    // request stays set without effect, until the next start clears it.
    unsigned char &requested = file == 1 ? Skip1Requested : Skip2Requested;
    if (!requested || (file == 1 ? cmp.atEnd1() : cmp.atEnd2()))
        return;
    if (file == 1) {
        cmp.NextLine1();
        Memo1->AddString(cmp.window1().newest());
    } else {
        cmp.NextLine2();
        Memo2->AddString(cmp.window2().newest());
    }
    ShowLineStatus(cmp);
    requested = 0;
}

void TDialog_Datei_vergleichen::ShowLineStatus(const TextComparison &cmp)
{
    const actions::LineStatusTexts texts {CompareText(38), CompareText(39), CompareText(40), CompareText(41)};
    const QString status = cmp.lineStatus(texts);
    Label_Info1->setText(status);
    SetCaption(GroupBox, status);
}
