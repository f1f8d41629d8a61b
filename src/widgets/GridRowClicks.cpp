/*
 * Takes over left-button selection in a grid: a press moves focus and the current cell, and the
 * release selects rows through clickRow, counting Shift ranges from a remembered anchor. The wheel
 * also moves the current row while the grid has focus.
 */
#include "widgets/GridRowClicks.h"

#include "widgets/DbGrid.h"

#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSqlQueryModel>
#include <QWheelEvent>

GridRowClicks::GridRowClicks(DbGrid* grid) : QObject(grid), m_grid(grid)
{
    grid->viewport()->installEventFilter(this);
}

// The last clicked row becomes the anchor for the new rows: after a click on row 4, a Shift click
// on row 7 selects 4 to 7. A second change with no click between leaves -1, and the range then
// starts at row 0.
void GridRowClicks::dataSetChanged()
{
    m_anchor = m_last;
    m_last = -1;
}

void GridRowClicks::clickRow(int row, Qt::KeyboardModifiers modifiers)
{
    QAbstractItemModel* model = m_grid->model();
    QItemSelectionModel* selection = m_grid->selectionModel();
    if (!model || !selection || row < 0 || row >= model->rowCount())
        return;
    const auto rowFlags = QItemSelectionModel::Select | QItemSelectionModel::Rows;
    // Shift adds its range to what is selected and leaves the anchor in place, so further Shift
    // clicks start from the same row. Ctrl adds one row and does not toggle it off.
    if (modifiers & Qt::ShiftModifier) {
        m_last = row;
        const int anchor = m_anchor >= 0 && m_anchor < model->rowCount() ? m_anchor : 0;
        const int from = qMin(anchor, row), to = qMax(anchor, row);
        selection->select(QItemSelection(model->index(from, 0), model->index(to, 0)), rowFlags);
    } else {
        m_anchor = row;
        m_last = row;
        if (!(modifiers & Qt::ControlModifier))
            selection->clearSelection();
        selection->select(model->index(row, 0), rowFlags);
    }
    // NoUpdate moves the current cell without disturbing the selection just made.
    selection->setCurrentIndex(model->index(row, 0), QItemSelectionModel::NoUpdate);
    if (onClicked)
        onClicked(row);
}

bool GridRowClicks::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease || type == QEvent::MouseButtonDblClick) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // The view's own click selection is replaced by the anchor rules.
        if (mouse->button() != Qt::LeftButton)
            return type != QEvent::MouseButtonRelease;
        const int row = m_grid->indexAt(mouse->position().toPoint()).row();
        if (type == QEvent::MouseButtonPress) {
            m_grid->setFocus(Qt::MouseFocusReason);
            if (row >= 0 && m_grid->model())
                m_grid->selectionModel()->setCurrentIndex(m_grid->model()->index(row, 0), QItemSelectionModel::NoUpdate);
        } else if (type == QEvent::MouseButtonRelease) {
            // A release below the last row gives row -1, which clickRow ignores, so the selection
            // stays.
            if (m_grid->isOpen())
                clickRow(row, mouse->modifiers());
        } else if (row >= 0 && onDoubleClick) {
            onDoubleClick();
        }
        return true;
    }
    if (type == QEvent::Wheel && m_grid->hasFocus()) {
        const bool towardsUser = static_cast<QWheelEvent*>(event)->angleDelta().y() <= 0;
        // sendEvent delivers the key before it returns, so a key event on the stack is enough.
        QKeyEvent key(QEvent::KeyPress, towardsUser ? Qt::Key_Down : Qt::Key_Up, Qt::NoModifier);
        QCoreApplication::sendEvent(m_grid, &key);
        // The wheel event still goes on to the view, in addition to the arrow key.
        return false;
    }
    return QObject::eventFilter(watched, event);
}
