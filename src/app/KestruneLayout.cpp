// The window's layout on resizing and the option switches of the search page.
#include "app/Kestrune.h"

#include "platform/IniFile.h"
#include "search/gui/DriveWidgets.h"
#include "search/gui/QZMultiColumnList.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMargins>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>

#include <algorithm>
#include <functional>

namespace {

// The notebook's pages are its width less this much in the designed layout.
constexpr int kNotebookFrameWidth = 30;

void setBottom(QWidget *w, int parentHeight, int bottom)
{
    w->move(w->x(), parentHeight - bottom - w->height());
}

// The height of a notebook's pages. A notebook sizes its pages only while it
// is shown (and then only the page it shows); until then the height follows
// from its tab bar, and the page's own resize lays it out again.
int PageHeightOf(const QTabWidget *notebook)
{
    const QWidget *page = notebook->currentWidget();
    if (page && notebook->isVisible())
        return page->height();
    return notebook->height() - notebook->tabBar()->sizeHint().height() - 4;
}

// Lays the window out again whenever a notebook gives one of its pages a new
// size, so that every page is placed against its real height.
class PageSizeWatch : public QObject {
public:
    PageSizeWatch(TKestrune *window, std::function<void()> relayout)
        : QObject(window)
        , m_relayout(std::move(relayout))
    {
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize && !m_busy) {
            m_busy = true;
            m_relayout();
            m_busy = false;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_relayout;
    bool m_busy = false;
};

const char *const kPagesWatched = "pagesWatched";

// Where a window of the given client size and frame goes in the screen's
// available area: its designed size and place where it fits, otherwise
// shrunk (its smallest size too) and moved inside the area.
struct WindowFit {
    QRect client; // the client area in screen coordinates
    QSize minimum; // the smallest client size the area allows
    bool move = false; // false: the window stays where it is (or where the desktop puts it)
};

WindowFit FitWindowIntoArea(
    const QRect &client, const QMargins &frame, const QSize &minimum, const QRect &available, bool placed)
{
    const QSize frameSize(frame.left() + frame.right(), frame.top() + frame.bottom());
    const QSize room = (available.size() - frameSize).expandedTo(QSize(1, 1));
    WindowFit fit;
    fit.minimum = minimum.boundedTo(room);
    const QSize size = client.size().boundedTo(room);
    fit.client = QRect(client.topLeft(), size);
    const bool shrunk = size != client.size();
    if (!placed && !shrunk)
        return fit;
    // The frame moved inside the area, as little as it takes.
    const QRect outer = fit.client.marginsAdded(frame);
    const int x = std::max(available.left(), std::min(outer.x(), available.right() + 1 - outer.width()));
    const int y = std::max(available.top(), std::min(outer.y(), available.bottom() + 1 - outer.height()));
    fit.client.moveTopLeft(QPoint(x + frame.left(), y + frame.top()));
    fit.move = !placed || fit.client.topLeft() != client.topLeft();
    return fit;
}

QRect &availableAreaOverride()
{
    static QRect area;
    return area;
}

} // namespace

void TKestrune::setAvailableAreaForTests(const QRect &area)
{
    availableAreaOverride() = area;
}

void TKestrune::FitIntoScreen()
{
    QRect area = availableAreaOverride();
    if (area.isEmpty() && screen())
        area = screen()->availableGeometry();
    if (area.isEmpty())
        return;
    // Until the desktop has framed the window, its frame is taken as designed.
    QMargins frame(frameGeometry().left() - geometry().left(), frameGeometry().top() - geometry().top(),
        frameGeometry().right() - geometry().right(), frameGeometry().bottom() - geometry().bottom());
    if (frame.isNull()) {
        const int side = kFormFrameWidth / 2;
        frame = QMargins(side, kFormFrameHeight - side, side, side);
    }
    const QSize designedMinimum(kFormMinWidth - kFormFrameWidth, kFormMinHeight - kFormFrameHeight);
    const bool placed = isVisible() || testAttribute(Qt::WA_Moved);
    const WindowFit fit = FitWindowIntoArea(geometry(), frame, designedMinimum, area, placed);
    setMinimumSize(fit.minimum);
    if (fit.client.size() != size()) {
        resize(fit.client.size());
        // A hidden window gets its resize event only when it is shown; the
        // first activation sizes the name column before that.
        KestruneOnResize();
    }
    if (fit.move)
        move(fit.client.topLeft() - QPoint(frame.left(), frame.top()));
}

int TKestrune::PageHeight() const
{
    return PageHeightOf(TabbedNotebook);
}

void TKestrune::WatchPageSizes()
{
    if (property(kPagesWatched).toBool())
        return;
    setProperty(kPagesWatched, true);
    auto *mainPages = new PageSizeWatch(this, [this] { KestruneOnResize(); });
    for (QWidget *page : {Page_Suche, Page_Einstellungen, Page_Info})
        page->installEventFilter(mainPages);
    auto *drivePages = new PageSizeWatch(this, [this] { PlaceDriveGroup(); });
    for (int i = 0; i < TabbedNotebook_Laufwerk->count(); ++i)
        TabbedNotebook_Laufwerk->widget(i)->installEventFilter(drivePages);
}

// The drive group keeps its designed distance to its page's bottom: 2 in the
// extended layout, 82 in the simple one, where the page is 80 taller; so it
// stays where it was below the notebook's upper edge.
void TKestrune::PlaceDriveGroup()
{
    const int bottom = CB_erw_Suche->isChecked() ? 2 : 82;
    setBottom(GroupBox_Laufwerke, PageHeightOf(TabbedNotebook_Laufwerk), bottom);
}

void TKestrune::KestruneOnResize()
{
    WatchPageSizes();
    const int W = width() + kFormFrameWidth;
    const int H = height() + kFormFrameHeight;
    // The notebook and its pages.
    TabbedNotebook->resize(W - 12, H - 40);
    const int nbW = TabbedNotebook->width();
    const int pageW = nbW - kNotebookFrameWidth;
    const int pageH = PageHeight();
    for (QWidget *page : {Page_Suche, Page_Einstellungen, Page_Info})
        m_anchors.apply(page, pageW, pageH);
    // The result list, hidden while it changes.
    if (NEWMULTICOLUMNLIST) {
        NEWMULTICOLUMNLIST->hide();
        NEWMULTICOLUMNLIST->resize(nbW - 38, pageH - (kPageHeight - 227));
        NEWMULTICOLUMNLIST->show();
    }
    // The search page's fields.
    Label_Msg->resize(nbW - 430, Label_Msg->height());
    Label_Pfad->resize(nbW - 488, Label_Pfad->height());
    Label_gefunden->resize(nbW - 357, Label_gefunden->height());
    Edit_Filter->resize(std::max(nbW - 688, 150), Edit_Filter->height());
    Edit_Text1->resize(nbW - 488, Edit_Text1->height());
    Edit_Text2->resize(nbW - 488, Edit_Text2->height());
    CB_and_or->move(nbW - 105, 100);
    Gauge->resize(nbW - 317, Gauge->height());
    // The program table and the info text.
    Grid1->resize(Grid1->width(), pageH - (kPageHeight - 409));
    Memo_Info->resize(nbW - 50, pageH - (kPageHeight - 282));
    setBottom(Memo_Info, pageH, 10);
    setBottom(Grid1, pageH, 11);
    if (NEWMULTICOLUMNLIST)
        setBottom(NEWMULTICOLUMNLIST, pageH, 43);
}

void TKestrune::CB_OnClick(QObject *sender)
{
    QCheckBox *const revertible[]
        = {CB_Modified, CB_Created, CB_Dateigroesse, CB_inSubDirs, CB_gr_kl_beachten, CB_erw_Suche};
    if (!Idle) {
        // A click during a search, copy or delete is undone.
        for (QCheckBox *box : revertible)
            if (sender == box)
                box->setChecked(!box->isChecked());
        return;
    }
    if (sender == CB_Modified)
        Panel1->setVisible(CB_Modified->isChecked());
    else if (sender == CB_Created)
        Panel2->setVisible(CB_Created->isChecked());
    else if (sender == CB_Dateigroesse) {
        Panel3->setVisible(CB_Dateigroesse->isChecked());
        CB_Einheit->setVisible(CB_Dateigroesse->isChecked());
    } else if (sender == CB_erw_Suche)
        ApplySearchLayout();
}

// The extended and the simple layout of the search options.
void TKestrune::ApplySearchLayout()
{
    const bool extended = CB_erw_Suche->isChecked();
    for (QCheckBox *box : {CB_Created, CB_Modified, CB_Dateigroesse})
        box->setVisible(extended);
    const int growth = extended ? 0 : 80;
    if (extended) {
        Panel1->setVisible(CB_Modified->isChecked());
        Panel2->setVisible(CB_Created->isChecked());
        Panel3->setVisible(CB_Dateigroesse->isChecked());
        CB_Einheit->setVisible(CB_Dateigroesse->isChecked());
    } else {
        for (QWidget *w : {static_cast<QWidget *>(Panel1), static_cast<QWidget *>(Panel2),
                 static_cast<QWidget *>(Panel3), static_cast<QWidget *>(CB_Einheit)})
            w->hide();
    }
    // The drive notebook keeps its upper edge and reaches into the room of the
    // hidden options in the simple layout.
    const QRect nb = platform::PmRect(kPageHeight, 5, 353 - growth, 305, 243 + growth);
    TabbedNotebook_Laufwerk->setGeometry(nb);
    // The drive group keeps its place below the notebook's upper edge.
    DriveComboBox->move(DriveComboBox->x(), 0);
    DirectoryListBox->setGeometry(DirectoryListBox->x(), 23, DirectoryListBox->width(), 175 + growth);
    PlaceDriveGroup();
    WatchPageSizes();
}

void TKestrune::CB_EinheitOnChange()
{
    const QString text = CB_Einheit->currentText();
    bool known = false;
    for (int i = 0; i < CB_Einheit->count(); ++i)
        known = known || CB_Einheit->itemText(i) == text;
    if (!known) {
        const QString replacement = LastUnitText.isEmpty() ? CB_Einheit->itemText(0) : LastUnitText;
        const QSignalBlocker block(CB_Einheit);
        CB_Einheit->setEditText(replacement);
    }
    LastUnitText = CB_Einheit->currentText();
}

void TKestrune::CB_DebugOnClick()
{
    if (CB_Debug->isChecked()) {
        Memo_Debug->clear();
        Memo_Debug->show();
    } else {
        Memo_Debug->hide();
    }
}

void TKestrune::CB_Vorgabe_DetailsOnClick()
{
    if (CB_Vorgabe_Details->isChecked()) {
        bool ok = false;
        const int width = ProgramIniFile()
                              ->readString(QStringLiteral("Def"), QStringLiteral("MCL_Items0_Width"),
                                  QStringLiteral("340"))
                              .toInt(&ok);
        if (ok)
            NEWMULTICOLUMNLIST->setSectionWidth(0, width);
    } else {
        NEWMULTICOLUMNLIST->setSectionWidth(0, NEWMULTICOLUMNLIST->width() - 2);
    }
}
