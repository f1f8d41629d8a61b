/*
 * Lays controls out in one row while they fit and breaks them into several when they do not.
 * heightForWidth() and setGeometry() both compare oneRowWidth() with the width to choose between
 * the base class and flow(), so the height announced matches the placement made. flow() only
 * measures when given no list; with one it also records the rectangles that setGeometry() then
 * applies.
 */
#include "widgets/WrapRowLayout.h"

#include <QWidget>

namespace {

// oneRowWidth(), flow() and minimumSize() must skip the same items, or their sizes would disagree.
bool takesPlace(QLayoutItem* item)
{
    return !item->isEmpty() && !item->spacerItem();
}

// The least height a column of items takes at this width: an item whose height depends on its width (rows
// that wrap) as high as it is then, every other item at its least.
int leastHeightAt(QLayout* column, int width)
{
    const QMargins m = column->contentsMargins();
    const int inner = width - m.left() - m.right();
    int height = m.top() + m.bottom();
    int shown = 0;
    for (int i = 0; i < column->count(); ++i) {
        QLayoutItem* item = column->itemAt(i);
        if (item->isEmpty())
            continue;
        int h = item->minimumSize().height();
        if (item->hasHeightForWidth())
            h = qMax(h, item->heightForWidth(inner));
        height += h;
        ++shown;
    }
    // Spacing counts only between shown items: three with a spacing of 6 add 12. A negative
    // spacing counts as 0.
    return height + qMax(0, column->spacing()) * qMax(0, shown - 1);
}

} // namespace

// The result holds for the width at the time of the call, so a change of width calls for another
// one.
void WrapRowLayout::keepLeastHeight(QWidget* window)
{
    if (QLayout* root = window->layout()) {
        const int least = leastHeightAt(root, window->width());
        if (least != window->minimumHeight())
            window->setMinimumHeight(least);
    }
}

QHBoxLayout* WrapRowLayout::addGroup(const QList<QWidget*>& controls, int stretch, QWidget* box)
{
    auto* group = new QHBoxLayout;
    group->setContentsMargins(0, 0, 0, 0);
    for (QWidget* w : controls)
        group->addWidget(w, w == box ? 1 : 0);
    // The group was made without a parent; from here on this layout owns it.
    addLayout(group, stretch);
    return group;
}

bool WrapRowLayout::horizontal() const
{
    return direction() == LeftToRight || direction() == RightToLeft;
}

int WrapRowLayout::oneRowWidth() const
{
    const QMargins m = contentsMargins();
    int width = m.left() + m.right();
    int n = 0;
    for (int i = 0; i < count(); ++i) {
        QLayoutItem* item = itemAt(i);
        if (!takesPlace(item))
            continue;
        width += item->sizeHint().width();
        ++n;
    }
    return width + qMax(0, n - 1) * qMax(0, spacing());
}

int WrapRowLayout::flow(const QRect& rect, QList<Placed>* placed) const
{
    const QMargins m = contentsMargins();
    const QRect area = rect.marginsRemoved(m);
    const int gap = qMax(0, spacing());
    struct Cell {
        QLayoutItem* item;
        QSize size;
    };
    QList<Cell> cells;
    int widest = 0;
    for (int i = 0; i < count(); ++i) {
        QLayoutItem* item = itemAt(i);
        if (!takesPlace(item))
            continue;
        QSize size = item->sizeHint();
        // A nested row wider than the whole width takes the width and wraps inside itself.
        if (size.width() > area.width() && item->hasHeightForWidth())
            size = QSize(area.width(), item->heightForWidth(area.width()));
        cells.append({item, size});
        widest = qMax(widest, size.width());
    }
    // Controls in rows no wider than width, each row taking what it can hold.
    auto rowsFor = [&](int width) {
        QList<QList<Cell>> rows(1);
        int x = 0;
        for (const Cell& c : cells) {
            // x already includes the gap after the previous control. Testing x > 0 keeps a control
            // wider than the row from leaving an empty row before it.
            if (x > 0 && x + c.size.width() > width) {
                rows.append(QList<Cell>());
                x = 0;
            }
            rows.last().append(c);
            x += c.size.width() + gap;
        }
        return rows;
    };
    // The rows come out even: the narrowest width that needs no more rows than the full width does.
    const qsizetype needed = rowsFor(area.width()).size();
    // Four controls of 100 with a gap of 10 in a width of 320 would fill as 3 and 1. The search
    // between 100 and 320 ends at 210, the least width that still gives two rows, so they come out
    // 2 and 2. Halving works because a wider row never needs more rows, and hi stays a width that
    // suffices.
    int lo = qMin(widest, area.width()), hi = area.width();
    while (needed > 1 && lo < hi) {
        const int mid = (lo + hi) / 2;
        if (rowsFor(mid).size() <= needed)
            hi = mid;
        else
            lo = mid + 1;
    }
    const QList<QList<Cell>> rows = rowsFor(needed > 1 ? hi : area.width());
    int y = area.top();
    for (const QList<Cell>& row : rows) {
        int height = 0;
        for (const Cell& c : row)
            height = qMax(height, c.size.height());
        int left = area.left();
        for (const Cell& c : row) {
            // Lower controls are centred in their row: one 20 high in a row of 30 starts 5 down.
            if (placed)
                placed->append({c.item, QRect(left, y + (height - c.size.height()) / 2, c.size.width(), c.size.height())});
            left += c.size.width() + gap;
        }
        y += height + gap;
    }
    // Takes back the gap added after the last row: two rows of 24 with a gap of 6 move y by 60 but
    // use 54. With no controls only the margins remain.
    return y - gap - area.top() + m.top() + m.bottom();
}

bool WrapRowLayout::hasHeightForWidth() const
{
    return horizontal() || QHBoxLayout::hasHeightForWidth();
}

int WrapRowLayout::heightForWidth(int width) const
{
    if (!horizontal())
        return QHBoxLayout::heightForWidth(width);
    if (oneRowWidth() <= width)
        return QHBoxLayout::hasHeightForWidth() ? QHBoxLayout::heightForWidth(width) : sizeHint().height();
    // The height of 0 does no harm, as flow() stacks rows from the top and reads only the width.
    return flow(QRect(0, 0, width, 0), nullptr);
}

QSize WrapRowLayout::minimumSize() const
{
    if (!horizontal())
        return QHBoxLayout::minimumSize();
    // Narrower than one row it wraps: the widest control is the least it takes.
    const QMargins m = contentsMargins();
    int width = 0;
    // flow() never narrows a control below its size hint unless its height depends on its width,
    // so only such an item may count at its minimum.
    for (int i = 0; i < count(); ++i) {
        QLayoutItem* item = itemAt(i);
        if (takesPlace(item))
            width = qMax(width, item->hasHeightForWidth() ? item->minimumSize().width() : item->sizeHint().width());
    }
    // The height is that of a single row; what wrapping adds is told through heightForWidth().
    return QSize(width + m.left() + m.right(), QHBoxLayout::minimumSize().height());
}

void WrapRowLayout::setGeometry(const QRect& rect)
{
    if (!horizontal() || oneRowWidth() <= rect.width()) {
        QHBoxLayout::setGeometry(rect);
        return;
    }
    // Only records the rectangle; the QHBoxLayout version would put the controls back into one
    // row.
    QLayout::setGeometry(rect);
    QList<Placed> placed;
    flow(rect, &placed);
    for (const Placed& p : placed)
        p.item->setGeometry(p.at);
}
