#pragma once

#include <QRect>

namespace platform {

// Form positions are given from the lower left corner of the parent; Qt counts
// from the upper left. The one conversion of the program.
inline QRect PmRect(int parentHeight, int left, int bottom, int width, int height)
{
    return QRect(left, parentHeight - bottom - height, width, height);
}

// The bottom edge, counted from the parent's lower left corner, of a Qt rectangle.
inline int PmBottom(int parentHeight, const QRect &r)
{
    return parentHeight - r.y() - r.height();
}

} // namespace platform
