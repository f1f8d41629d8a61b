/*
 * Shows two yes/no settings from the configuration table as tick boxes and writes both back on
 * save. FormShow() and btSaveClick() walk the same pairs of box and key, so a further option has
 * to be added to both lists. A change to the login option must first pass
 * SystemForms::mayToggleLogin().
 */
#include "sysdata/ConfigForm.h"

#include "core/AppCore.h"
#include "core/Database.h"
#include "core/Operators.h"
#include "platform/PromptService.h"
#include "platform/Services.h"
#include "sysdata/SystemDialogs.h"
#include "sysdata/SystemForms.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace {

// These texts are matched against the cname column, so they must stay equal to the stored names.
const QString kLoginKey = QStringLiteral("进入系统需验证");
const QString kPopPrintKey = QStringLiteral("打印前弹出打印机设置");

} // namespace

TfrmConfig::TfrmConfig(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmConfig"));
    setWindowTitle(QStringLiteral("系统选项"));
    ckNeedLogin = new QCheckBox(QStringLiteral("进入系统需要登录验证"), this);
    ckNeedLogin->setObjectName(QStringLiteral("ckNeedLogin"));
    ckPopPrint = new QCheckBox(QStringLiteral("打印前弹出打印设置窗口"), this);
    ckPopPrint->setObjectName(QStringLiteral("ckPopPrint"));
    btSave = makeButton(this, "btSave", "保  存");
    btClose = makeButton(this, "btClose", "关  闭");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btSave);
    buttons->addWidget(btClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ckNeedLogin);
    layout->addWidget(ckPopPrint);
    layout->addLayout(buttons);
    connect(btSave, &QPushButton::clicked, this, [this] { btSaveClick(); });
    connect(btClose, &QPushButton::clicked, this, [this] { close(); });
}

void TfrmConfig::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Reading on each show event replaces ticks that were left unsaved when the dialog was last
    // closed.
    FormShow();
}

void TfrmConfig::FormShow()
{
    for (const auto& [box, key] : {std::pair{ckNeedLogin, kLoginKey}, std::pair{ckPopPrint, kPopPrintKey}}) {
        QString value;
        // A key that cannot be read brings its own warning and leaves its box as it was; the other
        // key is still tried.
        if (AppCore::instance().readConfig(key, value) != AppCore::ConfigRead::Found) {
            showMessage(QStringLiteral("参数不存在(") + key + QStringLiteral(")！"), QString(), PromptIcon::Warning);
            continue;
        }
        box->setChecked(AppCore::isOnValue(value));
    }
}

void TfrmConfig::btSaveClick()
{
    // The box is compared with the setting in force, so permission is asked only when saving would
    // change it. A refusal returns before any write, so the printer option is not saved either.
    const bool wasOn = Operators().loginRequired();
    if (ckNeedLogin->isChecked() != wasOn && !SystemForms::mayToggleLogin(wasOn))
        return;
    // The two updates run one after the other on this query. If the first fails, its error is
    // shown and the second is still tried, so one option may be stored without the other.
    QSqlQuery q(AppCore::instance().database());
    for (const auto& [box, key] : {std::pair{ckNeedLogin, kLoginKey}, std::pair{ckPopPrint, kPopPrintKey}}) {
        // Only existing keys are written.
        if (!Db::exec(q, QStringLiteral("update configtable set cvalue = ? where cname = ?"),
                      {box->isChecked() ? QStringLiteral("yes") : QStringLiteral("no"), key}))
            showMessage(q.lastError().text(), QString(), PromptIcon::Critical);
    }
}
