/*
 * Turns the title row of a sheet into items such as "列12:金额" and picks, for each field of an
 * import, the item whose title fits. titleItems builds the list, columnOf and titleOf take an item
 * apart again, and both matchers rely on these two. The matchers return item indexes, not column
 * numbers; columnOf on the chosen item gives the column.
 */
#include "core/ColumnMatcher.h"

#include "core/SheetReader.h"

using namespace Qt::StringLiterals;

namespace {

QString asciiUpper(const QString& s)
{
    QString out = s;
    for (QChar& ch : out)
        if (ch >= u'a' && ch <= u'z') ch = QChar(ch.unicode() - 'a' + 'A');
    return out;
}

} // namespace

QStringList ColumnMatcher::titleItems(const SheetReader& sheet, int maxColumns)
{
    // Item 0 names no column, which lets the matchers use index 0 for "no match".
    QStringList items{QString()};
    const int last = std::min(maxColumns, sheet.columnCount());
    for (int c = 1; c <= last; ++c) {
        const QString title = sheet.value(1, c).trimmed();
        // Blank titles are skipped, so index and column can differ: with titles only in columns 1
        // and 3, item 2 is column 3.
        if (!title.isEmpty()) items << u"列%1:%2"_s.arg(c).arg(title);
    }
    return items;
}

int ColumnMatcher::columnOf(const QString& item)
{
    const qsizetype start = item.indexOf(u'列');
    const qsizetype colon = item.indexOf(u':');
    // Covers a missing colon, a colon before "列" and no digits between them: in "列:金额" start is 0
    // and colon is 1.
    if (start < 0 || colon <= start + 1) return -1;
    bool ok = false;
    const int column = item.mid(start + 1, colon - start - 1).toInt(&ok);
    return ok && column > 0 ? column : -1;
}

QString ColumnMatcher::titleOf(const QString& item)
{
    const qsizetype colon = item.indexOf(u':');
    return colon < 0 ? QString() : item.mid(colon + 1);
}

QList<int> ColumnMatcher::matchExact(const QStringList& items, const QList<QStringList>& accepted)
{
    QList<int> chosen(accepted.size(), 0);
    for (int i = 0; i < items.size(); ++i) {
        const QString item = items.at(i).toLower().trimmed();
        if (columnOf(item) < 0) continue;
        const QString title = titleOf(item).replace(u"  "_s, u" "_s);
        // No field is closed after a match, so one title can serve several fields.
        for (int f = 0; f < accepted.size(); ++f)
            if (accepted.at(f).contains(title)) chosen[f] = i;
    }
    return chosen;
}

bool ColumnMatcher::aliasMatches(const QString& title, const QString& aliasList)
{
    const QString upper = asciiUpper(title);
    for (const QString& alias : aliasList.split(u',')) {
        if (alias.isEmpty()) continue;
        if (alias.contains(u'*')) {
            if (upper.contains(QString(alias).remove(u'*'))) return true;
        } else if (upper == asciiUpper(alias)) {
            return true;
        }
    }
    return false;
}

QList<int> ColumnMatcher::matchFirstFree(const QStringList& items, const QStringList& aliasLists)
{
    QList<int> chosen(aliasLists.size(), 0);
    for (int i = 0; i < items.size(); ++i) {
        if (columnOf(items.at(i)) < 0) continue;
        const QString title = titleOf(items.at(i));
        for (int f = 0; f < aliasLists.size(); ++f) {
            if (chosen.at(f) == 0 && aliasMatches(title, aliasLists.at(f))) {
                chosen[f] = i;
                // A title is used up by the first field it fills, so no two fields share a column.
                break;
            }
        }
    }
    return chosen;
}
