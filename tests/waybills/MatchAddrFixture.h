/*
 * Opens the address dialog on a given clipboard text and lets tests type, click and query the
 * database. The prompt hook set in SetUp shows the dialog instead of running its loop, so openWith
 * returns while it is still on screen. The dialog is reached through the global frmMatchAddr,
 * which TearDown deletes before the base class cleans up.
 */
#pragma once
// The recognition dialog opened the way its openers do, with the clipboard set by the test.
#include "support/RunFolderFixture.h"
#include "support/TypeText.h"

#include "core/AppCore.h"
#include "core/Database.h"
#include "waybills/MatchAddr.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTabBar>
#include <QTest>

class MatchAddrTest : public RunFolderTest {
protected:
    void SetUp() override
    {
        RunFolderTest::SetUp();
        // The modal run returns at once and leaves the dialog on screen for the test to use.
        prompts->onModal = [](QDialog* d) {
            d->show();
            QApplication::processEvents();
            return 0;
        };
    }
    void TearDown() override
    {
        delete frmMatchAddr.data();
        // The hook is static and outlives the test, so it is cleared to keep one test's callback
        // out of the next.
        TfrmMatchAddr::addReceiverAndGoods = nullptr;
        RunFolderTest::TearDown();
    }

    static void setClipboard(const QString& text) { QGuiApplication::clipboard()->setText(text); }
    static QString clipboard() { return QGuiApplication::clipboard()->text(); }

    TfrmMatchAddr* openWith(const QString& clip, TBillForm* waybill = nullptr)
    {
        setClipboard(clip);
        TfrmMatchAddr::openForWaybill(waybill);
        return frmMatchAddr;
    }

    void exec(const QString& sql, const QVariantList& values = {})
    {
        QSqlQuery q(AppCore::instance().database());
        ASSERT_TRUE(Db::exec(q, sql, values)) << sql.toStdString();
    }
    // An invalid QVariant means either a failed statement or no row.
    QVariant scalar(const QString& sql, const QVariantList& values = {})
    {
        QSqlQuery q(AppCore::instance().database());
        if (!Db::exec(q, sql, values) || !q.next())
            return {};
        return q.value(0);
    }

    // Chinese arrives as an input-method commit, over what the box held.
    static void typeChinese(QWidget* w, const QString& text)
    {
        w->setFocus();
        QApplication::processEvents();
        // Focus can pass to another widget through a focus proxy, so the text goes to whichever
        // holds it, or to w if none does.
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : w;
        selectAllByKeys(target);
        commitText(target, text);
    }
    static void click(QWidget* w)
    {
        // A check box reacts only over its indicator and label, so the middle of a wide one can
        // miss: at 200 by 20 the click goes to (6, 10), not (99, 9).
        const QPoint at = qobject_cast<QCheckBox*>(w) ? QPoint(6, w->height() / 2) : w->rect().center();
        QTest::mouseClick(w, Qt::LeftButton, {}, at);
        QApplication::processEvents();
    }
};
