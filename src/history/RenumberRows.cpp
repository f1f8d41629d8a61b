/*
 * Turns the grid's selection into record keys, asks once for a number and hands keys and answer to
 * BillNumbers, then refreshes the grid. The keys are read before the prompt opens, and an empty
 * answer leaves without writing.
 */
#include "history/RenumberRows.h"

#include "bankbills/BillNumbers.h"
#include "widgets/DbGrid.h"
#include "widgets/Prompts.h"

#include <QList>

using namespace Qt::StringLiterals;

void renumberGridRows(DbGrid* grid, const QString& table)
{
    const QString key = BillNumbers::keyColumn(table);
    if (key.isEmpty() || !grid->isOpen() || grid->recordCount() == 0)
        return;
    QList<int> rows = grid->selectedRowsInOrder();
    if (rows.isEmpty() && grid->currentIndex().isValid())
        rows << grid->currentIndex().row();
    if (rows.isEmpty())
        return;
    const int keyColumn = grid->fieldIndex(key);
    QList<qint64> keys;
    for (int r : rows)
        keys << grid->value(r, keyColumn).toLongLong();
    // The suggested number comes from the current row, which need not be among the selected ones;
    // with no current row, the first selected row supplies it.
    const int current = grid->currentIndex().isValid() ? grid->currentIndex().row() : rows.first();
    const QString number = gridValueText(grid->value(current, grid->fieldIndex(u"票据编号"_s)));
    QString answer;
    // The count of keys decides: one key takes the answer as typed, two or more take it as the
    // start of a series.
    if (keys.size() == 1) {
        giveMeAnValue(u"补录,输入实际打印票据的票据编号:"_s, number, u"string"_s, answer);
        if (answer.isEmpty())
            return;
        BillNumbers::updateCheckNOByIDs(grid->database(), table, keys, {answer});
    } else {
        giveMeAnValue(u"输入第1个条目的的票据编号[起始号](可含首尾字母哦):"_s, number, u"string"_s, answer);
        if (answer.isEmpty())
            return;
        BillNumbers::renumber(grid->database(), table, keys, answer);
    }
    grid->refresh();
}
