/*
 * Supplies what forms need beyond plain Qt calls: texts shown literally, control colours that stay
 * readable under any theme, and two painted pictures. The caption functions double "&" wherever Qt
 * would make a shortcut of it, and LabelText undoes that. SetDesignedColours attaches one
 * DesignedColours object to a widget; it filters the widget's events and works out the missing
 * text or ground colour anew, through ContrastRatio, when the palette changes.
 */
#include "app/FormBuilder.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QTabWidget>
#include <QTextDocument>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Fills the area of one colour connected to the start point.
void floodFill(QImage &img, QPoint start, QRgb to)
{
    const QRgb from = img.pixel(start);
    // Without this check the loop would never end, because a filled pixel would still match the
    // colour looked for.
    if (from == to)
        return;
    // An explicit stack keeps large areas from exhausting the call stack. Neighbours are pushed
    // unchecked; bounds and colour are tested when a point is taken off, so a pixel pushed twice
    // is skipped the second time.
    std::vector<QPoint> stack {start};
    while (!stack.empty()) {
        const QPoint p = stack.back();
        stack.pop_back();
        if (!img.rect().contains(p) || img.pixel(p) != from)
            continue;
        img.setPixel(p, to);
        stack.push_back({p.x() + 1, p.y()});
        stack.push_back({p.x() - 1, p.y()});
        stack.push_back({p.x(), p.y() + 1});
        stack.push_back({p.x(), p.y() - 1});
    }
}

// Relative luminance as WCAG defines it, from 0 for black to 1 for white. Each channel is made
// linear before weighting, because sRGB values are not proportional to light.
double relativeLuminance(const QColor &colour)
{
    const auto linear
        = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    const QColor c = colour.toRgb();
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}

// The roles a control shows its text and its ground in: an entry field or a
// text area its text on its base, anything else its text on the window colour.
struct ColourRoles {
    QPalette::ColorRole text;
    QPalette::ColorRole ground;
};

ColourRoles rolesOf(const QWidget *w)
{
    if (qobject_cast<const QAbstractScrollArea *>(w) || qobject_cast<const QLineEdit *>(w))
        return {QPalette::Text, QPalette::Base};
    return {QPalette::WindowText, QPalette::Window};
}

// The colour that goes with a designed one: the theme's while the two read,
// else the designed light palette's, else black or white, whichever reads better.
QColor partnerOf(const QColor &designed, const QColor &theme, const QColor &lightPalette)
{
    // An invalid colour tells apply() to set nothing for that role, so the theme's own colour goes
    // on showing through.
    if (ContrastRatio(designed, theme) >= kReadableContrast)
        return QColor();
    if (ContrastRatio(designed, lightPalette) >= kReadableContrast)
        return lightPalette;
    const QColor black(Qt::black);
    const QColor white(Qt::white);
    // A tie goes to black. For pure yellow, black gives a ratio of about 19.6 and white about
    // 1.07, so black is taken.
    return ContrastRatio(designed, black) >= ContrastRatio(designed, white) ? black : white;
}

// Holds a control's designed colours and sets them again, with the partner
// the theme asks for, whenever the palette around it changes.
class DesignedColours : public QObject {
public:
    // The widget becomes the QObject parent and so deletes this object with itself. m_designedFill
    // has to be read here, before apply() first changes the fill setting.
    DesignedColours(QWidget *w, const QColor &text, const QColor &ground)
        : QObject(w)
        , m_widget(w)
        , m_text(text)
        , m_ground(ground)
        , m_designedFill(w->autoFillBackground())
    {
        w->installEventFilter(this);
    }

    static DesignedColours *of(const QWidget *w)
    {
        for (QObject *child : w->children())
            if (auto *colours = dynamic_cast<DesignedColours *>(child))
                return colours;
        return nullptr;
    }

    void set(const QColor &text, const QColor &ground)
    {
        m_text = text;
        m_ground = ground;
        // Makes apply() set the palette even if the new colours equal those shown last.
        m_applied = false;
        apply();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const bool themeChanged
            = event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange;
        // setPalette inside apply() sends a PaletteChange to this same widget; m_applying keeps
        // that from calling apply() again.
        if (watched == m_widget && themeChanged && !m_applying)
            apply();
        return false;
    }

private:
    void apply()
    {
        const ColourRoles roles = rolesOf(m_widget);
        const QWidget *parent = m_widget->parentWidget();
        // The parent is asked because the widget's own palette already contains the colours set
        // here and would no longer show the theme's.
        const QPalette theme = parent ? parent->palette() : QApplication::palette(m_widget);
        const QPalette light = m_widget->style()->standardPalette();
        QColor text = m_text;
        QColor ground = m_ground;
        // A partner is sought only if exactly one colour is given. Two given colours are used as
        // they are; with none, the empty palette below returns the control to the theme.
        if (!text.isValid() && ground.isValid())
            text = partnerOf(ground, theme.color(roles.text), light.color(roles.text));
        if (!ground.isValid() && text.isValid())
            ground = partnerOf(text, theme.color(roles.ground), light.color(roles.ground));
        if (m_applied && text == m_shownText && ground == m_shownGround)
            return;
        // Starts empty rather than from the widget's palette, so that roles not set here keep
        // following the theme.
        QPalette palette;
        for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text})
            if (text.isValid())
                palette.setColor(role, text);
        for (QPalette::ColorRole role : {QPalette::Window, QPalette::Base})
            if (ground.isValid())
                palette.setColor(role, ground);
        m_applying = true;
        m_widget->setPalette(palette);
        // A label shows a ground of its own only where one is set; a text
        // area paints its base itself.
        const bool area = qobject_cast<QAbstractScrollArea *>(m_widget) != nullptr;
        m_widget->setAutoFillBackground(m_designedFill || (ground.isValid() && !area));
        m_applying = false;
        m_applied = true;
        m_shownText = text;
        m_shownGround = ground;
    }

    QWidget *m_widget;
    QColor m_text;
    QColor m_ground;
    const bool m_designedFill;
    bool m_applying = false;
    bool m_applied = false;
    QColor m_shownText;
    QColor m_shownGround;
};

} // namespace

// Qt reads a single "&" in a caption as the mark of a shortcut key. "Copy & move" becomes "Copy &&
// move" and is shown with one "&".
QString AsCaption(const QString &text)
{
    QString caption = text;
    return caption.replace(QLatin1Char('&'), QLatin1String("&&"));
}

// The inverse of AsCaption. Pairs are replaced from left to right without overlap, so "&&&&" gives
// "&&".
QString CaptionText(const QString &caption)
{
    QString text = caption;
    return text.replace(QLatin1String("&&"), QLatin1String("&"));
}

void SetCaption(QAbstractButton *button, const QString &text)
{
    button->setText(AsCaption(text));
}

void SetCaption(QAction *action, const QString &text)
{
    action->setText(AsCaption(text));
}

void SetCaption(QGroupBox *box, const QString &text)
{
    box->setTitle(AsCaption(text));
}

void SetCaption(QLabel *label, const QString &text)
{
    label->setTextFormat(Qt::PlainText);
    // A buddy's label shows "&&" as "&" and makes no shortcut of it.
    label->setText(label->buddy() ? AsCaption(text) : text);
}

QString LabelText(const QLabel *label)
{
    return label->buddy() ? CaptionText(label->text()) : label->text();
}

void SetBuddy(QLabel *label, QWidget *field)
{
    // Must be read before the buddy is set, since LabelText and SetCaption both decide by the
    // buddy. A literal "A && B" on a label without one would otherwise be read as "A & B".
    const QString text = LabelText(label);
    label->setBuddy(field);
    SetCaption(label, text);
}

void SetTabCaption(QTabWidget *notebook, int index, const QString &text)
{
    notebook->setTabText(index, AsCaption(text));
}

QString AsHint(const QString &text)
{
    // A tool tip that looks like markup would be rendered as such. It is therefore escaped and
    // wrapped, and "pre" keeps its blanks and line breaks; other texts pass unchanged.
    if (!Qt::mightBeRichText(text))
        return text;
    return QStringLiteral("<p style=\"white-space:pre\">") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

void SetHint(QWidget *widget, const QString &text)
{
    widget->setToolTip(AsHint(text));
    // A picture button is read out by its hint.
    if (auto *button = qobject_cast<QAbstractButton *>(widget); button && button->text().isEmpty())
        button->setAccessibleName(text);
}

void SetHint(QAction *action, const QString &text)
{
    action->setToolTip(AsHint(text));
}

void ShowLabelsAsWritten(QWidget *form)
{
    // Labels start with AutoText, which would interpret a text that looks like markup. This
    // reaches all nested labels existing now, not those created later.
    for (QLabel *label : form->findChildren<QLabel *>())
        label->setTextFormat(Qt::PlainText);
}

void SetDesignedColours(QWidget *w, const QColor &text, const QColor &ground)
{
    DesignedColours *colours = DesignedColours::of(w);
    if (!colours)
        colours = new DesignedColours(w, text, ground);
    // The constructor only stores the colours; this call applies them, for a new holder as well as
    // for one found on the widget.
    colours->set(text, ground);
}

// Runs from 1 for equal luminance to 21 for black on white: (1 + 0.05) / (0 + 0.05) = 21. The
// order of the arguments does not matter.
double ContrastRatio(const QColor &a, const QColor &b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QPixmap MagnifierPicture(const QColor &background)
{
    QImage img(60, 60, QImage::Format_ARGB32);
    img.fill(Qt::white);
    {
        // The enclosing block ends the painter before the fill works on the pixels directly.
        QPainter p(&img);
        // Hard edges, so the white surround stays one colour for the fill.
        p.setRenderHint(QPainter::Antialiasing, false);
        // The handle comes first so that the lens drawn next covers its inner end.
        p.setPen(QPen(QColor(40, 40, 40), 6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(38, 38, 55, 55);
        p.setPen(QPen(QColor(90, 90, 90), 4));
        p.setBrush(QColor(200, 228, 245));
        p.drawEllipse(QPoint(24, 24), 17, 17);
        // The glint is as white as the surround but stays white, because the ring around it stops
        // the fill. drawArc counts in sixteenths of a degree: it starts at the top and runs 70
        // degrees counterclockwise.
        p.setPen(QPen(Qt::white, 3));
        p.drawArc(QRect(13, 13, 16, 16), 90 * 16, 70 * 16);
    }
    // The lower left corner is the start of the fill.
    floodFill(img, QPoint(0, 59), background.rgba());
    return QPixmap::fromImage(img);
}

QPixmap ProductPicture(const QSize &size)
{
    QPixmap pm(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Only the sky follows the given size. Folders and lens have fixed coordinates, and the
    // handle's round end reaches to about 307 by 257, so a smaller picture cuts it off.
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, QColor(51, 96, 113));
    sky.setColorAt(1, QColor(173, 216, 230));
    p.fillRect(pm.rect(), sky);
    // A stack of folders under a large lens.
    for (int i = 0; i < 4; ++i) {
        // Each folder lies 18 further right and 22 higher than the one before and covers part of
        // it; the last, i = 3, starts at (84, 84).
        const QRect folder(30 + i * 18, 150 - i * 22, 150, 90);
        p.setPen(QPen(QColor(120, 90, 20), 2));
        p.setBrush(QColor(240, 200 - i * 15, 90));
        p.drawRoundedRect(folder, 6, 6);
    }
    p.setPen(QPen(QColor(30, 30, 30), 14, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(235, 175, 300, 250);
    p.setPen(QPen(QColor(60, 60, 60), 8));
    p.setBrush(QColor(255, 255, 255, 90));
    p.drawEllipse(QPoint(195, 130), 60, 60);
    return pm;
}
