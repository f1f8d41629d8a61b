/*
 * Starts each party test with an empty address book and lets it add and read rows by SQL, beside
 * whatever the forms do. SetUp() lets the base class prepare first, then clears the pickers' hooks
 * and the tables; TearDown() goes the other way round and frees the forms first. The typing
 * helpers work through focus, selection and input events, so a widget reacts as it would to a
 * user.
 */
#pragma once
// A run folder with an address book of a few parties, and the user's ways of typing and clicking.
#include "support/RunFolderFixture.h"

#include "core/AppCore.h"
#include "core/Database.h"
#include "core/Errors.h"
#include "sysdata/PartyPickers.h"

#include <QApplication>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSqlQuery>
#include <QTest>

// Brace initialisers follow this field order, so moving a field shifts the values in the tests
// that use them.
struct PartyRow {
    QString name;
    QString kind;
    QString contact;
    QString account;
    QString group;
    QString province;
    QString address;
    QString phone;
    QString bank;
};

class PartyTest : public RunFolderTest {
protected:
    void SetUp() override
    {
        RunFolderTest::SetUp();
        // The hooks outlive a single test, so one set earlier in the same process would still be
        // called here.
        PartyPickers::billFormsOpen = nullptr;
        PartyPickers::closeAllBillForms = nullptr;
        PartyPickers::overseasRemittanceShown = nullptr;
        PartyPickers::importContacts = nullptr;
        exec("delete from CKPersonalInfoTable");
        // The tests bring their own regions and countries instead of the shipped ones.
        exec("delete from DMTable2");
        exec("delete from DMTable where DMName = '国家'");
    }
    void TearDown() override
    {
        PartyPickers::freeForms();
        RunFolderTest::TearDown();
    }

    QSqlDatabase db() { return AppCore::instance().database(); }
    void exec(const QString& sql, const QVariantList& values = {})
    {
        QSqlQuery q(db());
        // A failed ASSERT leaves only this helper: the test is marked failed but goes on.
        ASSERT_TRUE(Db::exec(q, sql, values)) << sql.toStdString();
    }
    int addParty(const PartyRow& r)
    {
        QSqlQuery q(db());
        EXPECT_TRUE(Db::exec(q,
                             "insert into CKPersonalInfoTable ([全称], [单位类型], [联系人], [开户行账号], [分组], [省], "
                             "[地址], [电话], [开户银行], [排序]) values (?, ?, ?, ?, ?, ?, ?, ?, ?, 0)",
                             {r.name, r.kind, r.contact, r.account, r.group, r.province, r.address, r.phone, r.bank}));
        // The ID is what column() takes to read the row back.
        return q.lastInsertId().toInt();
    }
    int count(const QString& where = "1=1", const QVariantList& values = {})
    {
        QSqlQuery q(db());
        Db::exec(q, "select count(*) from CKPersonalInfoTable where " + where, values);
        // -1 tells a failed query from one that matches no row.
        return q.next() ? q.value(0).toInt() : -1;
    }
    QString column(int id, const QString& name)
    {
        QSqlQuery q(db());
        Db::exec(q, "select " + Db::quoteIdent(name) + " from CKPersonalInfoTable where ID = ?", {id});
        return q.next() ? q.value(0).toString() : QStringLiteral("<none>");
    }
    void addCities(const QString& province, const QStringList& cities)
    {
        for (const QString& c : cities)
            exec("insert into DMTable2 ([类型], [一级代码], [二级代码]) values ('省市', ?, ?)", {province, c});
    }

    // Text as an input method commits it: replaces the selection, or goes in at the cursor.
    static void commit(QWidget* w, const QString& text)
    {
        // An editable combo box keeps its text in its line edit, so the event must go there.
        if (auto* c = qobject_cast<QComboBox*>(w); c && c->lineEdit())
            w = c->lineEdit();
        QInputMethodEvent ime;
        ime.setCommitString(text);
        QApplication::sendEvent(w, &ime);
    }
    // Clicks into a box, selects what it holds and types over it.
    static void typeInto(QWidget* w, const QString& text)
    {
        w->setFocus(Qt::MouseFocusReason);
        if (auto* c = qobject_cast<QComboBox*>(w); c && c->lineEdit())
            c->lineEdit()->selectAll();
        else if (auto* e = qobject_cast<QLineEdit*>(w))
            e->selectAll();
        else if (auto* p = qobject_cast<QPlainTextEdit*>(w))
            p->selectAll();
        // Backspace removes the selection; an empty commit string brings no text to replace it.
        if (text.isEmpty())
            QTest::keyClick(w, Qt::Key_Backspace);
        else
            commit(w, text);
    }
    static void showActive(QWidget* w)
    {
        w->show();
        QApplication::setActiveWindow(w);
        // Focus works only in an active window, so the helper waits for activation, up to two
        // minutes.
        ASSERT_TRUE(QTest::qWaitForWindowActive(w, 120000));
    }
};
