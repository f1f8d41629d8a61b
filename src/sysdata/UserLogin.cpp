/*
 * Logs an operator in and keeps the result as the session's user and role in AppCore. Each time
 * the dialog is shown, FormShow refills the name box; btLoginClick then passes the typed name and
 * password to Operators::login. Only an Ok outcome accepts the dialog, so the two AppCore fields
 * are set before a caller sees the accepted result.
 */
#include "sysdata/UserLogin.h"

#include "core/AppCore.h"
#include "core/Operators.h"
#include "platform/PromptService.h"
#include "platform/Services.h"
#include "sysdata/OperatorBoxes.h"
#include "sysdata/SystemDialogs.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmUserLogin::TfrmUserLogin(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmUserLogin"));
    setWindowTitle(QStringLiteral("操作员切换及登录"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* title = new QLabel(QStringLiteral("操作员登录"), this);
    title->setObjectName(QStringLiteral("lbTitle"));
    cbUserName = new QComboBox(this);
    cbUserName->setObjectName(QStringLiteral("cbUserName"));
    cbUserName->setEditable(true);
    limitNameBox(cbUserName);
    edtPasswd = new QLineEdit(this);
    edtPasswd->setObjectName(QStringLiteral("edtPasswd"));
    limitPasswordBox(edtPasswd);
    btLogin = makeButton(this, "btLogin", "登录");
    btCancel = makeButton(this, "btCancel", "取消");

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("用户名："), this), 0, 0);
    grid->addWidget(cbUserName, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("密  码："), this), 1, 0);
    grid->addWidget(edtPasswd, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("(*初始密码为空)"), this), 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btLogin);
    buttons->addWidget(btCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    connect(btLogin, &QPushButton::clicked, this, [this] { btLoginClick(); });
    connect(edtPasswd, &QLineEdit::returnPressed, this, [this] { btLoginClick(); });
    connect(btCancel, &QPushButton::clicked, this, [this] { reject(); });
}

void TfrmUserLogin::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

// Clears before adding, so showing the dialog again does not double the names. After a failed read
// the box can still be typed into, since it is editable.
void TfrmUserLogin::FormShow()
{
    QStringList names;
    const bool ok = Operators().userNames(names);
    cbUserName->clear();
    cbUserName->addItems(names);
    if (!names.isEmpty())
        cbUserName->setCurrentIndex(0);
    if (!ok)
        showMessage(QStringLiteral("数据库访问出错，请确认系统的完整性未被破坏~"), QString(), PromptIcon::Critical);
}

void TfrmUserLogin::btLoginClick()
{
    AppCore& core = AppCore::instance();
    // The normalised name serves only this emptiness test; login gets the text as typed. Returning
    // here leaves the session's user and role untouched.
    if (Operators::normaliseName(cbUserName->currentText()).isEmpty()) {
        showMessage(QStringLiteral("请选择正确的用户名~"), QString(), PromptIcon::Warning);
        cbUserName->setFocus();
        return;
    }
    const Operators::Result r = Operators().login(cbUserName->currentText(), edtPasswd->text());
    if (r.outcome == Operators::Outcome::Ok) {
        core.CurrentUserName = r.userName;
        core.CurrentRoleName = r.roleName;
        edtPasswd->clear();
        accept();
        return;
    }
    // A refused login also drops the operator set earlier, whereas cancelling keeps that operator.
    core.CurrentUserName.clear();
    core.CurrentRoleName.clear();
    // The word order tells the cases apart: NoMatch begins with 用户名, any other failure with 密码.
    const QString text = r.outcome == Operators::Outcome::NoMatch ? QStringLiteral("用户名或密码输入错误~")
                                                                  : QStringLiteral("密码或用户名输入错误~");
    showMessage(text, QString(), PromptIcon::Warning);
}
