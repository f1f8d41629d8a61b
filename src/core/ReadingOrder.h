#pragma once
// The order in which a person reads boxes laid out on a page: line by line from the top, each line from the
// left. A box belongs to the line of the line's first box when the middle of each lies within the other's
// height, so a line a few pixels uneven reads as one.
#include <QList>
#include <QRect>

namespace ReadingOrder {

// Indexes into boxes, in reading order; boxes of equal place keep their given order.
QList<int> of(const QList<QRect>& boxes);

} // namespace ReadingOrder
