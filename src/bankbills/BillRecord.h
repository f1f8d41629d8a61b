#pragma once
// The life of a bill's history row, without a window: the saved mark, the history rule, insert or update,
// copy and reopen, and the row itself.
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>
#include <QVariant>

#include <optional>
#include <vector>

namespace BillTexts {
inline const QString kHistoryRefused = QStringLiteral("历史单据不能保存，请点击[复制]后,再保存为新单据！");
inline const QString kUnchanged = QStringLiteral("没有改动,无需保存~");
inline const QString kAlreadySaved = QStringLiteral("已经保存过了！");
inline const QString kSaveAsNewQuestion = QStringLiteral("该单据来自历史单据，历史单据不能修改！\r另存为新单据吗？");
inline const QString kSaveCaption = QStringLiteral("单据保存");
inline const QString kReopenFailed = QStringLiteral("调出历史数据失败！");
inline const QString kUnused = QStringLiteral("未用");
inline const QString kUsed = QStringLiteral("已用");
inline const QString kVoid = QStringLiteral("作废");
// The question that offers today's date for a bill saved as new from history.
QString dateFixQuestion(const QString& today);
// A save that failed: the bill was not stored, and why (a full disk, another program's lock, else the
// driver's text).
QString saveFailure(const QString& driverText, int code);
} // namespace BillTexts

// FCheckID, FSaved and FFromHistory, and the rules that move them.
class BillState {
public:
    int checkId = -1;
    bool saved = false;
    bool fromHistory = false;

    enum class SaveClick { RefuseHistory, RefuseUnchanged, Save };
    // What the save button does: a history bill and an unchanged bill are refused, in that order.
    SaveClick saveClick() const;
    // The refusal's message; empty for Save.
    static QString refusal(SaveClick click);

    void edited() { saved = false; }
    void newBill();
    // A stored bill becomes a new, unsaved one; false (nothing changes) for a bill never stored.
    bool copy();
    // After a reopen with the row's status: a status that is neither empty nor "未用" makes a history bill.
    void reopened(int id, const QString& status);
    static bool isHistoryStatus(const QString& status);
    // After the row was posted.
    void stored(int id);
};

// One column value of a save, in the order the save writes them.
struct BillColumn {
    QString name;
    QVariant value;
};

// Rows of one history table on the main connection (or a given one); keys bound as integers.
class BillStore {
public:
    explicit BillStore(const QString& table);
    BillStore(const QString& table, const QSqlDatabase& db);

    struct Written {
        int id = -1;
        bool inserted = false;
    };
    // Updates the row of id when there is one, else inserts a new row; every value bound. Throws DbError.
    Written write(int id, const std::vector<BillColumn>& columns);
    // The row of id; nothing when there is none. Throws DbError.
    std::optional<QSqlRecord> read(int id);

private:
    QSqlDatabase database() const;

    QString m_table;
    QSqlDatabase m_db;
    bool m_useMain = true;
};
