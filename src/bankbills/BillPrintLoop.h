#pragma once
// The item loop of a bill's print job, without a window: the printable items of a kind in ShowOrd order,
// each value taken from the form and handed to the print engine by its type.
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <functional>

struct DictItem;

struct BillPrintItem {
    QString name; // CtlName: the control that holds the value
    QString type; // CtlType upper-cased; TEXT when empty
};

namespace BillPrintLoop {

inline const QString kLineSeparator = QStringLiteral("##");

// NameDict rows of the kind with PrintItem 1, in ascending ShowOrd. Throws DbError.
QList<BillPrintItem> printableItems(const QString& kind, const QSqlDatabase& db);
QList<BillPrintItem> printableItems(const QString& kind);
QList<BillPrintItem> printableItems(const QList<DictItem>& dict);

// A text item's value as the engine takes it: every line feed "##", carriage returns removed.
QString textValue(const QString& value);

using ValueOf = std::function<QString(const QString& name)>;
using PrintOne = std::function<void(const QString& name, const QString& value, const QString& separator)>;
using Skip = std::function<bool(const BillPrintItem& item)>;

// TEXT items print with "##" as the line separator, CHECKBOX items without one; LABEL, SHAPE, IMAGE and any
// other type print nothing. Answers the number of items handed to the engine.
int run(const QList<BillPrintItem>& items, const ValueOf& valueOf, const PrintOne& print, const Skip& skip = {});

} // namespace BillPrintLoop
