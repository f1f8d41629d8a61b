#pragma once
// Grid columns open as wide as their title and the values they show, up to a limit; a value cut at the
// limit shows whole in its cell's tooltip.
class QTableView;

namespace GridFit {

// The widest a column opens by itself.
constexpr int kMaxWidth = 320;

// Widens or narrows the column to its title and the values it shows now, at most kMaxWidth.
void fitColumn(QTableView* grid, int column);
// Every shown column.
void fitColumns(QTableView* grid);
// A cell whose text is wider than its column shows the whole text as its tooltip.
void showCutTextTips(QTableView* grid);

} // namespace GridFit
