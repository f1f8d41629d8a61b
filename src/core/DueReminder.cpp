#include "core/DueReminder.h"

#include "core/AppCore.h"
#include "core/DBTable.h"
#include "core/Database.h"
#include "core/LayoutCache.h"
#include "core/Notices.h"
#include "core/TemplateRepository.h"

#include <QSqlError>
#include <QSqlQuery>

static const QString kSwitch = QStringLiteral("承兑是否提醒到期");
static const QString kDays = QStringLiteral("承兑到期提醒天数");

std::function<void()>& DueReminder::openDueView()
{
    static std::function<void()> open;
    return open;
}

static bool rowExists(const QString& name)
{
    try {
        return TemplateRepository().option(0, name).has_value();
    } catch (const DbError&) {
        return false;
    }
}

DueQuery DueReminder::TimeOutAlertSQLBuild(const QDate& today)
{
    DueQuery result;
    LayoutCache cache;
    QString on;
    cache.getDMValueByName(kSwitch, 0, on);
    if (on.isEmpty()) {
        // Defaults only where a row is missing: a blank row is the user's own setting.
        if (!rowExists(kSwitch))
            cache.setCheckConfigByName(0, kSwitch, QStringLiteral("否"));
        if (!rowExists(kDays))
            cache.setCheckConfigByName(0, kDays, QStringLiteral("7"));
        return result;
    }
    if (on != QLatin1String("1") && on != QStringLiteral("是") && on != QLatin1String("yes"))
        return result;
    QString daysText;
    cache.getDMValueByName(kDays, 0, daysText);
    if (daysText.isEmpty())
        daysText = QStringLiteral("7");
    bool ok = false;
    const int days = daysText.trimmed().toInt(&ok);
    if (!ok) {
        result.error = QStringLiteral("“%1”不是有效的到期提醒天数。").arg(daysText);
        return result;
    }
    result.days = days;
    // The dates come from the clock, so the text can be run as it is by the history's due view.
    const QString from = today.toString(QStringLiteral("yyyy-MM-dd"));
    const QString to = today.addDays(days).toString(QStringLiteral("yyyy-MM-dd"));
    result.sql = QStringLiteral("select * from DataDIVATable where [票据状态]='已用' and date(cdate([到期日期]))>='%1' "
                                "and date(cdate([到期日期]))<='%2' order by [到期日期]")
                     .arg(from, to);
    return result;
}

void DueReminder::TimeOutAlert(const QDate& today)
{
    const DueQuery query = TimeOutAlertSQLBuild(today);
    if (!query.error.isEmpty()) {
        Notices::tell(query.error, QStringLiteral("到期提醒"), Notice::Icon::Information);
        return;
    }
    if (query.sql.isEmpty())
        return;
    QSqlDatabase db = AppCore::instance().database();
    QSqlQuery q(db);
    if (!q.exec(query.sql)) {
        const QString error = q.lastError().text();
        // "Upgraded" only when the column was really missing and is there now; any other failure (a locked
        // database) is told as it is.
        if (!TDBTable::columnExists(QStringLiteral("DataDIVATable"), QStringLiteral("到期日期"), db)
            && TDBTable::addColumn(QStringLiteral("DataDIVATable"), QStringLiteral("到期日期"), db, QString(),
                                   QStringLiteral("datetime"))) {
            Notices::tell(QStringLiteral("数据结构[到期日期]已经升级，请重启软件~"), QStringLiteral("提示"),
                          Notice::Icon::Information);
            return;
        }
        Notices::tell(QStringLiteral("到期提醒查询失败：") + error, QStringLiteral("到期提醒"), Notice::Icon::Information);
        return;
    }
    int rows = 0;
    while (q.next())
        ++rows;
    if (rows == 0)
        return;
    const QString text = QStringLiteral("系统有 %1 张承兑汇票即将于%2天内到期，是否现在查看？").arg(rows).arg(query.days);
    if (Notices::ask(text, QStringLiteral("到期提醒")) && openDueView())
        openDueView()();
}
