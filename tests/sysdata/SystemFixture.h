/*
 * Runs SQL on the application's own database, so a test can prepare rows behind a form and check
 * what the form wrote. exec() fails the test on an SQL error, while the reading helpers turn one
 * into a plain result that the test's own expectation has to catch.
 */
#pragma once
// A fresh run folder with the shipped database, and the small database helpers the system-data tests use.
#include "support/RunFolderFixture.h"

#include "core/AppCore.h"
#include "core/Database.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

class SystemTest : public RunFolderTest {
protected:
    QSqlDatabase db() { return AppCore::instance().database(); }
    void exec(const QString& sql, const QVariantList& values = {})
    {
        QSqlQuery q(db());
        ASSERT_TRUE(Db::exec(q, sql, values)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
    }
    QVariant scalar(const QString& sql, const QVariantList& values = {})
    {
        QSqlQuery q(db());
        if (!Db::exec(q, sql, values) || !q.next())
            return QStringLiteral("<none>");
        return q.value(0);
    }
    int count(const QString& table, const QString& where = QStringLiteral("1=1"), const QVariantList& values = {})
    {
        return scalar(QStringLiteral("select count(*) from ") + table + QStringLiteral(" where ") + where, values).toInt();
    }
    // Takes the first column of each row, in the order of the query; a failed query gives an empty
    // list.
    QStringList column(const QString& sql, const QVariantList& values = {})
    {
        QStringList out;
        QSqlQuery q(db());
        if (Db::exec(q, sql, values))
            while (q.next())
                out << q.value(0).toString();
        return out;
    }
    // Text as an input method commits it, over what the box holds.
    static void typeInto(QWidget* w, const QString& text)
    {
        w->setFocus(Qt::MouseFocusReason);
        // Only a line edit is selected whole; in another widget the text goes in at its cursor or
        // over its selection.
        if (auto* e = qobject_cast<QLineEdit*>(w))
            e->selectAll();
        if (text.isEmpty()) {
            QTest::keyClick(w, Qt::Key_Backspace);
            return;
        }
        QInputMethodEvent ime;
        ime.setCommitString(text);
        QApplication::sendEvent(w, &ime);
    }
};
