/*
 * Sizes columns to the larger of their header and cell hints, capped at kMaxWidth, and shows the
 * full text over a cell too narrow for it.
 */
#include "widgets/GridFit.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QHeaderView>
#include <QHelpEvent>
#include <QStyle>
#include <QTableView>
#include <QToolTip>

namespace GridFit {

void fitColumn(QTableView* grid, int column)
{
    if (!grid->model() || grid->isColumnHidden(column))
        return;
    // QTableView declares sizeHintForColumn protected while its base class has it public, hence
    // the cast; the virtual call still reaches the table's version. A title of 90 and cells of 400
    // give 320.
    const int wanted = qMax(grid->horizontalHeader()->sectionSizeHint(column), static_cast<QAbstractItemView*>(grid)->sizeHintForColumn(column));
    grid->setColumnWidth(column, qMin(wanted, kMaxWidth));
}

void fitColumns(QTableView* grid)
{
    if (!grid->model())
        return;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        fitColumn(grid, c);
}

namespace {

class CutTextTips : public QObject {
public:
    explicit CutTextTips(QTableView* grid) : QObject(grid), m_grid(grid) {}
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::ToolTip)
            return false;
        auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = m_grid->indexAt(help->pos());
        // A tooltip supplied by the model takes precedence and is left to the view.
        if (!index.isValid() || index.data(Qt::ToolTipRole).isValid())
            return false;
        const QString text = index.data(Qt::DisplayRole).toString();
        // Text is padded on both sides inside its cell: with a style margin of 2 this adds 6, so a
        // 96 pixel text counts as cut in a 100 pixel column.
        const int margin = 2 * (m_grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_grid) + 1);
        if (text.isEmpty() || m_grid->fontMetrics().horizontalAdvance(text) + margin <= m_grid->columnWidth(index.column()))
            return false;
        QToolTip::showText(help->globalPos(), text, m_grid->viewport(), m_grid->visualRect(index));
        return true;
    }

private:
    QTableView* m_grid;
};

} // namespace

void showCutTextTips(QTableView* grid)
{
    // The grid is the filter's parent and deletes it; installing a filter passes no ownership.
    grid->viewport()->installEventFilter(new CutTextTips(grid));
}

} // namespace GridFit
