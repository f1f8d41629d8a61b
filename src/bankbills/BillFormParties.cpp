// The frame's parties (drawer and payee with their counterfoil twins), their look-ups and pickers, and the
// drop-down lists of the bill picture.
#include "bankbills/BillControls.h"
#include "widgets/Prompts.h"
#include "bankbills/BillForm.h"

#include "core/DAOPerson.h"
#include "core/EntryLimits.h"
#include "core/Errors.h"
#include "core/Functions.h"
#include "core/LayoutCache.h"
#include "core/Lookups.h"
#include "platform/PromptService.h"
#include "platform/Services.h"
#include "sysdata/PartyPickers.h"
#include "widgets/HintBox.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

// These two unit types choose which side's records are loaded: own units fill the drawer's name
// list and picker, counterparties the payee's. btSaveSKRClick stores a payee under the second one
// too.
const QString kOwnUnits = QStringLiteral("我方单位");
const QString kCounterparties = QStringLiteral("往来单位");

// Replaces a box's drop-down list without losing what the user has typed. A null box is accepted,
// so callers can pass the result of a failed cast straight in.
void setItems(QComboBox* box, const QStringList& items)
{
    if (!box)
        return;
    // The text has to be read before clear(), which empties an editable box, and put back last,
    // because adding items to an empty box selects the first of them. setEditText emits neither
    // textEdited nor textActivated, so refilling a list does not run the handlers hung on by
    // onUserText.
    const QString text = box->currentText();
    box->clear();
    box->addItems(items);
    box->setEditText(text);
}

// The user's edits of a box: typing, or a choice from its list.
template <class F>
void onUserText(QComboBox* box, QObject* context, F&& f)
{
    // The box must be editable, since lineEdit() is null otherwise. Both signals come from user
    // action and not from text set by the program, so the setters can write to a box without
    // starting another look-up. The handler is copied into both connections; forwarding it to the
    // first could leave the second with a moved-from one.
    QObject::connect(box->lineEdit(), &QLineEdit::textEdited, context, f);
    QObject::connect(box, &QComboBox::textActivated, context, f);
}

// The Enter key in a box.
class EnterKey : public QObject {
public:
    // The filter is a child of the box it watches and is deleted with it, so callers create it
    // with new and keep no pointer.
    EnterKey(QWidget* box, std::function<void()> action) : QObject(box), m_action(std::move(action))
    {
        box->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(e)->key();
            // Qt reports the main Enter key as Key_Return and the keypad's as Key_Enter; both run
            // the action.
            if (key == Qt::Key_Return || key == Qt::Key_Enter)
                m_action();
        }
        // The key is not consumed: after the action the box still handles it in its own way.
        return false;
    }

private:
    std::function<void()> m_action;
};

} // namespace

// Creates the drawer's boxes and connects them to the look-ups. The zd and cg names must differ in
// that prefix alone, because the setters build the counterfoil's name from the box's name.
void TBillForm::declareDrawer(PartyParts parts)
{
    QComboBox* name = addCombo(QStringLiteral("zdOutComp"), QStringLiteral("出票单位全称"), EntryLimits::kNameBox);
    addEdit(QStringLiteral("zdOutBank"), QStringLiteral("出票开户行名称"), EntryLimits::kDrawerBankBox);
    QComboBox* account = addCombo(QStringLiteral("zdOutBankAcct"), QStringLiteral("出票开户号账号"), EntryLimits::kAccountBox);
    // Name and account get no twin here: setPartyField, setSender and accountChanged write their
    // counterfoil fields. The bank is a plain edit with no change handler of its own, hence its
    // twin.
    if (parts.counterfoil) {
        addReadOnly(QStringLiteral("cgOutComp"));
        addReadOnly(QStringLiteral("cgOutBank"));
        addReadOnly(QStringLiteral("cgOutBankAcct"));
        // A typed drawer bank reaches its counterfoil like every other party field.
        twin(QStringLiteral("zdOutBank"), QStringLiteral("cgOutBank"));
    }
    if (parts.provinceCity) {
        addCombo(QStringLiteral("zdOutProv"), QStringLiteral("出票人省"), EntryLimits::kPartyRegion);
        addCombo(QStringLiteral("zdOutCity"), QStringLiteral("出票人市县"), EntryLimits::kPartyRegion);
        if (parts.counterfoil) {
            addEdit(QStringLiteral("cgOutProv"), QString(), EntryLimits::kPartyRegion);
            addEdit(QStringLiteral("cgOutCity"), QString(), EntryLimits::kPartyRegion);
            twin(QStringLiteral("zdOutProv"), QStringLiteral("cgOutProv"));
            twin(QStringLiteral("zdOutCity"), QStringLiteral("cgOutCity"));
        }
        onEnter(field(QStringLiteral("zdOutProv")), [this] { fillProvinces(QStringLiteral("zdOutProv")); });
        // The province is read when the city box is entered, not when the form is built, so the
        // list follows whatever province stands there at that moment.
        onEnter(field(QStringLiteral("zdOutCity")),
                [this] { fillCities(QStringLiteral("zdOutCity"), fieldText(QStringLiteral("zdOutProv"))); });
    }
    TBillShape* picker = addShape(QStringLiteral("shpHKR"), QStringLiteral("点击选取出票账户"), true);
    connect(picker, &TBillShape::released, this, [this] { pickParty(true); });

    onUserText(name, this, [this](const QString& text) { zdOutCompChange(text); });
    // Enter repeats the name look-up on the text already in the box, without a further edit being
    // needed.
    new EnterKey(name, [this] { zdOutCompChange(fieldText(QStringLiteral("zdOutComp"))); });
    onEnter(name, [this] { fillNameList(true); });
    onUserText(account, this, [this] { accountChanged(true); });
    connect(account->lineEdit(), &QLineEdit::editingFinished, this, [this] { accountChanged(true); });
}

// Creates the payee's boxes. They differ from the drawer's in three ways: the bank is an editable
// combo box, the name box can show a placeholder, and Enter takes the name as a mnemonic code.
void TBillForm::declarePayee(PartyParts parts)
{
    QComboBox* name = addCombo(QStringLiteral("zdInComp"), QStringLiteral("收款单位全称(支持助记码，输入助记码按回车键)"), EntryLimits::kNameBox);
    QComboBox* bank = addCombo(QStringLiteral("zdInBank"), QStringLiteral("收款人银行"), EntryLimits::kPayeeBankBox);
    // A drop-down part of zero width hides the arrow, so the bank box looks like a plain edit.
    bank->setStyleSheet(QStringLiteral("QComboBox::drop-down { width: 0px; border: none; }"));
    QComboBox* account = addCombo(QStringLiteral("zdInBankAcct"), QStringLiteral("收款人账号"), EntryLimits::kAccountBox);
    if (parts.counterfoil) {
        addReadOnly(QStringLiteral("cgInComp"));
        addReadOnly(QStringLiteral("cgInBank"));
        addReadOnly(QStringLiteral("cgInBankAcct"));
    }
    if (parts.provinceCity) {
        addCombo(QStringLiteral("zdInProv"), QStringLiteral("收款人省"), EntryLimits::kPartyRegion);
        addCombo(QStringLiteral("zdInCity"), QStringLiteral("收款人市县"), EntryLimits::kPartyRegion);
        if (parts.counterfoil) {
            addEdit(QStringLiteral("cgInProv"), QString(), EntryLimits::kPartyRegion);
            addEdit(QStringLiteral("cgInCity"), QString(), EntryLimits::kPartyRegion);
            twin(QStringLiteral("zdInProv"), QStringLiteral("cgInProv"));
            twin(QStringLiteral("zdInCity"), QStringLiteral("cgInCity"));
        }
        onEnter(field(QStringLiteral("zdInProv")), [this] { fillProvinces(QStringLiteral("zdInProv")); });
        onEnter(field(QStringLiteral("zdInCity")),
                [this] { fillCities(QStringLiteral("zdInCity"), fieldText(QStringLiteral("zdInProv"))); });
    }
    TBillShape* picker = addShape(QStringLiteral("shpskr"), QStringLiteral("点击选取收款单位"), false);
    connect(picker, &TBillShape::released, this, [this] { pickParty(false); });

    auto* placeholder = new HintBox(name, kPayeePlaceholder);
    // Typed text passes through the hint box first, as the edit may have been made while the
    // placeholder was showing. A choice from the list needs no such step and goes straight to
    // zdInCompChange.
    connect(name->lineEdit(), &QLineEdit::textEdited, this,
            [this, placeholder](const QString& text) { zdInCompChange(placeholder->edited(text)); });
    connect(name, &QComboBox::textActivated, this, [this](const QString& text) { zdInCompChange(text); });
    new EnterKey(name, [this] { findPayeeByMnemonic(); });
    onEnter(name, [this] { fillNameList(false); });
    onUserText(bank, this, [this](const QString& text) {
        // The mark is cleared here because setPartyField would miss this edit: the box already
        // holds the typed text, so comparing old and new finds no difference unless trimming
        // changes it.
        FSaved = false;
        setInBank(text);
    });
    onUserText(account, this, [this] { accountChanged(false); });
}

// ---- setters ----------------------------------------------------------------------------------------------

void TBillForm::setSender(const TPerson* person)
{
    if (!person)
        return;
    // The previous value is kept and restored at the end, so a call made while the form is already
    // loading does not end that loading early. While the flag is set, accountChanged returns at
    // once and the name handlers skip their look-up, so filling the fields cannot start a second
    // search.
    const bool before = FLoading;
    FLoading = true;
    const std::pair<const char*, QString> values[] = {
        {"zdOutComp", person->FullName()}, {"zdOutBank", person->BankName()}, {"zdOutBankAcct", person->BankAccount()},
        {"zdOutProv", person->Province()}, {"zdOutCity", person->City()},
    };
    for (const auto& [name, value] : values) {
        const QString n = QString::fromLatin1(name);
        setFieldText(n, value);
        // Dropping the first two letters gives the counterfoil's name: zdOutBank becomes OutBank,
        // then cgOutBank.
        setFieldText(QStringLiteral("cg") + n.mid(2), value);
    }
    FLoading = before;
}

// The payee's counterpart of setSender, with the same handling of the loading flag. It leaves
// FSaved alone, so callers for whom this is an edit clear the mark themselves.
void TBillForm::setReceiver(const TPerson* person)
{
    if (!person)
        return;
    const bool before = FLoading;
    FLoading = true;
    const std::pair<const char*, QString> values[] = {
        {"zdInComp", person->FullName()}, {"zdInBank", person->BankName()}, {"zdInBankAcct", person->BankAccount()},
        {"zdInProv", person->Province()}, {"zdInCity", person->City()},
    };
    for (const auto& [name, value] : values) {
        const QString n = QString::fromLatin1(name);
        setFieldText(n, value);
        setFieldText(QStringLiteral("cg") + n.mid(2), value);
    }
    FLoading = before;
}

// The common path of the six party setters: it normalises the value, then writes it to the box and
// to its counterfoil. Bank names are trimmed and the payee placeholder counts as empty; other
// values are stored as given, spaces included.
void TBillForm::setPartyField(const QString& name, const QString& text)
{
    QString value = text;
    if (name == QLatin1String("zdOutBank") || name == QLatin1String("zdInBank"))
        value = trimText(text);
    else if (name == QLatin1String("zdInComp") && text == kPayeePlaceholder)
        value.clear();
    // A change of the field clears the saved mark; the bank setters run as loading.
    const bool before = FLoading;
    // The suffix matches zdOutBank and zdInBank but not zdOutBankAcct or zdInBankAcct, so account
    // numbers are written without the loading flag.
    if (name.endsWith(QLatin1String("Bank")))
        FLoading = true;
    // The comparison must come before the write, and it uses the normalised value: setting a bank
    // to its present name with a trailing space leaves the saved mark as it is.
    if (fieldText(name) != value)
        FSaved = false;
    setFieldText(name, value);
    setFieldText(QStringLiteral("cg") + name.mid(2), value);
    FLoading = before;
}

void TBillForm::setOutComp(const QString& text)
{
    setPartyField(QStringLiteral("zdOutComp"), text);
}

void TBillForm::setOutBank(const QString& text)
{
    setPartyField(QStringLiteral("zdOutBank"), text);
}

void TBillForm::setOutBankAcct(const QString& text)
{
    setPartyField(QStringLiteral("zdOutBankAcct"), text);
}

void TBillForm::setInComp(const QString& text)
{
    setPartyField(QStringLiteral("zdInComp"), text);
}

void TBillForm::setInBank(const QString& text)
{
    setPartyField(QStringLiteral("zdInBank"), text);
}

void TBillForm::setInBankAcct(const QString& text)
{
    setPartyField(QStringLiteral("zdInBankAcct"), text);
}

// Gives the payee as data: the placeholder shown in an empty box comes back as an empty string.
QString TBillForm::payeeName() const
{
    const QString name = fieldText(QStringLiteral("zdInComp"));
    return name == kPayeePlaceholder ? QString() : name;
}

// ---- look-ups -----------------------------------------------------------------------------------------------

void TBillForm::zdOutCompChange(const QString& text)
{
    FSaved = false;
    const QString name = trimText(text);
    // The text is stored as typed and trimmed just for the search, so a space in the middle of
    // typing survives. It is stored first because fillAccountList reads the name from the box, and
    // because a found record then overwrites it through setSender.
    setOutComp(text);
    if (accountsFollowTyping())
        fillAccountList(true);
    if (!FLoading && !name.isEmpty())
        lookUpDrawer(name);
}

// An unknown name changes nothing, so a new drawer can be typed in freely; a match replaces the
// name, bank, account, province and city together.
void TBillForm::lookUpDrawer(const QString& name)
{
    if (const std::unique_ptr<TPerson> found = TPerson::findByName(name))
        setSender(found.get());
}

// Runs in the same order as zdOutCompChange: store the text, refresh the account list, then
// search, with the search skipped for a blank name or while loading.
void TBillForm::zdInCompChange(const QString& text)
{
    FSaved = false;
    setInComp(text);
    const QString name = trimText(text);
    if (accountsFollowTyping())
        fillAccountList(false);
    if (!FLoading && !name.isEmpty())
        lookUpPayee(name);
}

void TBillForm::fillAccountList(bool drawer)
{
    const QString name = trimText(fieldText(drawer ? QStringLiteral("zdOutComp") : QStringLiteral("zdInComp")));
    // The accounts are loaded before setItems is entered, so a database error leaves the old list
    // and the typed account in place.
    try {
        setItems(qobject_cast<QComboBox*>(field(drawer ? QStringLiteral("zdOutBankAcct") : QStringLiteral("zdInBankAcct"))),
                 PartyPickers::loadAccountsByCompany(name));
    } catch (const DbError& e) {
        inform(e.message());
    }
}

void TBillForm::lookUpPayee(const QString& name)
{
    if (const std::unique_ptr<TPerson> found = TPerson::findByName(name))
        setReceiver(found.get());
}

// Bound to Enter in the payee's name box. It does nothing unless the form's findsPayeeByMnemonic()
// allows it, and a code without a match stays in the box as typed.
void TBillForm::findPayeeByMnemonic()
{
    if (!findsPayeeByMnemonic())
        return;
    const QString code = trimText(fieldText(QStringLiteral("zdInComp")));
    if (code.isEmpty())
        return;
    if (const std::unique_ptr<TPerson> found = TPerson::findByMnemonic(code)) {
        // setReceiver does not touch the saved mark, so it is cleared here, and only when a payee
        // was found.
        FSaved = false;
        setReceiver(found.get());
    }
}

// Handles an edited account number: it trims the number, copies it to the counterfoil and, where
// the form allows it, derives the bank from it.
void TBillForm::accountChanged(bool drawer)
{
    if (FLoading)
        return;
    const QString accountBox = drawer ? QStringLiteral("zdOutBankAcct") : QStringLiteral("zdInBankAcct");
    const QString bankBox = drawer ? QStringLiteral("zdOutBank") : QStringLiteral("zdInBank");
    // Cleared ahead of the accountFindsBank() test, so the edit counts as unsaved even on forms
    // that do not derive the bank.
    FSaved = false;
    if (!accountFindsBank())
        return;
    const QString account = trimText(fieldText(accountBox));
    setFieldText(accountBox, account);
    setFieldText(QStringLiteral("cg") + accountBox.mid(2), account);
    QStringList banks;
    try {
        banks = PartyPickers::loadBankNamesByAccount(account);
    } catch (const DbError& e) {
        inform(e.message());
        return;
    }
    // One account must lead to one bank. With two or more names the user is told and the bank box
    // keeps its text, rather than one being picked arbitrarily. With one name that name is
    // written, and with none the bank is emptied, so a bank from the previous account does not
    // stay beside the new number.
    if (banks.size() >= 2) {
        inform(QStringLiteral("异常：查询到账号中同一个账号对应两个银行的错误数据,") + account);
        return;
    }
    const QString bank = banks.isEmpty() ? QString() : banks.first();
    setFieldText(bankBox, bank);
    setFieldText(QStringLiteral("cg") + bankBox.mid(2), bank);
}

void TBillForm::fillNameList(bool drawer)
{
    auto* box = qobject_cast<QComboBox*>(field(drawer ? QStringLiteral("zdOutComp") : QStringLiteral("zdInComp")));
    // The list is loaded on the first entry and kept for later ones. If the load returned nothing,
    // the count is still zero and the next entry tries again.
    if (box && box->count() == 0)
        setItems(box, PartyPickers::loadCompanyList(drawer ? kOwnUnits : kCounterparties));
}

void TBillForm::fillProvinces(const QString& boxName)
{
    auto* box = qobject_cast<QComboBox*>(field(boxName));
    if (box && box->count() == 0)
        setItems(box, Lookups().loadProvinces());
}

// Unlike the province list, this one is reloaded on each entry, because the province may have
// changed since. Without a province the current list stays as it is.
void TBillForm::fillCities(const QString& boxName, const QString& province)
{
    if (province.isEmpty())
        return;
    setItems(qobject_cast<QComboBox*>(field(boxName)), Lookups().loadCitysByProvince(province));
}

void TBillForm::fillDictionary(const QString& boxName, const QString& dictionary)
{
    auto* box = qobject_cast<QComboBox*>(field(boxName));
    if (!box || box->count() > 0)
        return;
    LayoutCache cache;
    // Entries for this bill type come first, and the list stored under type 0 is the fallback.
    // With FCheckTypeID 12, for example, "12" is asked for, and "0" only if that gives no items;
    // the two lists are never merged.
    QStringList items = cache.loadDMListByName(dictionary, QString::number(FCheckTypeID));
    if (items.isEmpty())
        items = cache.loadDMListByName(dictionary, QStringLiteral("0"));
    setItems(box, items);
}

QString TBillForm::partyPickTitle(bool drawer) const
{
    return drawer ? QStringLiteral("选择出票人账户") : QStringLiteral("选择收款人账户");
}

void TBillForm::pickParty(bool drawer)
{
    const std::unique_ptr<TPerson> person
        = PartyPickers::fetchOnePerson(drawer ? kOwnUnits : kCounterparties, partyPickTitle(drawer));
    // Without a picked person the method leaves before billEdited(), so the bill is not marked as
    // changed.
    if (!person)
        return;
    // A picked party is an edit of the bill.
    billEdited();
    if (drawer)
        setSender(person.get());
    else
        setReceiver(person.get());
}

void TBillForm::btSaveSKRClick()
{
    // The placeholder is taken out of the box before the name is read, otherwise the hint text
    // would be passed on as the payee's full name.
    if (fieldText(QStringLiteral("zdInComp")) == kPayeePlaceholder)
        setFieldText(QStringLiteral("zdInComp"), QString());
    TPerson person;
    person.setFullName(fieldText(QStringLiteral("zdInComp")));
    person.setBankName(trimText(fieldText(QStringLiteral("zdInBank"))));
    person.setBankAccount(trimText(fieldText(QStringLiteral("zdInBankAcct"))));
    // The same type that fillNameList and pickParty use for payees, so the record belongs to the
    // group those lists are loaded from.
    person.setUnitType(kCounterparties);
    try {
        PartyPickers::editPersonInfo(&person);
    } catch (const DbError& e) {
        inform(e.message());
    }
}

// ---- other fields of the model ------------------------------------------------------------------------------

void TBillForm::declareUse(bool counterfoil)
{
    addCombo(QStringLiteral("zdYT"), QString(), EntryLimits::kUse);
    onEnter(field(QStringLiteral("zdYT")), [this] { fillDictionary(QStringLiteral("zdYT"), QStringLiteral("用途")); });
    if (counterfoil) {
        addReadOnly(QStringLiteral("cgYT"));
        twin(QStringLiteral("zdYT"), QStringLiteral("cgYT"));
    }
}

// Registered numbers are chosen from a combo box, others are typed into a plain edit.
// btPrintAndSaveClick tells the two apart by casting the field to QComboBox when it clears the
// number, so the widget type matters beyond this method.
void TBillForm::declareBillNumber(bool registered)
{
    m_registeredNumbers = registered;
    if (registered) {
        QComboBox* box = addCombo(QStringLiteral("zdPJBH"), QString(), EntryLimits::kBillNumber);
        box->setMaxVisibleItems(30);
        // textActivated fires on a choice from the list, so typing a number does not run
        // zdPJBHSelect.
        connect(box, &QComboBox::textActivated, this, [this] { zdPJBHSelect(); });
    } else {
        addEdit(QStringLiteral("zdPJBH"), QStringLiteral("票据编号"), EntryLimits::kBillNumber);
    }
}

void TBillForm::declareRemark()
{
    addMemo(QStringLiteral("zdRemark"), QStringLiteral("备注说明"), EntryLimits::kRemark);
}

// The first two free fields are combo boxes and the other three plain edits. With dictionaries
// false the combo boxes are still created, but entering them loads no list.
void TBillForm::declareFreeFields(bool dictionaries)
{
    addCombo(QStringLiteral("zdDef1"), QStringLiteral("自定义1"), EntryLimits::kFreeField);
    addCombo(QStringLiteral("zdDef2"), QStringLiteral("自定义2"), EntryLimits::kFreeField);
    for (const char* name : {"zdDef3", "zdDef4", "zdDef5"})
        addEdit(QString::fromLatin1(name), QStringLiteral("自定义3"), EntryLimits::kFreeField);
    if (dictionaries) {
        onEnter(field(QStringLiteral("zdDef1")), [this] { fillDictionary(QStringLiteral("zdDef1"), QStringLiteral("自定义1")); });
        onEnter(field(QStringLiteral("zdDef2")), [this] { fillDictionary(QStringLiteral("zdDef2"), QStringLiteral("自定义2")); });
    }
}

void TBillForm::declarePaymentCode()
{
    addEdit(QStringLiteral("zdZFMM"), QStringLiteral("支付密码"), EntryLimits::kPaymentCode);
}
