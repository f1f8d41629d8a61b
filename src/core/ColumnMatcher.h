#pragma once
// Matches the column titles in row 1 of a sheet to the fields of an import, by the fields' accepted titles.
#include <QList>
#include <QString>
#include <QStringList>

class SheetReader;

class ColumnMatcher {
public:
    // Item 0 is empty (no column); then "列" + column + ":" + title for every non-empty title of row 1.
    static QStringList titleItems(const SheetReader& sheet, int maxColumns = 61);
    // The column number of an item ("列12:金额" → 12), or -1 when the item names no column.
    static int columnOf(const QString& item);
    // The title part of an item, after the first ":".
    static QString titleOf(const QString& item);

    // For each field, the index of the item whose title (lower-cased, trimmed, double spaces made single)
    // equals one of the field's accepted titles; a later item wins over an earlier one; 0 when none does.
    static QList<int> matchExact(const QStringList& items, const QList<QStringList>& accepted);

    // An alias list ("a,b,*c*"): a plain alias equals the title, an alias with "*" occurs in it (with the
    // stars removed); ASCII letters of the title compare without case.
    static bool aliasMatches(const QString& title, const QString& aliasList);

    // Left to right, each title's column goes to the first field in order that has none yet and whose
    // alias list matches; a field keeps its leftmost column. The index of the chosen item per field, 0 for none.
    static QList<int> matchFirstFree(const QStringList& items, const QStringList& aliasLists);
};
