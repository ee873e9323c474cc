// The main window's layout against the real sizes of its notebook pages.
#include "app/Kestrune.h"

#include "app/FormBuilder.h"
#include "search/gui/QZMultiColumnList.h"
#include "support/WindowFixture.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace {

// The distance of a control's lower edge to its page's lower edge.
int bottomOf(const QWidget *w)
{
    return w->parentWidget()->height() - w->geometry().bottom() - 1;
}

// The screen's available area as the window sees it, for one test.
class AvailableArea {
public:
    explicit AvailableArea(const QRect &area) { TKestrune::setAvailableAreaForTests(area); }
    ~AvailableArea() { TKestrune::setAvailableAreaForTests({}); }
};

// Where a control is on the screen.
QRect onScreen(const QWidget *w)
{
    return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
}

} // namespace

TEST(KestruneScreen, TheWindowKeepsItsDesignedSizeWhereItFitsAndIsShrunkIntoTheScreenWhereNot)
{
    const QSize designed(kFormClientWidth, kFormClientHeight);
    const struct Case {
        const char *what;
        QRect area; // empty: the platform's own screen
    } cases[] = {
        {"a large screen", QRect(0, 0, 1920, 1080)},
        {"just the designed size with its frame", QRect(0, 0, 850, 723)},
        {"a 1024x600 screen", QRect(0, 0, 1024, 600)},
        {"a 1024x600 screen below a panel", QRect(0, 27, 1024, 573)},
        {"1920x1080 at twice the scale", QRect(0, 0, 960, 540)},
        {"a small second screen beside the first", QRect(1920, 0, 1024, 600)},
        {"the platform's own screen", QRect()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const AvailableArea area(c.area);
        // Without details, so that the name column takes the list's width.
        WindowFixture f("[Def]\nCB_Vorgabe_Details_Checked=0\n");
        f.activate();
        QCoreApplication::processEvents();
        const QRect room = c.area.isEmpty() ? f->screen()->availableGeometry() : c.area;
        const QRect frame = f->frameGeometry();
        const QSize frameSize = frame.size() - f->size();
        EXPECT_TRUE(room.contains(frame))
            << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
        // The designed size where it fits; otherwise as much of the room as it can take.
        const QSize fitting = designed.boundedTo(room.size() - frameSize);
        EXPECT_GE(f->width(), fitting.width() - kFormFrameWidth);
        EXPECT_GE(f->height(), fitting.height() - kFormFrameHeight);
        EXPECT_LE(f->width(), designed.width());
        EXPECT_LE(f->height(), designed.height());
        if (room.width() >= designed.width() + kFormFrameWidth
            && room.height() >= designed.height() + kFormFrameHeight) {
            EXPECT_EQ(f->size(), designed);
        }
        // The user can make it smaller still within the room, not larger than the room asks.
        EXPECT_LE(f->minimumWidth() + frameSize.width(), room.width());
        EXPECT_LE(f->minimumHeight() + frameSize.height(), room.height());
        // The buttons, the gauge and some rows of the list are on the screen.
        for (const QWidget *w : std::initializer_list<const QWidget *> {
                 f->Button_suchen, f->Button_abbrechen, f->Gauge, f->Label_Anz})
            EXPECT_TRUE(room.contains(onScreen(w))) << w->objectName().toStdString();
        EXPECT_GT(f->NEWMULTICOLUMNLIST->height(), 40);
        // The name column spans the list as it is shown.
        EXPECT_EQ(f->NEWMULTICOLUMNLIST->sectionWidth(0), f->NEWMULTICOLUMNLIST->width() - 2);
    }
}

TEST(KestruneLayout, BottomAnchoredControlsKeepTheirDesignedDistanceOnEveryPage)
{
    WindowFixture f;
    f.activate();
    struct Size {
        int width, height;
    } sizes[] = {{850, 723}, {950, 823}, {650, 560}};
    for (const Size &s : sizes) {
        f->resize(s.width - 8, s.height - 32);
        for (int page = 2; page >= 0; --page) {
            f->TabbedNotebook->setCurrentIndex(page);
            QCoreApplication::processEvents();
        }
        struct Case {
            const QWidget *control;
            int bottom;
        } cases[] = {
            {f->Button_suchen, 7},
            {f->Button_abbrechen, 7},
            {f->Gauge, 7},
            {f->NEWMULTICOLUMNLIST, 43},
            {f->Grid1, 11},
            {f->Memo_Info, 10},
        };
        for (const Case &c : cases) {
            EXPECT_EQ(bottomOf(c.control), c.bottom)
                << c.control->objectName().toStdString() << " at " << s.width << " x " << s.height;
        }
        // The pages are as tall as the notebook shows them.
        EXPECT_EQ(f->Page_Info->height(), f->Page_Suche->height());
    }
}

TEST(KestruneLayout, DriveGroupKeepsItsDistanceToItsPagesBottomInBothLayouts)
{
    WindowFixture f;
    f.activate();
    f->TabbedNotebook_Laufwerk->setCurrentIndex(1);
    QCoreApplication::processEvents();
    for (const bool extended : {true, false, true}) {
        f->CB_erw_Suche->setChecked(extended);
        f->CB_OnClick(f->CB_erw_Suche);
        QCoreApplication::processEvents();
        EXPECT_EQ(bottomOf(f->GroupBox_Laufwerke), extended ? 2 : 82) << extended;
        // The group stays below the notebook's upper edge in either layout.
        EXPECT_GE(f->GroupBox_Laufwerke->y(), 0);
    }
}
