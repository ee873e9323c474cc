#pragma once

#include "platform/Geometry.h"

#include <QColor>
#include <QPixmap>
#include <QRect>
#include <QString>
#include <QWidget>

#include <vector>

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
// from the parent's lower left corner.
template <class W>
W *Make(QWidget *parent, const char *name, int parentHeight, int left, int bottom, int width, int height)
{
    auto *w = new W(parent);
    w->setObjectName(QString::fromLatin1(name));
    w->setGeometry(platform::PmRect(parentHeight, left, bottom, width, height));
    return w;
}

// The 60 x 60 magnifier of the search page; the white area around it that
// touches its lower left corner takes the given background colour.
QPixmap MagnifierPicture(const QColor &background);
// The product picture of the info page.
QPixmap ProductPicture(const QSize &size);
