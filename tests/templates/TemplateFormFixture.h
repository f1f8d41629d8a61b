#pragma once
// A fresh run folder with the shipped templates, and the forms of template management driven as a user
// would: each modal form runs the test's body while it is in front, then closes.
#include "support/RunFolderFixture.h"

#include "core/AppCore.h"
#include "core/Database.h"
#include "widgets/InputValue.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QQueue>
#include <QMap>
#include <QSqlQuery>
#include <QTest>

#include <functional>

class TemplateFormTest : public RunFolderTest {
protected:
    void SetUp() override
    {
        RunFolderTest::SetUp();
        prompts->onModal = [this](QDialog* d) {
            if (auto* input = qobject_cast<TfrmInputValue*>(d))
                return answer(input);
            const auto handler = handlers.value(d->objectName());
            if (!handler)
                return int(QDialog::Rejected);
            handlers.remove(d->objectName());
            d->show();
            handler(d);
            if (d->isVisible())
                d->close();
            return int(QDialog::Accepted);
        };
    }
    void TearDown() override
    {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (qobject_cast<QDialog*>(w))
                w->close();
        }
        QApplication::processEvents();
        RunFolderTest::TearDown();
    }

    // What runs while the form of that object name is shown modally.
    template <class Form>
    void whenShown(const QString& objectName, std::function<void(Form*)> body)
    {
        handlers[objectName] = [body](QDialog* d) { body(static_cast<Form*>(d)); };
    }
    bool shownAll() const { return handlers.isEmpty(); }

    // Types the next answer into a value prompt (as committed text: Chinese cannot be key-clicked) and
    // presses OK; an empty queue cancels.
    int answer(TfrmInputValue* input)
    {
        if (answers.isEmpty())
            return int(QDialog::Rejected);
        input->show();
        QLineEdit* line = input->edtValue->lineEdit();
        line->setFocus();
        line->selectAll();
        QInputMethodEvent e;
        e.setCommitString(answers.dequeue());
        QApplication::sendEvent(line, &e);
        QTest::mouseClick(input->btOK, Qt::LeftButton);
        return input->result();
    }

    QSqlDatabase db() { return AppCore::instance().database(); }
    void exec(const QString& sql, const QVariantList& values = {})
    {
        QSqlQuery q(db());
        ASSERT_TRUE(Db::exec(q, sql, values)) << sql.toStdString();
    }
    QVariant value(const QString& sql, const QVariantList& values = {})
    {
        QSqlQuery q(db());
        EXPECT_TRUE(Db::exec(q, sql, values)) << sql.toStdString();
        return q.next() ? q.value(0) : QVariant();
    }
    int count(const QString& sql, const QVariantList& values = {}) { return value(sql, values).toInt(); }

    QMap<QString, std::function<void(QDialog*)>> handlers;
    QQueue<QString> answers;
};
