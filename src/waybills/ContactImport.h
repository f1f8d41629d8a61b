#pragma once
// The import of senders and receivers from a sheet, without a window: the import items and where each one
// goes, the alias lists of MatchColumn, the automatic column assignment, and the run that inserts one row
// per sheet row into the address book (CKPersonalInfoTable) or the waybill batch list (ReceiverList), in batches
// under the write lock, at most up to sheet row 6000, with invalid and duplicate rows skipped and logged.
#include "core/ImportCuts.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>

class ImportLog;
class SheetReader;

class ContactImport {
public:
    enum class Target { AddressBook, BatchList };

    enum Item {
        Name, Contact, Phone, Handset, Country, Province, City, Town, Address, ZipCode, Remark, Group,
        Kind, InputCode, Bank, BankAccount, BankNo, BankAddress,
        Goods, DestSite, Amount, Weight, Money, BaoJiaFee, BaoJiaJE, JiaJiFee, YunFee, SongHFee, TiJi, BaoZFee,
        DaisJE, ShouxFee, QiTaFee, Def3, Def4, Def5, JEDX1,
        OrderId, MemberId,
        ItemCount
    };

    struct ItemInfo {
        QString key;          // ItemName in MatchColumn
        QString box;          // the mapping box; empty for none
        QString caption;
        QString bookColumn;   // CKPersonalInfoTable; empty when not stored there
        QString batchColumn;  // ReceiverList; empty when not stored there
    };
    static const ItemInfo& info(Item item);
    // The GBK bytes an item's value may hold: in the address book what the party editor takes, in the batch
    // list what the waybill's box takes; 0 for none.
    static int maxBytes(Item item, Target target);
    // The items in the order the automatic assignment serves them.
    static QList<Item> assignmentOrder(Target target);

    static inline const QString kMatchType = QStringLiteral("收件信息导入");
    static constexpr int kLastRow = 6000;
    static inline const QString kRowCapMessage = QStringLiteral("导入中止，一次最大行数为6000");
    static inline const QString kOurUnit = QStringLiteral("我方单位");
    static inline const QString kOtherUnit = QStringLiteral("往来单位");

    // The alias list of an item: the SourceName of its first MatchColumn row of the import's type, or the item
    // name itself when there is none, it is empty or the table cannot be read.
    static QString aliases(const QSqlDatabase& db, const QString& item);
    // For each item (indexed by Item), the column number its aliases give among the title entries
    // (ColumnMatcher::titleItems), 0 for none: left to right, a title goes to the first item in the
    // assignment order that has none yet and whose aliases match.
    static QList<int> assignColumns(const QSqlDatabase& db, const QStringList& titleItems, Target target);
    // Without a name, contact and address column the sheet cannot be imported.
    static bool hasKeyColumns(const QList<int>& columns);

    struct Options {
        Target target = Target::AddressBook;
        bool judgeRepeated = true;
        bool byName = true, byContact = true, byPhone = true;
        bool askOnRepeat = false;
        bool orderIdOn = false, memberIdOn = false;
        bool fixedKind = true;
        QString kind;  // the fixed kind; empty gives 往来单位
    };

    // Asked for a duplicate while askOnRepeat is set; true skips the row.
    std::function<bool(const QString& question)> askSkipRepeated;
    // After each sheet row, with the number imported so far; true stops the run.
    std::function<bool(int sheetRow, int imported)> afterRow;
    // Asked once afterRow wants to stop, with the rows so far committed; true stops the run. Unset: it stops.
    std::function<bool()> confirmStop;

    struct Result {
        int imported = 0;
        int skipped = 0;
        bool rowCap = false;   // the sheet ran past row 6000
        bool stopped = false;  // afterRow asked to stop (and confirmStop agreed)
        QString error;         // the database error that ended the run, named; the committed batches stay
        QString text;          // the result text of the rows imported
        ImportCuts cuts;       // a value longer than its place takes, cut: row, column and limit of each
    };

    // columns: one sheet column (1-based) per Item, 0 for an item not imported. Writes INFO Total, the LOG and
    // ERR rows and INFO Finish, and writes the log out once at the end.
    Result run(const SheetReader& sheet, const QList<int>& columns, const Options& options, ImportLog& log,
               const QSqlDatabase& db);

    // The duplicate check of a run: a query on the target table taking each criterion's cell twice, and the
    // items those cells are of. No items: nothing counts as a duplicate.
    struct RepeatCheck {
        QString sql;
        QList<Item> items;
    };
    static RepeatCheck repeatCheck(const Options& options);

    // The result, then each cut value on a line of its own.
    // "导入结束，共有 N 条导入成功！", the skipped sentence, then the lines of the cuts' summary.
    static QString resultText(int imported, int skipped, const QStringList& cutSummary = {});
    static QString repeatQuestion(const QString& name, const QString& contact, bool byContact);

    // The alias editor's cleaning of a typed alias list: trimmed, without "'" and "?", full-width commas made
    // plain, doubled commas made single; empty when nothing is left.
    static QString cleanAliasList(const QString& typed);
    // Config.ini [Config] MaintainerCode, "8062937" when not set.
    static QString maintainerCode();
};
