#pragma once

#include "platform/Geometry.h"

#include <QColor>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QRect>
#include <QString>
#include <QWidget>

#include <type_traits>
#include <vector>

class QAbstractButton;
class QAction;
class QGroupBox;
class QTabWidget;

// The designed client size of the main window (the form is 850 x 723 with
// its frame) and its smallest size.
constexpr int kFormClientWidth = 842;
constexpr int kFormClientHeight = 691;
constexpr int kFormFrameWidth = 8;
constexpr int kFormFrameHeight = 32;
constexpr int kFormMinWidth = 650;
constexpr int kFormMinHeight = 560;
// Designed size of a page of the main notebook.
constexpr int kPageWidth = 808;
constexpr int kPageHeight = 598;
// Designed height of the drive group on the page "Laufwerke".
constexpr int kDriveGroupHeight = 192;

// Which corner of its parent a control keeps its distance to.
enum class Anchor { TopLeft, BottomLeft, TopRight, BottomRight };

// Remembers where anchored controls were placed and moves them when their
// parent's reference size changes.
class AnchorSet {
public:
    void add(QWidget *w, Anchor anchor, int refWidth = kPageWidth, int refHeight = kPageHeight)
    {
        m_items.push_back({w, anchor, w->geometry(), refWidth, refHeight});
    }
    // Moves the controls of one parent for its new reference size.
    void apply(const QWidget *parent, int refWidth, int refHeight) const
    {
        for (const Item &it : m_items) {
            if (it.widget->parentWidget() != parent)
                continue;
            const int dx = refWidth - it.refWidth;
            const int dy = refHeight - it.refHeight;
            QPoint pos = it.design.topLeft();
            if (it.anchor == Anchor::TopRight || it.anchor == Anchor::BottomRight)
                pos.rx() += dx;
            if (it.anchor == Anchor::BottomLeft || it.anchor == Anchor::BottomRight)
                pos.ry() += dy;
            it.widget->move(pos);
        }
    }

private:
    struct Item {
        QWidget *widget;
        Anchor anchor;
        QRect design;
        int refWidth;
        int refHeight;
    };
    std::vector<Item> m_items;
};

// Creates a control with its component name at its designed place, given
// from the parent's lower left corner. Labels show their text as written;
// a memo takes no tab characters, Tab goes on to the next control.
template <class W>
W *Make(QWidget *parent, const char *name, int parentHeight, int left, int bottom, int width, int height)
{
    auto *w = new W(parent);
    w->setObjectName(QString::fromLatin1(name));
    w->setGeometry(platform::PmRect(parentHeight, left, bottom, width, height));
    if constexpr (std::is_base_of_v<QLabel, W>)
        w->setTextFormat(Qt::PlainText);
    if constexpr (std::is_base_of_v<QPlainTextEdit, W>)
        w->setTabChangesFocus(true);
    return w;
}

// Texts are shown as written. Qt reads a single "&" in the caption of a
// button, check box, menu item, group box or tab as the mark of a shortcut
// letter, so these setters double it; labels never take a text for markup.
QString AsCaption(const QString &text);
// The text a caption shows, for a caption read back from its control.
QString CaptionText(const QString &caption);
void SetCaption(QAbstractButton *button, const QString &text);
void SetCaption(QAction *action, const QString &text);
void SetCaption(QGroupBox *box, const QString &text);
// A label that is the buddy of a field keeps its text as written too (Qt
// would read a single "&" in it as a shortcut mark).
void SetCaption(QLabel *label, const QString &text);
void SetTabCaption(QTabWidget *notebook, int index, const QString &text);
// The text a label shows.
QString LabelText(const QLabel *label);
// The label names its field, for a screen reader; nothing visible changes.
void SetBuddy(QLabel *label, QWidget *field);
// Hints (tooltips) are shown as written too. Qt shows a hint that looks like
// markup as rich text, so such a hint is given as rich text that shows its
// characters literally, line breaks included; any other hint stays as it is.
// A button without a caption is named by its hint for a screen reader.
QString AsHint(const QString &text);
void SetHint(QWidget *widget, const QString &text);
void SetHint(QAction *action, const QString &text);
// Every label of a form shows plain text, also those not made by Make().
void ShowLabelsAsWritten(QWidget *form);

// The designed colours of a control's text and ground; an invalid colour is
// the theme's. Where only one of the two is designed, the theme's other one
// stays as long as the two read together; on a theme where they do not (a
// dark one under a designed dark text), the other is taken from the light
// palette the form was designed on, so every designed colour reads. Follows
// every later change of the theme.
void SetDesignedColours(QWidget *w, const QColor &text, const QColor &ground);
// How well a text colour reads on a ground colour: the ratio of their relative
// luminances, from 1 (the same) to 21 (black on white).
double ContrastRatio(const QColor &a, const QColor &b);
// The least ratio at which a designed pair is taken as readable.
constexpr double kReadableContrast = 3.0;

// The 60 x 60 magnifier of the search page; the white area around it that
// touches its lower left corner takes the given background colour.
QPixmap MagnifierPicture(const QColor &background);
// The product picture of the info page.
QPixmap ProductPicture(const QSize &size);
