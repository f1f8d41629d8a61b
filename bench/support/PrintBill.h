#pragma once
// The 80 items of the benchmark bill: plain fields, two-line remarks, spaced digits, wrapped addresses.
// faces: 1 prints every item in 宋体, 2 makes every seventh bold, 4 adds 黑体 and bold 黑体 as well.
#include "core/Database.h"

#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

constexpr int kItems = 80;

struct BillItem {
    QString name;
    QString text;
};

// Writes the items of template type into ckControl and returns them with the text each prints.
inline QList<BillItem> addBillItems(QSqlDatabase db, int type, int faces)
{
    QList<BillItem> items;
    db.transaction();
    for (int i = 0; i < kItems; ++i) {
        const QString name = QStringLiteral("zdItem%1").arg(i);
        QString fit, breakNum;
        QString text = QStringLiteral("中国工商银行北京分行%1").arg(i);
        if (i % 16 == 1) {
            fit = QStringLiteral("36");
            text = QStringLiteral("%1").arg(100000 + i * 37);
        } else if (i % 16 == 2) {
            breakNum = QStringLiteral("10");
            text = QStringLiteral("北京市海淀区中关村南大街甲十二号院三号楼六层六零八");
        } else if (i % 8 == 3) {
            text = QStringLiteral("货款##第%1期").arg(i);
        }
        QSqlQuery q(db);
        Db::exec(q,
                 "insert into ckControl (CheckTypeID, CtlName, CtlX, CtlY, CtlFontName, CtlFontSize, BreakFontSize, "
                 "CtlFontColor, Bold, CtlLH, BreakNum, FitParam) values (?, ?, ?, ?, ?, 12, 9, '', ?, 45, ?, ?)",
                 {type, name, 100 + (i % 4) * 500, 100 + (i / 4) * 60, faces >= 4 && i % 5 == 0 ? "黑体" : "宋体",
                  faces >= 2 && i % 7 == 0 ? 1 : 0, breakNum, fit});
        items.append({name, text});
    }
    db.commit();
    return items;
}
