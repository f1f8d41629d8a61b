#pragma once
// Row selection of a data grid by click, as the lists of this program select: a plain click makes the row
// the anchor and the only selected row, Ctrl adds it, Shift selects from the anchor to it; the modifiers
// come from the click itself. A mouse-wheel step also moves the current row, as an arrow key does.
#include <QObject>

#include <functional>

class DbGrid;

class GridRowClicks : public QObject {
    Q_OBJECT
public:
    explicit GridRowClicks(DbGrid* grid);

    // Run on a double click over a row.
    std::function<void()> onDoubleClick;
    // Run after a click changed the selection.
    std::function<void(int row)> onClicked;

    // A new data set: the anchor takes the last clicked row, as the grid's rows were replaced.
    void dataSetChanged();
    // A new data set with no anchor: Shift then counts from the first row.
    void resetAnchor() { m_anchor = m_last = -1; }
    int anchorRow() const { return m_anchor; }

    // Applies a left-button release over a row.
    void clickRow(int row, Qt::KeyboardModifiers modifiers);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    DbGrid* m_grid;
    int m_anchor = -1;
    int m_last = -1;
};
