/*
 * Maintains the currency list, a name and a short code for each, in a single reused dialog. A
 * visible box holds the names and a hidden one the codes, filled row by row so that one index
 * means the same currency in both. Picking a name fills the edit fields; the buttons then work
 * from the selection and those fields, and take a result of zero or less from Currencies() as
 * failure. Adding and deleting reload both boxes, while a code change updates just the hidden one.
 */
#include "sysdata/CurrencyForm.h"

#include "core/Functions.h"
#include "core/ReferenceCodes.h"
#include "platform/PromptService.h"
#include "platform/Services.h"
#include "sysdata/SystemDialogs.h"
#include "widgets/GbkLimit.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

// The pointer turns null by itself when the dialog is deleted, so create() then builds a new one
// and instance() returns null instead of a stale address.
static QPointer<TfrmCom> g_com;

namespace {

const QChar kDQ = QLatin1Char('"');

} // namespace

TfrmCom* TfrmCom::create()
{
    if (!g_com)
        g_com = new TfrmCom;
    return g_com;
}

TfrmCom* TfrmCom::instance()
{
    return g_com.data();
}

void TfrmCom::freeForm()
{
    // Deleting null does nothing, so this may be called when no form exists.
    delete g_com.data();
}

TfrmCom::TfrmCom(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCom"));
    setWindowTitle(QStringLiteral("币种设置"));
    auto* title = new QLabel(QStringLiteral("币种设置"), this);
    title->setObjectName(QStringLiteral("lbTitle"));
    cb_biz = new QComboBox(this);
    cb_biz->setObjectName(QStringLiteral("cb_biz"));
    cb_bzCode = new QComboBox(this);
    cb_bzCode->setObjectName(QStringLiteral("cb_bzCode"));
    cb_bzCode->hide();
    ed_bz = new QLineEdit(this);
    ed_bz->setObjectName(QStringLiteral("ed_bz"));
    setGbkLimit(ed_bz, 8);
    ed_jm = new QLineEdit(this);
    ed_jm->setObjectName(QStringLiteral("ed_jm"));
    setGbkLimit(ed_jm, 3);
    btadd = makeButton(this, "btadd", "增加");
    btdel = makeButton(this, "btdel", "删除");
    btmod = makeButton(this, "btmod", "修改");
    btClose = makeButton(this, "btClose", "关闭");

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("币种名称："), this), 0, 0);
    grid->addWidget(cb_biz, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("输入新币种："), this), 1, 0);
    grid->addWidget(ed_bz, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("如: 人民币"), this), 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("输入新简码："), this), 2, 0);
    grid->addWidget(ed_jm, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("如: ￥"), this), 2, 2);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {btadd, btdel, btmod, btClose})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    // The activated signal comes from a choice by the user, not from code, so clearing and
    // refilling the box in loadList() does not overwrite the edit fields.
    connect(cb_biz, &QComboBox::activated, this, [this] { cb_bizChange(); });
    connect(btadd, &QPushButton::clicked, this, [this] { btaddClick(); });
    connect(btdel, &QPushButton::clicked, this, [this] { btdelClick(); });
    connect(btmod, &QPushButton::clicked, this, [this] { btmodClick(); });
    // Hiding keeps the form alive with its list and typed text, and the next create() returns this
    // same form.
    connect(btClose, &QPushButton::clicked, this, [this] { hide(); });
    loadList();
}

void TfrmCom::loadList()
{
    cb_biz->clear();
    cb_bzCode->clear();
    QList<QPair<QString, QString>> rows;
    // Both boxes are already empty here, so a failed read leaves nothing to pick rather than
    // outdated rows.
    if (!Currencies().list(rows))
        return;
    for (const auto& [name, code] : rows) {
        cb_biz->addItem(name);
        cb_bzCode->addItem(code);
    }
    // A combo box selects the first item added to it when empty. Resetting to -1 makes deletion
    // and modification ask for a choice instead of acting on the first currency.
    cb_biz->setCurrentIndex(-1);
}

void TfrmCom::cb_bizChange()
{
    const int i = cb_biz->currentIndex();
    if (i < 0)
        return;
    ed_bz->setText(cb_biz->itemText(i));
    // The code as the table holds it now (a 修改 since the list was read changed it); the name compares
    // exactly, as a name may exist in two letter cases.
    const std::optional<QString> stored = Currencies().code(cb_biz->itemText(i));
    // When the table gives no code for the name, the one read with the list is shown.
    ed_jm->setText(stored ? *stored : cb_bzCode->itemText(i));
}

void TfrmCom::btaddClick()
{
    const QString name = trimText(ed_bz->text());
    const QString code = trimText(ed_jm->text());
    if (name.isEmpty()) {
        showMessage(QStringLiteral("请填写要添加的币种名称！"), QStringLiteral("输入不完整"), PromptIcon::Warning);
        ed_bz->setFocus();
        return;
    }
    if (code.isEmpty()) {
        showMessage(QStringLiteral("请填写要添加的币种简码！"), QStringLiteral("输入不完整"), PromptIcon::Warning);
        ed_jm->setFocus();
        return;
    }
    // Names are compared exactly against the loaded list, so "usd" may be added beside "USD".
    for (int i = 0; i < cb_biz->count(); ++i) {
        if (cb_biz->itemText(i) == name) {
            showMessage(QStringLiteral("币种") + kDQ + name + kDQ + QStringLiteral("已经存在！"), QStringLiteral("存在的币种"),
                PromptIcon::Warning);
            return;
        }
    }
    for (int i = 0; i < cb_bzCode->count(); ++i) {
        if (cb_bzCode->itemText(i) == code) {
            showMessage(QStringLiteral("币种简码") + kDQ + code + kDQ + QStringLiteral("已经存在！"),
                QStringLiteral("存在的币种简码"), PromptIcon::Warning);
            return;
        }
    }
    if (Currencies().add(name, code) <= 0) {
        showMessage(QStringLiteral("添加失败！"), QStringLiteral("失败"), PromptIcon::Critical);
        return;
    }
    showMessage(QStringLiteral("新币种添加成功！"), QStringLiteral("成功"));
    // The edit fields keep their text, so a second click on the add button with the list reloaded
    // stops at the duplicate name check.
    loadList();
}

void TfrmCom::btdelClick()
{
    const int i = cb_biz->currentIndex();
    if (i < 0) {
        showMessage(QStringLiteral("请先选中要删除的币种！"));
        return;
    }
    const QString name = cb_biz->itemText(i);
    if (Currencies().remove(name) <= 0) {
        showMessage(QStringLiteral("币种删除失败！"), QStringLiteral("失败"), PromptIcon::Critical);
        return;
    }
    showMessage(QStringLiteral("币种") + kDQ + name + kDQ + QStringLiteral("删除成功！"), QStringLiteral("成功"));
    // Reloading the list does not touch the edit fields, so the deleted currency's name and code
    // are cleared separately.
    ed_bz->clear();
    ed_jm->clear();
    loadList();
}

void TfrmCom::btmodClick()
{
    const int i = cb_biz->currentIndex();
    if (i < 0) {
        showMessage(QStringLiteral("请先选中要修改的币种名称！"));
        return;
    }
    const QString chosen = cb_biz->itemText(i);
    const QString name = trimText(ed_bz->text());
    const QString code = trimText(ed_jm->text());
    // The name tells changeCode() which currency to change, so an edited name is refused and the
    // chosen one put back. The typed code stays, and a second click can then save it.
    if (name != chosen) {
        showMessage(QStringLiteral("修改不能改变币种名称！"));
        ed_bz->setText(chosen);
        return;
    }
    if (code.isEmpty()) {
        showMessage(QStringLiteral("请输入新的币种简码！"));
        return;
    }
    if (Currencies().changeCode(chosen, code) <= 0) {
        showMessage(QStringLiteral("币种修改失败！"), QStringLiteral("失败"), PromptIcon::Critical);
        return;
    }
    // Updating the one item keeps the currency selected, where loadList() would drop the
    // selection. With index 2 chosen, item 2 of the hidden box gets the new code and still matches
    // name 2.
    cb_bzCode->setItemText(i, code);
    showMessage(QStringLiteral("币种") + kDQ + chosen + kDQ + QStringLiteral("修改成功！"), QStringLiteral("成功"));
}
