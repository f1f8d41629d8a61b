#pragma once
// Bill numbers registered in advance and numbers written into bills afterwards: the range of blank numbers a
// cheque or wire-transfer book holds, and a start number counted up row by row with its letters kept.
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <optional>

class BillNumbers {
public:
    // A start number split around its counted part: the last run of digits (full-width digits count as
    // digits). Nothing when the text holds no digit.
    struct Parts {
        QString prefix;
        QString digits;
        QString suffix;
    };
    static std::optional<Parts> split(const QString& start);
    static QString getCheckNOPrefix(const QString& start);
    static QString getCheckNOSuffix(const QString& start);
    // digits + i in decimal, exact at any length, left-padded with zeros to the length of digits, never cut.
    static QString incCheckNO(const QString& digits, quint64 i);
    // The numbers of count rows from start: the first is start itself. Empty when start holds no digit.
    static QStringList numbersFrom(const QString& start, int count);

    // A range of blank numbers to register.
    static inline const QString kNotDigits = QStringLiteral("请输入合法的编号范围，只能是数字！");
    static inline const QString kTooMany = QStringLiteral("一次不能导入超过100张！");
    static inline const QString kReversed = QStringLiteral("编号范围输入错误！");
    static constexpr int kMaxRange = 100;
    // The numbers from the bounds, each padded to length (only its last length digits when longer) with the
    // prefix in front; or the message that refuses the bounds.
    struct Range {
        QStringList numbers;
        QString refusal;
    };
    static Range range(const QString& from, const QString& to, int length, const QString& prefix);

    // Where the registered rows go and what they hold besides the number.
    struct Registration {
        QString table;      // DataZPTable or DataDHDTable
        QString variant;    // 模板种类, may be empty
        QString company;    // 出票人全称
        QString account;    // 出票人账号
        QString bank;       // the kind's bank column
    };
    struct Registered {
        QStringList written;
        QStringList messages; // one per number the table already holds
        QString error;        // an unexpected failure; nothing was written then
    };
    // Appends one "未用" row per number in one transaction. A number the table holds already, in any status and
    // letter case, is refused with its message and the run goes on.
    static Registered registerNumbers(const QSqlDatabase& db, const Registration& where, const QStringList& numbers);

    // Sets 票据编号 of each keyed row to its number, all in one transaction; false (nothing written) on a
    // failure or when the table is not one whose rows take numbers.
    static bool updateCheckNOByIDs(const QSqlDatabase& db, const QString& table, const QList<qint64>& keys,
                                   const QStringList& numbers);
    // Writes start counted up into the keyed rows in their order; false when start holds no digit.
    static bool renumber(const QSqlDatabase& db, const QString& table, const QList<qint64>& keys, const QString& start);
    // The key column of a table whose rows take numbers; empty for any other table.
    static QString keyColumn(const QString& table);
};
