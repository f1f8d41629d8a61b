#pragma once
// 登记票据编号 over the selected rows of a grid (the current row when none is selected): one row takes the
// typed number, several rows a start number counted up in list order with its letters kept.
#include <QString>

class DbGrid;

// The table must be one whose rows take numbers (BillNumbers::keyColumn); failures change nothing more and
// show nothing.
void renumberGridRows(DbGrid* grid, const QString& table);
