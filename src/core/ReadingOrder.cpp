#include "core/ReadingOrder.h"

#include <algorithm>

namespace ReadingOrder {

QList<int> of(const QList<QRect>& boxes)
{
    QList<int> rest(boxes.size());
    for (int i = 0; i < boxes.size(); ++i)
        rest[i] = i;
    std::stable_sort(rest.begin(), rest.end(), [&](int a, int b) { return boxes[a].top() < boxes[b].top(); });
    QList<int> order;
    order.reserve(boxes.size());
    while (!rest.isEmpty()) {
        // The highest box left opens a line; a box joins it when each one's middle lies within the other's height.
        const QRect first = boxes[rest.first()];
        const auto sameLine = [&first](const QRect& b) {
            return b.center().y() <= first.bottom() && first.center().y() >= b.top() && first.center().y() <= b.bottom();
        };
        // The first box opens its line whatever its size: a box of no height is on no line of its own.
        QList<int> line{rest.first()}, below;
        for (qsizetype k = 1; k < rest.size(); ++k)
            (sameLine(boxes[rest[k]]) ? line : below) << rest[k];
        std::stable_sort(line.begin(), line.end(), [&](int a, int b) { return boxes[a].left() < boxes[b].left(); });
        order += line;
        rest = below;
    }
    return order;
}

} // namespace ReadingOrder
