/*
 * Runs the overseas remittance application, where three amounts, each with its own account box,
 * add up to one total. Entering an amount, account or party-name box lays an editor over it, and
 * leaving that editor writes the text back. The amounts then pass through renderAmounts, which
 * rewrites the boxes and both totals; a currency change and the loading of a stored row go the
 * same way. Saving and loading walk the same box-to-column tables and tick groups, so an entry
 * added there is handled in both directions.
 */
#include "bankbills/CheckJWH.h"
#include "widgets/Prompts.h"

#include "bankbills/BillCaption.h"
#include "bankbills/BillControls.h"
#include "core/AppCore.h"
#include "core/DAOPerson.h"
#include "core/DBTable.h"
#include "core/EntryLimits.h"
#include "core/Errors.h"
#include "core/Functions.h"
#include "platform/PromptService.h"
#include "platform/Services.h"
#include "sysdata/PartyPickers.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSqlRecord>
#include <QToolButton>

using namespace Qt::StringLiterals;

QPointer<TfmCheckJWH> fmCheckJWH;

namespace {

const QString kKind = u"境外汇款申请书"_s;
const QString kTable = u"DataJWHTable"_s;
constexpr int kOptionBarWidth = 130;
// The position matters: renderAmounts passes the three boxes in this order and writes result i
// back to box i, so a changed order here must be changed there too.
const char* const kAmountBoxes[] = {"XIANHJE", "GOUHJE", "QITAJE"};
const char* const kAccountBoxes[] = {"XianHACCT", "GouHACCT", "QitaACCT"};

// Runs an action when a control loses the focus to something other than its own list.
class OnLeave : public QObject {
public:
    // The filter is a child of the control it watches and is deleted with it, which is why callers
    // create it with new and keep no pointer.
    OnLeave(QWidget* w, std::function<void()> action) : QObject(w), m_action(std::move(action))
    {
        w->installEventFilter(this);
        // An editable combo has an inner line edit, and both are watched. The action can therefore
        // run more than once for one leaving, so the actions passed in return early when their
        // control is already hidden.
        if (auto* c = qobject_cast<QComboBox*>(w); c && c->lineEdit())
            c->lineEdit()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        // Opening the list, or another window coming to the front, is no leaving.
        if (e->type() == QEvent::FocusOut) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(e)->reason();
            if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
                m_action();
        }
        // The event is only observed; returning true would keep the control from handling its own
        // loss of focus.
        return false;
    }

private:
    std::function<void()> m_action;
};

// A null value or a column the row lacks comes back as an empty string, so loading clears the box
// instead of failing.
QString column(const QSqlRecord& row, const QString& name)
{
    return row.value(name).toString();
}

// Text boxes and their history columns, in the order the save writes them after the amounts.
struct Mapped {
    const char* box;
    // Holds UTF-8 text and must be read with fromUtf8; fromLatin1, which suits the plain ASCII box
    // names, would garble it.
    const char* column;
    int maxBytes = 0; // of the entry box the form makes for it
};
// These entries carry no length limit because declareFields creates their boxes one by one with
// limits of their own.
const Mapped kAccountsAndBanks[] = {
    {"XianHACCT", "现汇账号"},          {"GouHACCT", "购汇账号"},           {"QitaACCT", "其他账号"},
    {"INNERAGENTBANK", "收款人代理行"}, {"INNERAGENTBANKAddr", "收款人代理行地址"},
    {"INNERAGENTBANKAcct", "收款人代理行账号"},
    {"InnerBank", "收款人开户行"},      {"InnerBankAddr", "收款人开户行地址"}, {"InnerAddr", "收款人地址"},
    {"InnerBankAcct", "收款人账号"},    {"InnerComp", "收款人名称"},
    {"HuiKRRemark", "汇款附言"},        {"OuterComp", "汇款人名称"},        {"OUTERCOMPADDR", "汇款人地址"},
};
// declareFields also creates boxes from this table, except for those it has already made, such as
// INNERCOUNTRY and INNERCOUNTRYCODE. A new row here thus gets its box, its saving and its loading
// together.
const Mapped kTradeColumns[] = {
    {"INNERCOUNTRY", "收款人国家或地区", EntryLimits::kPartyCountry},
    {"INNERCOUNTRYCODE", "收款人区域编码", EntryLimits::kRegionCode},
    {"ZUICZYDATE", "最迟装运日期", EntryLimits::kShipmentDate},
    {"JIAOYCODE1", "交易编码1", EntryLimits::kTradeCode},
    {"JIAOYCODE2", "交易编码2", EntryLimits::kTradeCode},
    {"JIAOYJE1", "交易金额1", EntryLimits::kTradeAmount},
    {"JIAOYJE2", "交易金额2", EntryLimits::kTradeAmount},
    {"JIAOYREMARK1", "交易附言1", EntryLimits::kTradeRemark},
    {"JIAOYREMARK2", "交易附言2", EntryLimits::kTradeRemark},
    {"BGDNO", "报关单号", EntryLimits::kDeclarationNumbers},
    {"BGDJE", "报关单币种金额", EntryLimits::kDeclarationAmounts},
    {"BGDHZJE", "报关核注金额", EntryLimits::kDeclarationAmounts},
    {"HETNO", "合同号", EntryLimits::kContractNumber},
    {"FAPNO", "发票号", EntryLimits::kInvoiceNumber},
    {"WAIHJPJBANO", "外汇局批备号", EntryLimits::kApprovalNumber},
    {"BGDJYDWDM", "报关单经营单位代码", EntryLimits::kUnitCode},
    {"SHENQRNAME", "申请人姓名", EntryLimits::kApplicant},
    {"OUTERPHONE", "申请人电话", EntryLimits::kPartyPhone},
};

} // namespace

TfmCheckJWH::TfmCheckJWH() : TBillForm({kKind, u"fmCheckJWH"_s, kTable, u"mJWHSearch"_s}) {}

TfmCheckJWH* TfmCheckJWH::open()
{
    return TBillForm::open(fmCheckJWH);
}

// ---- fields -------------------------------------------------------------------------------------------------

void TfmCheckJWH::declareFields()
{
    addEdit(u"OuterComp"_s, QString(), EntryLimits::kPartyName);
    addEdit(u"OUTERCOMPADDR"_s, QString(), EntryLimits::kRemittanceBox);
    addEdit(u"InnerComp"_s, QString(), EntryLimits::kPartyName);
    addEdit(u"InnerAddr"_s, QString(), EntryLimits::kRemittanceBox);
    addEdit(u"InnerBank"_s, QString(), EntryLimits::kRemittanceBox);
    addEdit(u"InnerBankAcct"_s, QString(), EntryLimits::kPartyAccount);
    addEdit(u"InnerBankAddr"_s, QString(), EntryLimits::kRemittanceBox);
    addEdit(u"INNERCOUNTRY"_s, QString(), EntryLimits::kPartyCountry);
    addEdit(u"INNERCOUNTRYCODE"_s, QString(), EntryLimits::kRegionCode);
    addEdit(u"INNERAGENTBANK"_s, u"单位属性项: 自定义2"_s, EntryLimits::kPartyCustom);
    addEdit(u"INNERAGENTBANKAddr"_s, u"单位属性项:自定义3"_s, EntryLimits::kPartyCustom);
    addEdit(u"INNERAGENTBANKAcct"_s, u"单位属性项:自定义1"_s, EntryLimits::kPartyCustom);
    for (const char* name : {"TOTALJEXX", "TOTALJEDX"}) {
        QLineEdit* total = addReadOnly(QString::fromLatin1(name), u"合计金额自动汇总无需输入"_s);
        // The totals are worked out; the user goes on to the first amount.
        onEnter(total, [this] {
            // When the template does not show that box, the focus stays on the total.
            if (fieldShown(u"XIANHJE"_s))
                field(u"XIANHJE"_s)->setFocus();
        });
    }
    addEdit(u"zdMoney"_s, QString(), EntryLimits::kCurrencyName);
    const std::pair<const char*, const char*> ticks[] = {
        {"CK_DUIG", "对公"},          {"CK_DUIS", "对私"},           {"CK_DUIS_CHINESE", "中国居民"},
        {"CK_DUIS_NOCHINESE", "非中国居民"}, {"CK_FEE_OUR", "汇款人付"},  {"CK_FEE_BEN", "收款人付"},
        {"CK_FEE_SHA", "共同付"},     {"CK_PAY_AP", "预付货款"},     {"CK_PAY_PAD", "货到付款"},
        {"CK_PAY_R", "退款"},         {"CK_PAY_O", "其他"},          {"CK_HEXIAO_NO", "非核销下付款"},
        {"CK_HEXIAO_YES", "核销下付款"},
    };
    for (const auto& [name, caption] : ticks) {
        // Each box starts hidden. templateLoaded widens only boxes that are no longer hidden and
        // whose name begins with CK_, so a new tick box needs that prefix.
        auto* box = new QCheckBox(QString::fromUtf8(caption), panelImgBg);
        box->setObjectName(QString::fromLatin1(name));
        box->hide();
        hookEdits(box);
    }
    for (const char* name : {"DUIGIDENTITY", "DUISIDENTITY"})
        selectAllOnDoubleClick(
            addEdit(QString::fromLatin1(name), u"可在 设计模式-设置默认值，以免每次输入"_s, EntryLimits::kPartyIdentity));
    addMemo(u"HuiKRRemark"_s, QString(), EntryLimits::kRemittanceMessage);
    for (const Mapped& m : kTradeColumns) {
        const QString name = QString::fromLatin1(m.box);
        // Already declared above; adding it again would make a second box under the same name.
        if (field(name))
            continue;
        const bool memo = name == u"BGDNO"_s || name == u"BGDJE"_s || name == u"BGDHZJE"_s;
        // The casts to void give both branches of the conditional one type, since the two calls
        // need not return the same one.
        memo ? (void)addMemo(name, QString(), m.maxBytes) : (void)addEdit(name, QString(), m.maxBytes);
    }
    declareBillNumber(false);
    // The picker holds the date itself, while zdNianYueRi holds its text in the chosen format. The
    // save stores the picker's date, so changing the format never alters the stored value.
    addDatePicker(u"SelDate"_s, u"点击选择日期"_s);
    addEdit(u"zdNianYueRi"_s);
    declareFreeFields(true);

    // The amounts go through the editor laid over their box; the accounts through the account list.
    declareAmount({false, false});
    for (const char* name : kAmountBoxes) {
        QLineEdit* box = addEdit(QString::fromLatin1(name), u"输入金额小写+回车"_s);
        // Typing goes to the editor laid over the box.
        onEnter(box, [this, box] { openAmountEditor(box); });
    }
    // One list serves all three account boxes; m_accountBox remembers which of them it currently
    // lies over.
    m_accounts = addCombo(u"CBWaiHuiAcct"_s, u"字典管理-外汇账户（添加/修改）"_s, EntryLimits::kPartyAccount);
    onEnter(m_accounts, [this] { fillDictionary(u"CBWaiHuiAcct"_s, u"外汇账户"_s); });
    // The account list writes only into the account box it was opened over.
    const auto writeBack = [this] {
        if (m_accountBox)
            setFieldText(m_accountBox->objectName(), m_accounts->currentText());
    };
    connect(m_accounts, &QComboBox::textActivated, this, writeBack);
    new OnLeave(m_accounts, [this, writeBack] {
        // Hiding the list can itself cause another loss of focus; the test stops the action from
        // writing a second time.
        if (m_accounts->isHidden())
            return;
        writeBack();
        m_accounts->hide();
    });
    for (const char* name : kAccountBoxes) {
        QLineEdit* box =
            addEdit(QString::fromLatin1(name), u"外汇账号（可在，字典管理-外汇账户 添加修改）"_s, EntryLimits::kPartyAccount);
        onEnter(box, [this, box] {
            // Set before the list opens, so that writeBack has the right target from the list's
            // first event on.
            m_accountBox = box;
            openOverlay(m_accounts, box);
        });
    }
    declareNameOverlay(u"OuterComp"_s, u"CBOuterComp"_s, true);
    declareNameOverlay(u"InnerComp"_s, u"CBInnerComp"_s, false);
    TBillShape* out = addShape(u"SelOutComp"_s, u"点击选取汇款单位"_s, true);
    TBillShape* in = addShape(u"SelInComp"_s, u"点击选取收款单位"_s, false);
    connect(out, &TBillShape::released, this, [this] { pickParty(true); });
    connect(in, &TBillShape::released, this, [this] { pickParty(false); });

    arrangeOptionBar();
}

// Lays an editable company list over a name box. Picking an entry looks the name up and fills in
// the whole party; Enter does the same but also accepts a mnemonic and closes the list. Simply
// leaving copies only the text into the name box, so an address or bank already on the form stays
// as it is.
void TfmCheckJWH::declareNameOverlay(const QString& boxName, const QString& overlayName, bool remitter)
{
    // The name box must have been declared before this call, because opening the overlay reads its
    // geometry and text.
    auto* box = qobject_cast<QLineEdit*>(field(boxName));
    QComboBox* overlay = addCombo(overlayName, QString(), EntryLimits::kNameBox);
    const QString kind = remitter ? u"我方单位"_s : u"往来单位"_s;
    const auto fill = [this, remitter](TPerson* p) { remitter ? setSender(p) : setReceiver(p); };
    onEnter(box, [this, box, overlay, kind] {
        openOverlay(overlay, box);
        // The companies are loaded at the first opening and then kept, so units added later do not
        // appear in a filled list. An empty result is queried again at the next opening.
        if (overlay->count() == 0) {
            // Adding items to an empty combo makes Qt select the first one and show its name, so
            // the text taken over from the box is saved here and put back afterwards.
            const QString text = overlay->currentText();
            overlay->addItems(PartyPickers::loadCompanyList(kind));
            overlay->setEditText(text);
        }
    });
    connect(overlay, &QComboBox::textActivated, this, [this, overlay, fill] {
        // The choice counts as an edit even when no stored unit has that name.
        FSaved = false;
        const QString name = trimText(overlay->currentText());
        if (!FLoading && !name.isEmpty())
            if (const std::unique_ptr<TPerson> found = TPerson::findByName(name))
                fill(found.get());
    });
    connect(overlay->lineEdit(), &QLineEdit::returnPressed, this, [overlay, fill] {
        const QString name = trimText(overlay->currentText());
        // The full name is tried before the mnemonic, so a text that is both finds the unit
        // bearing it as its name. With no match the list stays open for correction.
        std::unique_ptr<TPerson> found = TPerson::findByName(name);
        if (!found)
            found = TPerson::findByMnemonic(name);
        if (found) {
            // Closed before the fill, so the name box ends up with the unit's full name and not
            // with the mnemonic that was typed.
            overlay->hide();
            fill(found.get());
        }
    });
    new OnLeave(overlay, [this, overlay, boxName] {
        if (overlay->isHidden())
            return;
        // The text is copied as typed, so a company that is not in the address book can still be
        // entered.
        setFieldText(boxName, overlay->currentText());
        overlay->hide();
    });
}

// Geometry is relative to the parent, so the overlay and the box must share the same parent for
// the overlay to land exactly on it.
void TfmCheckJWH::openOverlay(QWidget* overlay, QLineEdit* over)
{
    overlay->setGeometry(over->geometry());
    // Seeding the combo keeps one box's text from reaching another. If the account list last
    // showed the first box's number and opened unseeded over the second, leaving it would write
    // that number there.
    if (auto* c = qobject_cast<QComboBox*>(overlay))
        c->setEditText(over->text());
    overlay->show();
    overlay->raise();
    overlay->setFocus();
}

void TfmCheckJWH::openAmountEditor(QLineEdit* box)
{
    // Recorded before the editor takes the focus, since inputJEXXExit writes only into this box.
    m_amountBox = box;
    inputJEXX->setText(normaliseAmountText(box->text()));
    inputJEXX->setGeometry(box->geometry());
    inputJEXX->show();
    inputJEXX->raise();
    inputJEXX->selectAll();
    inputJEXX->setFocus();
}

// Works in two ways. With an amount box open under the editor, it commits the text, or restores
// the box and keeps the editor open when the amount is refused. Without one, it only renders the
// three amounts again. For example, a box showing 500 that is given a refused text returns to 500,
// and the totals are worked out from 500 again.
void TfmCheckJWH::inputJEXXExit()
{
    // The message of a refused amount takes the focus, which must not commit again.
    if (boxMessageUp())
        return;
    // Only the editor's own leaving writes back, and only into the box it was opened over; options,
    // currency and reopening render the amounts as they stand.
    if (QLineEdit* box = m_amountBox.data(); box && !inputJEXX->isHidden()) {
        // Kept because renderAmounts rewrites the box, after which the earlier text could not be
        // recovered from it.
        const QString before = box->text();
        box->setText(normaliseAmountText(inputJEXX->text()));
        bool refused = false;
        tellFromBox(inputJEXX, [&] {
            if (renderAmounts())
                return;
            refused = true;
            // A refused amount leaves its box as it was, and the user goes on in the editor.
            box->setText(before);
            // The refused attempt has already set FTotalAmount to zero and rewritten the totals,
            // so they must be worked out again from the restored text.
            renderAmounts();
            inputJEXX->setText(normaliseAmountText(before));
            inputJEXX->setFocus(Qt::OtherFocusReason);
            inputJEXX->selectAll();
        });
        if (refused)
            return;
        // Cleared before the editor is hidden, so a further call caused by the moving focus finds
        // no box to write and merely renders.
        m_amountBox = nullptr;
        // Hiding moves the focus on; the box is written before that.
        inputJEXX->hide();
        return;
    }
    renderAmounts();
}

void TfmCheckJWH::arrangeOptionBar()
{
    // The shortcut bar must have a box layout; the rearranging below relies on setting its
    // direction and inserting by position.
    auto* bar = qobject_cast<QBoxLayout*>(shortbar->layout());
    lbBiz->setText(u"外币种:"_s);
    btRmember->setText(u"记住选项"_s);
    auto* lbFormat = new QLabel(u"日期格式："_s, shortbar);
    cfgDateFormat = new QComboBox(shortbar);
    cfgDateFormat->setObjectName(u"cfgDateFormat"_s);
    cfgDateFormat->addItems(RemittanceRules::dateFormats());
    cfgDateFormat->setCurrentText(RemittanceRules::defaultDateFormat());
    // Connected after the list is filled and the default is set, so neither of these renders a
    // date while the form is still being built.
    connect(cfgDateFormat, &QComboBox::currentTextChanged, this, [this] { SelDateCloseUp(); });
    // This order is the order on screen. All the controls are taken out of the layout first and
    // put back from position 0, so they stand at the top and whatever else the bar holds follows
    // below.
    const QList<QWidget*> column = {lbBiz,       cfgMoneyType,      lbFormat,  cfgDateFormat, cfgDateChinese,
                                    cfgMiniYear, cfgJEDXRMBChecked, btRmember, cfgNoPrtDate};
    for (QWidget* w : column)
        bar->removeWidget(w);
    bar->setDirection(QBoxLayout::TopToBottom);
    for (int i = 0; i < column.size(); ++i)
        bar->insertWidget(i, column[i]);
    // These controls belong to the base form and are hidden, not deleted, so that the base's
    // pointers to them stay valid.
    for (QWidget* w : {static_cast<QWidget*>(cfgNoPrtSheep), static_cast<QWidget*>(cfgNoPrtJEXX),
                       static_cast<QWidget*>(cfgNoPrtJEDX), static_cast<QWidget*>(cfgNoPrtOutter)})
        w->hide();
    setToolButtonShown(btMultiPrintF, false);
    // A currency chosen shows on the form at once.
    connect(cfgMoneyType, &QComboBox::activated, this, [this] { setFieldText(u"zdMoney"_s, FMoneyName); });
}

void TfmCheckJWH::templateLoaded()
{
    // A tick box narrower than its caption at the screen font grows to the right to show it whole.
    for (QCheckBox* box : panelImgBg->findChildren<QCheckBox*>()) {
        // isHidden reports only an explicit hide, so the test also works while the form itself is
        // not yet on screen. A box 60 wide whose caption needs 92 becomes 92 wide; its left edge
        // and height do not change.
        if (box->objectName().startsWith(u"CK_"_s) && !box->isHidden() && box->width() < box->sizeHint().width())
            box->resize(box->sizeHint().width(), box->height());
    }
}

int TfmCheckJWH::optionBarWidth() const
{
    return kOptionBarWidth;
}

QList<TBillForm::HideOption> TfmCheckJWH::hideOptions() const
{
    // The date text and its picker are listed together, so the one option covers both.
    return {{cfgNoPrtDate, {u"zdNianYueRi"_s, u"SelDate"_s}}};
}

QStringList TfmCheckJWH::closeFields() const
{
    return {u"TOTALJEDX"_s, u"OuterComp"_s, u"OUTERCOMPADDR"_s, u"InnerComp"_s,
            u"InnerAddr"_s, u"InnerBank"_s, u"InnerBankAcct"_s};
}

// ---- parties ------------------------------------------------------------------------------------------------

void TfmCheckJWH::setSender(const TPerson* person)
{
    if (!person)
        return;
    // Only the name and the address come from the unit; the paying accounts are chosen separately
    // for each amount.
    setFieldText(u"OuterComp"_s, person->FullName());
    setFieldText(u"OUTERCOMPADDR"_s, person->Address());
}

void TfmCheckJWH::setReceiver(const TPerson* person)
{
    if (!person)
        return;
    // Every listed box is written, even with an empty value, so the details of an earlier payee do
    // not mix with the new one. The three custom properties hold the agent bank's account, name
    // and address; btSaveSKRClick uses the same assignment, and the two must stay in step.
    const std::pair<const char*, QString> values[] = {
        {"InnerComp", person->FullName()},         {"InnerAddr", person->Address()},
        {"InnerBank", person->BankName()},         {"InnerBankAcct", person->BankAccount()},
        {"InnerBankAddr", person->BankAddress()},  {"INNERCOUNTRY", person->Country()},
        {"INNERAGENTBANKAcct", person->Custom1()}, {"INNERAGENTBANK", person->Custom2()},
        {"INNERAGENTBANKAddr", person->Custom3()},
    };
    for (const auto& [name, value] : values)
        setFieldText(QString::fromLatin1(name), value);
}

void TfmCheckJWH::pickParty(bool remitter)
{
    const std::unique_ptr<TPerson> person = remitter
        ? PartyPickers::fetchOnePerson(u"我方单位"_s, u"选择汇款人及地址"_s)
        : PartyPickers::fetchOnePerson(u"往来单位"_s, u"选取收款人及银行账户"_s);
    // When no person comes back, the form keeps its content and is not marked as edited.
    if (!person)
        return;
    billEdited();
    remitter ? setSender(person.get()) : setReceiver(person.get());
}

void TfmCheckJWH::btSaveSKRClick()
{
    TPerson person;
    const QString name = fieldText(u"InnerComp"_s);
    // The placeholder is a prompt and not a name; it is replaced by an empty text so that it
    // cannot end up in the address book as a unit.
    person.setFullName(name == kPayeePlaceholder ? QString() : name);
    person.setAddress(fieldText(u"InnerAddr"_s));
    person.setBankName(trimText(fieldText(u"InnerBank"_s)));
    person.setBankAccount(trimText(fieldText(u"InnerBankAcct"_s)));
    person.setBankAddress(trimText(fieldText(u"InnerBankAddr"_s)));
    person.setCustom1(fieldText(u"INNERAGENTBANKAcct"_s));
    person.setCustom2(fieldText(u"INNERAGENTBANK"_s));
    person.setCustom3(fieldText(u"INNERAGENTBANKAddr"_s));
    // The payee list and the payee picker ask for this same unit type, so a unit saved under
    // another one would not be offered there.
    person.setUnitType(u"往来单位"_s);
    // The database error is shown here because Qt does not support exceptions passing through its
    // signal and event handling.
    try {
        PartyPickers::editPersonInfo(&person);
    } catch (const DbError& e) {
        inform(e.message());
    }
}

// ---- amounts, currency, date --------------------------------------------------------------------------------

bool TfmCheckJWH::renderAmounts()
{
    // All three boxes are read together even when only one has changed, since the total depends on
    // each of them. The results go back into the same boxes, so this method must cope with its own
    // output as input.
    const RemittanceRules::Amounts a = RemittanceRules::render(
        {fieldText(u"XIANHJE"_s), fieldText(u"GOUHJE"_s), fieldText(u"QITAJE"_s)}, getMoneyCode(), FMoneyName);
    for (size_t i = 0; i < 3; ++i)
        setFieldText(QString::fromLatin1(kAmountBoxes[i]), a.boxes[i]);
    // The sum is kept in whole cents and divided only here: 123456 cents become 1234.56. Any error
    // leaves the total at 0.
    FTotalAmount = a.error == RemittanceRules::Amounts::Error::None ? double(a.totalCents) / 100.0 : 0;
    setFieldText(u"TOTALJEXX"_s, a.totalFigures);
    setFieldText(u"TOTALJEDX"_s, a.totalWords);
    tellFromBox(inputJEXX, [&] {
        if (a.error == RemittanceRules::Amounts::Error::OutOfRange) {
            FTotalAmount = 0;
            prompts().messageBox(u"金额值必须介于0~1,000,000,000之间！"_s, u"金额输入"_s, PromptIcon::Warning,
                                 QMessageBox::Ok, QMessageBox::Ok);
        } else if (a.error == RemittanceRules::Amounts::Error::NotANumber) {
            prompts().messageBox(amountMessage(BillAmount::Error::NotANumber), u"金额输入错误"_s, PromptIcon::Warning,
                                 QMessageBox::Ok, QMessageBox::Ok);
        }
    });
    // inputJEXXExit depends on this result to decide whether to keep the new text or restore the
    // old one.
    return a.error == RemittanceRules::Amounts::Error::None;
}

void TfmCheckJWH::cfgMoneyTypeChange()
{
    // An unchanged currency does not mark the bill as unsaved. A new one must be set before the
    // rendering below, which reads the currency's code and name.
    if (cfgMoneyType->currentText() != FMoneyName) {
        setMoneyName(cfgMoneyType->currentText());
        setFieldText(u"zdMoney"_s, FMoneyName);
        FSaved = false;
    }
    renderAmounts();
}

void TfmCheckJWH::renderIssueDate()
{
    auto* picker = qobject_cast<QDateEdit*>(field(u"SelDate"_s));
    // cfgDateFormat is created at the end of declareFields; a call before that has no format to
    // work with and does nothing.
    if (!picker || !cfgDateFormat)
        return;
    // The picker supplies only the date; the time part is the clock time at the moment of
    // rendering.
    const QDateTime at(picker->date(), QTime::currentTime());
    setFieldText(u"zdNianYueRi"_s, RemittanceRules::formatDate(at, cfgDateFormat->currentText()));
}

// ---- record -------------------------------------------------------------------------------------------------

QString TfmCheckJWH::saveMessage(bool inserted) const
{
    return inserted ? u"新境外汇款申请书保存成功!"_s
                    : u"境外汇款申请书修改保存成功（要修改成新境外汇款申请书请先点击【复制】按钮）！"_s;
}

// Collects the columns in a fixed order: general data, date, the three amounts, the accounts and
// banks, the tick groups, the trade details and the free fields. loadRow reads the same column
// names, so renaming one here means renaming it there.
std::vector<BillColumn> TfmCheckJWH::savedColumns()
{
    std::vector<BillColumn> out = {
        {u"模板种类"_s, cbFirstTypeName->currentText()},
        {u"其他选项"_s, getItemCheckTitle()},
        {u"票据编号"_s, fieldText(u"zdPJBH"_s)},
        {u"票据状态"_s, BillTexts::kUsed},
        {u"币种"_s, cfgMoneyType->currentText()},
        {u"金额"_s, normaliseAmountText(fieldText(u"TOTALJEXX"_s))},
    };
    if (auto* picker = qobject_cast<QDateEdit*>(field(u"SelDate"_s)))
        out.push_back({u"出票日期"_s, picker->date().toString(Qt::ISODate)});
    out.push_back({u"现汇金额"_s, normaliseAmountText(fieldText(u"XIANHJE"_s))});
    out.push_back({u"购汇金额"_s, normaliseAmountText(fieldText(u"GOUHJE"_s))});
    out.push_back({u"其他金额"_s, normaliseAmountText(fieldText(u"QITAJE"_s))});
    for (const Mapped& m : kAccountsAndBanks)
        out.push_back({QString::fromUtf8(m.column), fieldText(QString::fromLatin1(m.box))});
    // Every group is written, empty when nothing is ticked, so a removed choice does not stay stored.
    for (const RemittanceRules::TickGroup& g : RemittanceRules::tickGroups()) {
        // Boxes and captions are parallel lists, and the first ticked box wins: with boxes 1 and 2
        // ticked, the caption at index 1 is stored.
        QString caption;
        for (int i = 0; i < g.boxes.size() && caption.isEmpty(); ++i)
            if (auto* box = qobject_cast<QCheckBox*>(field(g.boxes[i])); box && box->isChecked())
                caption = g.captions[i];
        out.push_back({g.column, caption});
        if (g.column == u"汇款人类型"_s) {
            // Only the identity number belonging to the ticked type is stored; text left in the
            // other box is not saved, and with neither type ticked the column becomes empty.
            const QString identity = caption == u"对公"_s   ? fieldText(u"DUIGIDENTITY"_s)
                                     : caption == u"对私"_s ? fieldText(u"DUISIDENTITY"_s)
                                                            : QString();
            out.push_back({u"汇款人身份编号"_s, identity});
        }
    }
    for (const Mapped& m : kTradeColumns)
        out.push_back({QString::fromUtf8(m.column), fieldText(QString::fromLatin1(m.box))});
    // An older table may lack 自定义4 and 自定义5; one unknown column would fail the whole statement.
    const QSqlDatabase db = AppCore::instance().database();
    for (int n = 1; n <= 5; ++n) {
        const QString name = u"zdDef%1"_s.arg(n);
        const QString col = u"自定义%1"_s.arg(n);
        // A free field the template does not show is left out, so its column is not written at
        // all. The column test runs only for numbers 4 and 5.
        if (fieldShown(name) && (n < 4 || TDBTable::columnExists(kTable, col, db)))
            out.push_back({col, fieldText(name)});
    }
    return out;
}

void TfmCheckJWH::loadRow(const QSqlRecord& row, QString& status)
{
    setItemCheckTitle(column(row, u"其他选项"_s));
    setFieldText(u"zdPJBH"_s, column(row, u"票据编号"_s));
    status = column(row, u"票据状态"_s);
    if (auto* picker = qobject_cast<QDateEdit*>(field(u"SelDate"_s))) {
        // Only the first ten characters are read, the length of an ISO date, so a time part in the
        // column is ignored. An unreadable date leaves the picker as it was.
        const QDate d = QDate::fromString(column(row, u"出票日期"_s).left(10), Qt::ISODate);
        if (d.isValid())
            picker->setDate(d);
        SelDateCloseUp();
    }
    // The three amounts must be in their boxes before cfgMoneyTypeChange runs, because it renders
    // them and works out the totals. The stored total is not copied into the total boxes.
    setFieldText(u"XIANHJE"_s, column(row, u"现汇金额"_s));
    setFieldText(u"GOUHJE"_s, column(row, u"购汇金额"_s));
    setFieldText(u"QITAJE"_s, column(row, u"其他金额"_s));
    inputJEXX->setText(column(row, u"金额"_s));
    // Set as text, so a currency missing from the list can still be shown. Setting the text does
    // not emit activated, hence the direct call that follows.
    cfgMoneyType->setEditText(column(row, u"币种"_s));
    cfgMoneyTypeChange();
    for (const Mapped& m : kAccountsAndBanks)
        setFieldText(QString::fromLatin1(m.box), column(row, QString::fromUtf8(m.column)));
    // Each group shows exactly what it stored: the stored caption ticked, the others not.
    for (const RemittanceRules::TickGroup& g : RemittanceRules::tickGroups()) {
        // A stored caption that no longer belongs to the group leaves all its boxes unticked.
        const QString stored = column(row, g.column);
        for (int i = 0; i < g.boxes.size(); ++i)
            if (auto* box = qobject_cast<QCheckBox*>(field(g.boxes[i])))
                box->setChecked(!stored.isEmpty() && g.captions[i] == stored);
        // One column serves two boxes; the stored type decides which of them receives the number,
        // the counterpart of the choice made in savedColumns.
        if (g.column == u"汇款人类型"_s && !stored.isEmpty())
            setFieldText(stored == u"对公"_s ? u"DUIGIDENTITY"_s : u"DUISIDENTITY"_s, column(row, u"汇款人身份编号"_s));
    }
    for (const Mapped& m : kTradeColumns)
        setFieldText(QString::fromLatin1(m.box), column(row, QString::fromUtf8(m.column)));
    // An older table without 自定义4/自定义5 simply gives nothing for them.
    for (int n = 1; n <= 5; ++n)
        if (row.contains(u"自定义%1"_s.arg(n)))
            setFieldText(u"zdDef%1"_s.arg(n), column(row, u"自定义%1"_s.arg(n)));
}

void TfmCheckJWH::setFormCaption(const QString& note)
{
    static const BillCaptionTexts texts{kKind, u"历史票据查看"_s, kKind};
    TBillForm::setFormCaption(texts, note);
}

// Resets the form without calling TBillForm::btNewClick, so whatever a new application must lose
// has to be cleared here. The remitter, the currency and the ticks are not cleared and carry over
// to the next application.
void TfmCheckJWH::btNewClick()
{
    FCheckID = -1;
    setFieldText(u"InnerComp"_s, QString());
    FSaved = false;
    setFieldText(u"HuiKRRemark"_s, QString());
    FFromHistory = false;
    setFormCaption(u"新"_s);
    // Rendering writes the amount boxes and both totals, so the clearing has to come after it; the
    // boxes then end up empty whatever was rendered.
    renderAmounts();
    for (const char* name : kAmountBoxes)
        setFieldText(QString::fromLatin1(name), QString());
    inputJEXX->clear();
    setFieldText(u"TOTALJEXX"_s, QString());
    setFieldText(u"TOTALJEDX"_s, QString());
    FTotalAmount = 0;
    if (auto* picker = qobject_cast<QDateEdit*>(field(u"SelDate"_s)))
        picker->setDate(today());
    // Brings the date text into line with the date just set in the picker.
    SelDateCloseUp();
    for (const char* name : {"InnerAddr", "InnerBank", "InnerBankAddr", "InnerBankAcct", "INNERAGENTBANK",
                             "INNERAGENTBANKAddr", "INNERAGENTBANKAcct", "INNERCOUNTRY", "INNERCOUNTRYCODE"})
        setFieldText(QString::fromLatin1(name), QString());
    btSaveAs->setEnabled(false);
}
