// The main window's layout against the real sizes of its notebook pages.
#include "app/Kestrune.h"

#include "search/gui/QZMultiColumnList.h"
#include "support/WindowFixture.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace {

// The distance of a control's lower edge to its page's lower edge.
int bottomOf(const QWidget *w)
{
    return w->parentWidget()->height() - w->geometry().bottom() - 1;
}

} // namespace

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
