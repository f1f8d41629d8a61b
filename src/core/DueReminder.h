#pragma once
// The reminder of acceptance drafts that fall due within the next days, switched by two dictionary rows
// (template id 0): "承兑是否提醒到期" and "承兑到期提醒天数".
#include <QDate>
#include <QString>

#include <functional>

struct DueQuery {
    int days = 0;
    // The query of the drafts due from today to today + days; empty while the reminder is off or not set up.
    QString sql;
    // Set when the stored day count is not a whole number.
    QString error;
};

class DueReminder {
public:
    // Builds the query; writes the missing default rows on first use.
    static DueQuery TimeOutAlertSQLBuild(const QDate& today);
    // The question at the opening of the acceptance-draft form.
    static void TimeOutAlert(const QDate& today);
    // Opens the acceptance-draft history at its due view (set by that form).
    static std::function<void()>& openDueView();
};
