#include "search/gui/SearchRun.h"

#include "app/Boxes.h"
#include "app/Kestrune.h"
#include "platform/Clock.h"
#include "platform/Drives.h"
#include "platform/IniFile.h"
#include "platform/NamedFiles.h"
#include "platform/PathInfo.h"
#include "platform/System.h"
#include "search/FileFinder.h"
#include "search/SearchTexts.h"
#include "search/gui/DriveWidgets.h"
#include "search/gui/QZMultiColumnList.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>

#include <vector>

namespace {

const char *const kShowHint = "ShowHint";
const char *const kFormEditTriggers = "FormEditTriggers";
const QString kSection = QStringLiteral("Def");
constexpr int kHighestMaxCount = 32767;
constexpr unsigned kSearchMask = 0x37;
// How often the search lets the window answer (milliseconds): often enough
// for the stop button to take effect at once.
constexpr std::uint32_t kMessageCadenceMs = 4;

// Keeps back the tool tips of widgets whose hints are switched off.
class HintFilter : public QObject {
public:
    static HintFilter &instance()
    {
        static HintFilter *filter = new HintFilter;
        return *filter;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ToolTip) {
            const QVariant show = watched->property(kShowHint);
            return show.isValid() && !show.toBool();
        }
        return false;
    }
};

void debugLine(TKestrune &w, const QString &line)
{
    if (w.CB_Debug->isChecked())
        w.Memo_Debug->appendPlainText(line);
}

// The window's side of a search: rows go to the result list, texts to the
// labels, and the entry under test to CurrentFile, which the timer shows.
class WindowSink : public search::SearchSink {
public:
    explicit WindowSink(TKestrune &w)
        : m_w(w)
        , m_infoSearch(w.CB_Info_suche->isChecked())
    {
    }
    void setFinder(const search::FileFinder *finder) { m_finder = finder; }

    void addRow(const QString &row, const QString &path) override
    {
        m_w.NEWMULTICOLUMNLIST->addItem(row, path);
    }
    int rowCount() const override { return m_w.NEWMULTICOLUMNLIST->count(); }
    void showEntry(const QString &fullName) override
    {
        m_w.Label_gefunden->setText(PathForLabel(fullName, m_w.Label_gefunden));
    }
    void showCount(int count) override { m_w.Label_Anz->setText(QString::number(count)); }
    void showSizeBounds(const QString &from, const QString &to) override
    {
        m_w.Edit_von->setText(from);
        m_w.Edit_bis->setText(to);
    }
    void showTotalLine(const QString &line) override { m_w.Label_gefunden->setText(line); }
    void debugLine(const QString &line) override { ::debugLine(m_w, line); }
    void maxCountReached(int count) override
    {
        m_w.Timer->stop();
        m_w.Label_Anz->setText(QString::number(count));
        InfoBox(m_w.Err[13]);
    }
    // The entry under test is only seen while messages are processed, so it
    // is handed to the window just before, not for every entry.
    // The walk calls this for every entry; the window answers at a fixed
    // cadence instead, so that a large tree is not slowed down by it.
    void processMessages() override
    {
        const std::uint32_t now = platform::CoarseMsCount();
        if (now - m_lastProcessed < kMessageCadenceMs)
            return;
        m_lastProcessed = now;
        if (m_finder && !m_infoSearch)
            m_w.CurrentFile = m_finder->CurrentFile();
        QCoreApplication::processEvents();
    }

private:
    TKestrune &m_w;
    const search::FileFinder *m_finder = nullptr;
    const bool m_infoSearch; // the option is locked while the search runs
    std::uint32_t m_lastProcessed = 0;
};

search::SearchOptions optionsOf(const TKestrune &w)
{
    search::SearchOptions o;
    o.subDirs = w.CB_inSubDirs->isChecked();
    o.extendedSearch = w.CB_erw_Suche->isChecked();
    o.createdFilter = w.CB_Created->isChecked();
    o.modifiedFilter = w.CB_Modified->isChecked();
    o.sizeFilter = w.CB_Dateigroesse->isChecked();
    o.details = w.CB_Vorgabe_Details->isChecked();
    o.infoSearch = w.CB_Info_suche->isChecked();
    o.debug = w.CB_Debug->isChecked();
    o.createdFrom = platform::DayNumber(w.EditDate_Created_von->date());
    o.createdTo = platform::DayNumber(w.EditDate_Created_bis->date());
    o.modifiedFrom = platform::DayNumber(w.EditDate_Modified_von->date());
    o.modifiedTo = platform::DayNumber(w.EditDate_Modified_bis->date());
    o.sizeFromText = w.Edit_von->text();
    o.sizeToText = w.Edit_bis->text();
    // Qt drops the highlight of the unit's entry field when the focus
    // leaves it, so the unit is the entry's text.
    o.unitText = w.CB_Einheit->currentText();
    o.text1 = w.Edit_Text1->text();
    o.text2 = w.Edit_Text2->text();
    o.andMode = w.CB_and_or->count() > 0 && w.CB_and_or->currentText() == w.CB_and_or->itemText(0);
    o.caseSensitive = w.CB_gr_kl_beachten->isChecked();
    o.textSearch = w.TextSearch;
    o.maxCount = w.MaxCount;
    if (!w.Text[5].isEmpty())
        o.totalCaption = w.Text[5];
    o.formats = search::NationalFormats::system();
    return o;
}

void saveSearchInputs(TKestrune &w)
{
    platform::IniFile *ini = w.ProgramIniFile();
    if (!ini)
        return;
    ini->beginUpdate();
    ini->writeString(kSection, QStringLiteral("Filter"), w.Edit_Filter->text());
    ini->writeString(kSection, QStringLiteral("Suchbegriff"), w.Edit_Text1->text());
    ini->writeString(kSection, QStringLiteral("Suchbegriff2"), w.Edit_Text2->text());
    ini->writeString(kSection, QStringLiteral("Directory"), w.DirectoryListBox->directory());
    ini->writeBool(kSection, QStringLiteral("CB_inSubDirs_Checked"), w.CB_inSubDirs->isChecked());
    ini->writeBool(kSection, QStringLiteral("CB_gr_kl_beachten_Checked"), w.CB_gr_kl_beachten->isChecked());
    ini->endUpdate();
}

// The date and size ranges; the error text of the first refused one, or
// the empty text.
QString rangeError(TKestrune &w)
{
    if (!w.CB_erw_Suche->isChecked())
        return QString();
    const auto day = [](const QDateEdit *e) { return platform::DayNumber(e->date()); };
    if (w.CB_Created->isChecked() && day(w.EditDate_Created_von) > day(w.EditDate_Created_bis))
        return w.Err[10];
    if (w.CB_Modified->isChecked() && day(w.EditDate_Modified_von) > day(w.EditDate_Modified_bis))
        return w.Err[11];
    if (w.CB_Dateigroesse->isChecked()) {
        w.SizeFrom = search::NumberValue(w.Edit_von->text());
        w.SizeTo = search::NumberValue(w.Edit_bis->text());
        if (w.SizeFrom > w.SizeTo)
            return w.Err[12];
    }
    return QString();
}

void searchFolder(TKestrune &w, search::FileFinder &finder, std::uint32_t &t0, std::uint32_t &t1)
{
    w.NEWMULTICOLUMNLIST->clear();
    SetShowHint(w.NEWMULTICOLUMNLIST, false);
    const QString root = w.SearchFolder() + w.Edit_Filter->text();
    debugLine(w, QStringLiteral("FindFile..."));
    t0 = platform::MsCount();
    finder.FindFile(root, kSearchMask);
    t1 = platform::MsCount();
}

// The letters of the ticked drive boxes, in letter order.
std::vector<QChar> tickedDrives(const TKestrune &w)
{
    std::vector<QChar> ticked;
    for (std::size_t i = 0; i < w.CB_Drive.size(); ++i) {
        if (w.CB_Drive[i] && w.CB_Drive[i]->isChecked())
            ticked.push_back(QChar(char16_t(u'A' + i)));
    }
    return ticked;
}

void searchDrives(TKestrune &w, search::FileFinder &finder, std::uint32_t &t0, std::uint32_t &t1)
{
    const std::vector<QChar> ticked = tickedDrives(w);
    w.DirectoryListBox->hide();
    w.NEWMULTICOLUMNLIST->clear();
    SetShowHint(w.NEWMULTICOLUMNLIST, false);
    t0 = platform::MsCount();
    // No stop test between drives: after a stop each further FindFile
    // returns at its first test. A ticked box whose slot holds no drive
    // has nothing to search.
    for (const QChar letter : ticked) {
        if (!platform::RunDrives().present(letter))
            continue;
        const QString root = platform::DriveRoot(letter);
        w.DriveComboBox->SelectDrive(letter);
        w.ShowSearchFolder(root);
        // Each mount is walked once, under its own drive.
        finder.FindFile(root + w.Edit_Filter->text(), kSearchMask, platform::WalkScope::OneFileSystem);
    }
    t1 = platform::MsCount();
    w.DirectoryListBox->show();
    w.Label_Pfad->clear();
}

// The walk over the page's roots. The total and the size bounds reach the
// window's fields on every way out.
void walk(TKestrune &w, std::uint32_t &t0, std::uint32_t &t1)
{
    const search::SearchOptions options = optionsOf(w);
    WindowSink sink(w);
    search::FileFinder finder(options, sink, &w.Abort);
    sink.setFinder(&finder);
    const auto keepTotals = qScopeGuard([&] {
        w.TotSize = finder.TotSize;
        if (options.extendedSearch && options.sizeFilter) {
            w.SizeFrom = finder.SizeFrom;
            w.SizeTo = finder.SizeTo;
        }
    });
    if (w.TabbedNotebook_Laufwerk->currentIndex() == 1)
        searchDrives(w, finder, t0, t1);
    else
        searchFolder(w, finder, t0, t1);
}

void setTableEditing(QTableWidget *grid, bool on)
{
    if (!grid->property(kFormEditTriggers).isValid())
        grid->setProperty(kFormEditTriggers, int(grid->editTriggers()));
    grid->setEditTriggers(on ? QAbstractItemView::EditTriggers(grid->property(kFormEditTriggers).toInt())
                             : QAbstractItemView::NoEditTriggers);
}

// The busy state's table: everything that Lock turns off and Unlock on.
void setInputsEnabled(TKestrune &w, bool on)
{
    for (QLineEdit *e : {w.Edit_Filter, w.Edit_Text1, w.Edit_Text2, w.Edit_von, w.Edit_bis})
        e->setReadOnly(!on);
    for (QWidget *c : std::initializer_list<QWidget *> {
             w.CB_Einheit, w.Panel1, w.Panel2, w.Panel3, w.DriveComboBox, w.DirectoryListBox})
        c->setEnabled(on);
    setTableEditing(w.Grid1, on);
    for (QWidget *c : {w.Insert_GridZeile, w.Delete_GridZeile, w.SB_neu_einlesen})
        c->setEnabled(on);
    w.TabbedNotebook_Laufwerk->setEnabled(on);
    w.TabbedNotebook_Laufwerk->repaint();
    for (QWidget *c : {w.CB_Vorgabe_Details, w.CB_Vorgabe_Ort, w.CB_Info_suche, w.CB_Extended_Menu})
        c->setEnabled(on);
    for (QWidget *c : std::initializer_list<QWidget *> {w.NEWMULTICOLUMNLIST, w.Edit_Text1, w.Edit_Text2})
        SetShowHint(c, on);
    w.Button_suchen->setEnabled(on);
    w.Button_abbrechen->setEnabled(!on);
}

} // namespace

void SetShowHint(QWidget *widget, bool show)
{
    if (!widget)
        return;
    if (!widget->property(kShowHint).isValid())
        widget->installEventFilter(&HintFilter::instance());
    widget->setProperty(kShowHint, show);
}

bool ShowHint(const QWidget *widget)
{
    const QVariant show = widget->property(kShowHint);
    return !show.isValid() || show.toBool();
}

QString PathForLabel(const QString &path, const QLabel *label)
{
    // The entry as the list shows it, on its one line before it is broken.
    const QString shown = platform::LineName(path);
    const QFontMetrics metrics = label->fontMetrics();
    if (metrics.horizontalAdvance(shown) <= label->width())
        return shown;
    return search::ShortenPathForLabel(
        shown, [&metrics](const QString &text) { return metrics.horizontalAdvance(text); }, label->width());
}

void TKestrune::Button_suchen_OnClick()
{
    if (!Idle)
        return;
    // The inputs saved, the display cleared.
    debugLine(*this, QStringLiteral("Start..."));
    saveSearchInputs(*this);
    Label_Anz->setText(CB_Info_suche->isChecked() ? QStringLiteral("0") : QString());
    Label_gefunden->clear();
    Gauge->setValue(0);
    TotSize = 0;
    MaxCount = qMin(Edit_max->text().trimmed().toInt(), kHighestMaxCount);
    Label_Msg->clear();
    debugLine(*this, QStringLiteral("prüfe Suchkriterien..."));
    // A refused range ends the run here.
    const QString error = rangeError(*this);
    if (!error.isEmpty()) {
        Label_Msg->setText(error);
        return;
    }
    // Busy.
    Searching = true;
    TextSearch = !Edit_Text1->text().isEmpty() || !Edit_Text2->text().isEmpty();
    debugLine(*this, QStringLiteral("starte Timer..."));
    LockControls();
    Timer->start();
    // The walk; the window is never left busy, whatever happens in it.
    const auto endBusy = [this] {
        debugLine(*this, QStringLiteral("stoppe Timer..."));
        Timer->stop();
        UnlockControls();
        Searching = false;
    };
    std::uint32_t t0 = 0;
    std::uint32_t t1 = 0;
    try {
        walk(*this, t0, t1);
    } catch (...) {
        endBusy();
        throw;
    }
    // The end: the first row selected, the count and the time shown.
    endBusy();
    if (NEWMULTICOLUMNLIST->count() > 0 && NEWMULTICOLUMNLIST->itemIndex() < 0)
        NEWMULTICOLUMNLIST->setItemIndex(0);
    Gauge->setValue(Gauge->maximum());
    debugLine(*this, QStringLiteral("berechne / zeige Laufzeit..."));
    Label_Anz->setText(QString::number(NEWMULTICOLUMNLIST->count()));
    Label_gefunden->setText(Label_gefunden->text() + search::ElapsedSuffix(t0, t1));
}

void TKestrune::Button_abbrechen_OnClick()
{
    Abort = true;
    Button_abbrechen->setEnabled(false);
    if (!Text[16].isEmpty() && Label_Msg->text().startsWith(Text[16])) {
        Label_Msg->setText(Text[69] + QStringLiteral("   ") + Text[6] + QStringLiteral("..."));
        Label_Msg->repaint();
    }
}

void TKestrune::TimerOnTimer()
{
    Gauge->setValue(Gauge->value() >= Gauge->maximum() ? 1 : Gauge->value() + 1);
    if (!CB_Info_suche->isChecked()) {
        if (!CurrentFile.isEmpty() && CurrentFile != Label_gefunden->text())
            Label_gefunden->setText(PathForLabel(CurrentFile, Label_gefunden));
        Label_Anz->setText(QString::number(NEWMULTICOLUMNLIST->count()));
    }
    platform::ProcessMessages();
}

void TKestrune::LockControls()
{
    Idle = false;
    // Disabling the panels and the drive notebook takes the focus from a
    // field inside them and gives it to no one.
    m_focusBeforeLock = focusWidget();
    setInputsEnabled(*this, false);
    CurrentFile.clear();
    Abort = false;
    CB_and_or->setEnabled(false);
    CB_Sprache->setEnabled(false);
}

void TKestrune::UnlockControls()
{
    Idle = true;
    setInputsEnabled(*this, true);
    CB_and_or->setEnabled(true);
    Button_suchen->setDefault(true);
    CB_Sprache->setEnabled(true);
    // The focus goes back where it was, unless it has found a place meanwhile.
    QWidget *before = m_focusBeforeLock;
    m_focusBeforeLock = nullptr;
    if (!focusWidget() && before && before->isEnabled() && before->isVisibleTo(this))
        before->setFocus(Qt::OtherFocusReason);
}
