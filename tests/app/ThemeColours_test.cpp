// The designed colours of the window and its dialogs on a light and a dark theme.
#include "actions/gui/Dialog_speichern.h"
#include "app/FormBuilder.h"
#include "app/Forms.h"
#include "app/Kestrune.h"
#include "support/WindowFixture.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// A dark desktop palette as a dark theme sets it for the whole program.
QPalette DarkPalette()
{
    QPalette p;
    const QColor window(53, 53, 53);
    const QColor base(35, 35, 35);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, Qt::white);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::Text, Qt::white);
    p.setColor(QPalette::Button, window);
    p.setColor(QPalette::ButtonText, Qt::white);
    p.setColor(QPalette::ToolTipBase, window);
    p.setColor(QPalette::ToolTipText, Qt::white);
    p.setColor(QPalette::Highlight, QColor(42, 130, 218));
    p.setColor(QPalette::HighlightedText, Qt::black);
    return p;
}

// The application's palette for the time of one test.
class ThemeOverride {
public:
    explicit ThemeOverride(const QPalette &palette)
        : m_saved(QApplication::palette())
    {
        QApplication::setPalette(palette);
    }
    ~ThemeOverride() { QApplication::setPalette(m_saved); }

private:
    QPalette m_saved;
};

// The colours a control shows its text and its ground in.
struct Shown {
    QColor text;
    QColor ground;
};

Shown ShownColours(const QWidget *w)
{
    const QPalette p = w->palette();
    if (qobject_cast<const QAbstractScrollArea *>(w))
        return {p.color(QPalette::Text), p.color(QPalette::Base)};
    return {p.color(QPalette::WindowText), p.color(QPalette::Window)};
}

// What a person sees: the control drawn as it is shown, its ground the colour
// most of it has, and how well its best-drawn text pixel reads on that ground.
double DrawnContrast(QWidget *w)
{
    auto *area = qobject_cast<QAbstractScrollArea *>(w);
    const QImage image = (area ? area->viewport() : w)->grab().toImage();
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
    QRgb ground = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > counts.value(ground))
            ground = it.key();
    double best = 1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        best = std::max(best, ContrastRatio(QColor::fromRgb(it.key()), QColor::fromRgb(ground)));
    return best;
}

// The controls whose design gives a colour, with the text each shows here.
struct Designed {
    const char *name;
    std::function<QWidget *(TKestrune &)> control;
    QColor text; // invalid: not designed
    QColor ground;
    bool ownGround; // the design paints a ground of its own
};

std::vector<Designed> DesignedControls()
{
    return {
        {"Label_gefunden", [](TKestrune &w) { return w.Label_gefunden; }, QColor(0, 0, 139), QColor(), false},
        {"Label_Msg", [](TKestrune &w) { return w.Label_Msg; }, QColor(255, 0, 0), QColor(), false},
        {"Label_Pfad", [](TKestrune &w) { return w.Label_Pfad; }, QColor(0, 0, 139), QColor(173, 216, 230),
            true},
        {"Label12", [](TKestrune &w) { return w.Label12; }, QColor(51, 96, 113), QColor(), false},
        {"Label_Version", [](TKestrune &w) { return w.Label_Version; }, QColor(51, 96, 113), QColor(), false},
        {"Memo_Info", [](TKestrune &w) { return w.Memo_Info; }, QColor(), QColor(198, 198, 198), false},
        {"Label_Info", [](TKestrune &) { return Dialog_speichern->Label_Info; }, QColor(),
            QColor(255, 255, 224), true},
    };
}

// The window with every designed text showing something, the whole-list
// copy dialog open in its all-files mode.
class ColourWindow {
public:
    ColourWindow()
    {
        m_fixture.activate();
        TKestrune &w = m_fixture.window();
        TabTo(w, w.Page_Suche);
        w.Label_gefunden->setText(QStringLiteral("Suche beendet: 12 Dateien"));
        w.Label_Msg->setText(QStringLiteral("Fehler beim Lesen"));
        w.ShowSearchFolder(QStringLiteral("/home"));
        w.Memo_Info->setPlainText(QStringLiteral("Kestrune Info\nZeile zwei"));
        w.Memo_Info->show();
        Dialog_speichern->AllFiles = true;
        Dialog_speichern->LastDir = QStringLiteral("/");
        Dialog_speichern->show();
    }
    ~ColourWindow() { Dialog_speichern->hide(); }

    TKestrune &window() { return m_fixture.window(); }
    // Each control is drawn on the page that holds it.
    static void TabTo(TKestrune &w, QWidget *page) { w.TabbedNotebook->setCurrentWidget(page); }
    QWidget *shown(const Designed &d)
    {
        QWidget *control = d.control(window());
        for (QWidget *page : {window().Page_Suche, window().Page_Info})
            if (page->isAncestorOf(control))
                TabTo(window(), page);
        QCoreApplication::processEvents();
        return control;
    }

private:
    WindowFixture m_fixture;
};

void ExpectReadable(ColourWindow &window)
{
    for (const Designed &d : DesignedControls()) {
        SCOPED_TRACE(d.name);
        QWidget *control = window.shown(d);
        const Shown shown = ShownColours(control);
        // The designed colour is kept, its partner reads on it.
        if (d.text.isValid()) {
            EXPECT_EQ(shown.text, d.text);
        }
        if (d.ground.isValid()) {
            EXPECT_EQ(shown.ground, d.ground);
        }
        EXPECT_GE(ContrastRatio(shown.text, shown.ground), kReadableContrast);
        EXPECT_GE(DrawnContrast(control), kReadableContrast);
    }
}

// Only the designed colours are the control's own; the rest is the theme's.
void ExpectAsDesigned(ColourWindow &window)
{
    for (const Designed &d : DesignedControls()) {
        SCOPED_TRACE(d.name);
        QWidget *control = window.shown(d);
        const QPalette theme = control->parentWidget()->palette();
        const Shown shown = ShownColours(control);
        EXPECT_EQ(control->autoFillBackground(), d.ownGround);
        const bool area = qobject_cast<QAbstractScrollArea *>(control) != nullptr;
        EXPECT_EQ(shown.text,
            d.text.isValid() ? d.text : theme.color(area ? QPalette::Text : QPalette::WindowText));
        if (!d.ground.isValid()) {
            EXPECT_EQ(shown.ground, theme.color(QPalette::Window));
        }
        EXPECT_GE(DrawnContrast(control), kReadableContrast);
    }
}

} // namespace

TEST(ThemeColours, EveryDesignedColourReadsOnADarkTheme)
{
    const ThemeOverride dark(DarkPalette());
    ColourWindow window;
    ExpectReadable(window);
}

TEST(ThemeColours, UnderTheLightThemeNothingChanges)
{
    ColourWindow window;
    ExpectAsDesigned(window);
}

TEST(ThemeColours, ADarkThemeChosenWhileTheProgramRunsIsFollowed)
{
    ColourWindow window;
    {
        const ThemeOverride dark(DarkPalette());
        ExpectReadable(window);
    }
    // And back on the light theme everything is as designed again.
    ExpectAsDesigned(window);
}
