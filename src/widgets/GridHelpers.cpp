#include "widgets/GridHelpers.h"

#include "core/AppCore.h"
#include "core/Database.h"
#include "core/Errors.h"
#include "core/Functions.h"
#include "core/IniFile.h"
#include "core/WholeFile.h"
#include "platform/Launcher.h"
#include "platform/PromptService.h"
#include "platform/Services.h"
#include "widgets/DbGrid.h"
#include "widgets/GridFit.h"
#include "widgets/GridConfig.h"
#include "widgets/Prompts.h"

#include <QComboBox>
#include <QFile>
#include <QSqlError>
#include <QSqlQueryModel>
#include <QSqlQuery>
#include <QUrl>

static QString widthKey(const DbGrid* grid, int index)
{
    return upperAscii(grid->objectName()) + QStringLiteral(".W") + QString::number(index);
}

void GridColsWidthSave(DbGrid* grid, const QString& section)
{
    if (!grid || !grid->isOpen())
        return;
    if (section.isEmpty()) {
        alert(QStringLiteral("保存表格列宽异常！"), QStringLiteral("提示"));
        return;
    }
    try {
        IniFile& ini = AppCore::instance().OpenUserIniFile();
        const QString sec = upperAscii(section);
        const QList<int> columns = grid->columnsInOrder();
        for (int i = 0; i < columns.size(); ++i) {
            const int c = columns[i];
            ini.writeInteger(sec, widthKey(grid, i), grid->isColumnHidden(c) ? -1 : grid->columnWidth(c));
        }
        ini.flush();
    } catch (const std::exception&) {
    }
}

void GridColsWidthLoad(DbGrid* grid, const QString& section)
{
    if (section.isEmpty()) {
        alert(QStringLiteral("保存表格列宽异常！"), QStringLiteral("提示"));
        return;
    }
    if (!grid || !grid->isOpen())
        return;
    try {
        IniFile& ini = AppCore::instance().userIni();
        const QString sec = upperAscii(section);
        const QList<int> columns = grid->columnsInOrder();
        bool saved = false;
        for (int i = 0; i < columns.size(); ++i) {
            // A column without a saved width opens wide enough for its title and the texts it shows.
            if (!ini.valueExists(sec, widthKey(grid, i))) {
                grid->showColumn(columns[i]);
                GridFit::fitColumn(grid, columns[i]);
                continue;
            }
            saved = true;
            const int width = ini.readInteger(sec, widthKey(grid, i), 40);
            if (width > 0) {
                grid->showColumn(columns[i]);
                grid->setColumnWidth(columns[i], width);
            } else {
                grid->hideColumn(columns[i]);
            }
        }
        // Rows arriving later must not fit the columns over the user's widths; without any saved width the
        // columns were only fitted to what shows now, so the first rows may still fit them.
        grid->markColumnsFitted(saved || (grid->dataSet() && grid->dataSet()->rowCount() > 0));
    } catch (const std::exception&) {
    }
}

void GridColsConfigration(DbGrid* grid, const QString& section)
{
    if (!grid)
        return;
    TfrmGridConfig form(grid, section);
    form.FormShow();
    prompts().execModal(&form);
}

// The raw values of a field in the selected rows, top to bottom; false after telling the user why not.
static bool selectedValues(DbGrid* grid, const QString& field, QVariantList& values)
{
    values.clear();
    if (field.isEmpty()) {
        alert(QStringLiteral("没有指定列名~"), QStringLiteral("提示"));
        return false;
    }
    if (!grid || !grid->isOpen())
        return true;
    const QList<int> rows = grid->selectedRowsInOrder();
    if (rows.isEmpty())
        return true;
    grid->disableControls();
    const int column = grid->fieldIndex(field);
    if (column < 0) {
        grid->enableControls();
        alert(QStringLiteral("DBGrid记录选取失败~") + QStringLiteral("找不到字段 ") + field, QStringLiteral("错误"));
        return false;
    }
    for (int r : rows)
        values << grid->value(r, column);
    grid->enableControls();
    return true;
}

int GridSelectedFetch(DbGrid* grid, const QString& field, QString& list, const QString& mode)
{
    list.clear();
    QVariantList values;
    if (!selectedValues(grid, field, values))
        return 0;
    const bool quoted = upperAscii(trimText(mode)) == QLatin1String("STR");
    QStringList parts;
    for (const QVariant& v : values) {
        const QString text = gridValueText(v);
        // An inner quote is doubled, so a quoted value stays one SQL literal.
        parts << (quoted ? QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''"))
                               + QLatin1Char('\'')
                         : text);
    }
    list = parts.join(QLatin1Char(','));
    return int(values.size());
}

// Deletes the rows whose key is one of the values, in one transaction; the count the database reports.
static int deleteByKeys(QSqlDatabase db, const QString& table, const QString& keyField, const QVariantList& keys)
{
    const QString realTable = Db::realTableName(db, table);
    if (realTable.isEmpty())
        throw DbError(QStringLiteral("no such table: ") + table);
    const QString realKey = Db::realColumnName(db, realTable, keyField);
    if (realKey.isEmpty())
        throw DbError(QStringLiteral("no such column: ") + keyField);
    if (!db.transaction())
        throw DbError(db.lastError().text());
    // SQLite caps the number of bound values in one statement.
    constexpr qsizetype chunk = 500;
    int count = 0;
    for (qsizetype from = 0; from < keys.size(); from += chunk) {
        const QVariantList part = keys.mid(from, chunk);
        QStringList marks;
        marks.fill(QStringLiteral("?"), part.size());
        QSqlQuery q(db);
        const QString sql = QStringLiteral("delete from ") + Db::quoteIdent(realTable) + QStringLiteral(" where ")
                            + Db::quoteIdent(realKey) + QStringLiteral(" in (") + marks.join(QLatin1Char(','))
                            + QLatin1Char(')');
        if (!Db::exec(q, sql, part)) {
            const QString error = q.lastError().text();
            db.rollback();
            throw DbError(error);
        }
        count += q.numRowsAffected();
    }
    if (!db.commit()) {
        const QString error = db.lastError().text();
        db.rollback();
        throw DbError(error);
    }
    return count;
}

int GridSelectedDelete(DbGrid* grid, const QString& table, const QString& noun, const QString& mode,
                       const QString& keyField)
{
    // The mode shapes only the text list; the keys are bound as the grid holds them, so a text key
    // matches its rows instead of a quoted copy of itself.
    Q_UNUSED(mode);
    QVariantList keys;
    if (!selectedValues(grid, keyField, keys) || keys.isEmpty())
        return -1;
    const QString what = noun.isEmpty() ? QStringLiteral("数据记录") : noun;
    if (!alert(QStringLiteral("确认要删除所选中的") + QString::number(keys.size()) + QStringLiteral("个") + what
                   + QStringLiteral("吗?"),
               QStringLiteral("删除确认"), true))
        return -1;
    int count = 0;
    try {
        // A grid on another connection must let go of its read before this one writes.
        grid->recordCount();
        count = deleteByKeys(AppCore::instance().database(), table, keyField, keys);
    } catch (const DbError& e) {
        alert(QStringLiteral("删除失败，错误=") + e.message(), QStringLiteral("错误"));
        return -1;
    }
    alert(QString::number(count) + QStringLiteral("个") + what + QStringLiteral("删除成功！"), QStringLiteral("提示"));
    return count;
}

int GridDeleteCurrentList(DbGrid* grid)
{
    if (!grid)
        return -1;
    if (!alert(QStringLiteral("此操作将删除当前查询到的所有记录，确定删除吗？"), QStringLiteral("警告"), true))
        return -1;
    grid->disableControls();
    int count = 0;
    try {
        if (!grid->isOpen())
            throw DbError(QStringLiteral("no data set"));
        const int rows = grid->recordCount();
        const int keyColumn = grid->fieldIndex(grid->keyField());
        if (grid->baseTable().isEmpty() || keyColumn < 0)
            throw DbError(QStringLiteral("the grid names no base table and key"));
        QVariantList keys;
        keys.reserve(rows);
        for (int r = 0; r < rows; ++r)
            keys << grid->value(r, keyColumn);
        if (!keys.isEmpty())
            count = deleteByKeys(grid->database(), grid->baseTable(), grid->keyField(), keys);
        grid->refresh();
    } catch (const DbError&) {
        grid->enableControls();
        alert(QStringLiteral("删除出现异常！"), QStringLiteral("错误"));
        return -1;
    }
    grid->enableControls();
    alert(QString::number(count) + QStringLiteral("条记录删除成功！"), QStringLiteral("提示"));
    return count;
}

void ComboBoxDeleteByText(QComboBox* box, const QString& text)
{
    if (!box)
        return;
    for (int i = box->count() - 1; i >= 0; --i) {
        if (box->itemText(i) == text)
            box->removeItem(i);
    }
}

bool BrowseLocalFile(const QString& file, const QString& parameters)
{
    // The desktop's opener takes no arguments; no caller passes any.
    Q_UNUSED(parameters);
    return launcher().openUrl(QUrl::fromLocalFile(file));
}

void copyFile(const QString& source, const QString& destination)
{
    QString error;
    if (!WholeFile::copy(source, destination, &error))
        throw FileError(error);
}
