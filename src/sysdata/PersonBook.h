#pragma once
// Changes to the address book that the list form makes, and the editor's town rule; no window needed.
#include <QSqlDatabase>
#include <QString>

class PersonBook {
public:
    // Makes the row the one default drawer (分组 "默认出票人", kind "我方单位") and clears the group of the
    // previous holder, in one transaction: a failure leaves the old default drawer in place. Throws DbError.
    static void setDefaultDrawer(QSqlDatabase db, int id);
    // Deletes every party, or only those of a kind when the trimmed kind is not empty. Throws DbError.
    static int deleteParties(QSqlDatabase db, const QString& kind);

    // Leaving the town box: the prompt item is no town; a town the address does not name yet goes in
    // front of the address.
    static const QString kTownPrompt; // 请直接输入
    static void townBeforeAddress(QString& town, QString& address);
};
