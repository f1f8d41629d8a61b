/*
 * Runs the form of an acceptance draft: party lookup, a due date turned into capital writing, an
 * amount shown in figures, words and single cells, and the mapping to the history row.
 * declareFields builds the controls and wires them, and user actions then go through the exit and
 * name methods, which rewrite the fields. One event filter serves the due date box, the agreement
 * number and the amount cells, so these must be registered while the fields are declared. The
 * batch list is reached only through two replaceable hooks.
 */
#include "bankbills/CheckDIVA.h"
#include "widgets/WrapRowLayout.h"
#include "widgets/Prompts.h"

#include "bankbills/BillCaption.h"
#include "bankbills/BillControls.h"
#include "bankbills/DivaRules.h"
#include "core/AppCore.h"
#include "core/DAOPerson.h"
#include "core/Database.h"
#include "core/DueReminder.h"
#include "core/EntryLimits.h"
#include "core/Functions.h"
#include "core/LayoutCache.h"
#include "platform/PromptService.h"
#include "platform/Services.h"
#include "sysdata/PartyPickers.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSqlRecord>
#include <QToolButton>

// Turns null by itself when the form is destroyed, so open() does not answer a dead form.
QPointer<TfmCheckDIVA> fmCheckDIVA;

namespace {

// These two texts select the kind of party both when a name list is loaded and when the picker is
// opened.
const QString kOwnUnits = QStringLiteral("我方单位");
const QString kCounterparties = QStringLiteral("往来单位");

QLineEdit* editorOf(QWidget* w)
{
    // An editable combo box keeps its text in an inner line edit, so selecting text has to go
    // there. Any other widget gives null, which callers must expect.
    if (auto* box = qobject_cast<QComboBox*>(w))
        return box->lineEdit();
    return qobject_cast<QLineEdit*>(w);
}

} // namespace

TfmCheckDIVA::TfmCheckDIVA()
    : TBillForm({DivaRules::kKind, QStringLiteral("fmCheckDIVA"), DivaRules::kHistoryTable, QStringLiteral("mDIVASearch")})
{
}

TfmCheckDIVA* TfmCheckDIVA::open()
{
    // A form already open is answered before the reminder, so the due date question appears only
    // when a new form is made.
    if (fmCheckDIVA)
        return fmCheckDIVA.data();
    TfmCheckDIVA* form = TBillForm::open(fmCheckDIVA);
    // The question comes before the form is first shown.
    if (form)
        DueReminder::TimeOutAlert(today());
    return form;
}

std::function<void()>& TfmCheckDIVA::openBatchList()
{
    // The hook lives in a local static and is handed out by reference, so it is installed by
    // assigning to the result. Until then it is empty and has to be tested before it is called.
    static std::function<void()> open;
    return open;
}

std::function<void()>& TfmCheckDIVA::closeBatchList()
{
    // Works like openBatchList; closeEvent calls it after the form has agreed to close.
    static std::function<void()> close;
    return close;
}

// ---- fields ---------------------------------------------------------------------------------------------

void TfmCheckDIVA::declareFields()
{
    // Has to come before the lines below that fetch zdInComp by name.
    declareParties();
    addEdit(QStringLiteral("zdCDXYBH"), QStringLiteral("承兑协议编号"), EntryLimits::kAgreementNumber);
    QComboBox* due = addCombo(QStringLiteral("zdTimeOutDate"),
                              QStringLiteral("汇票到期日，例如输入2015.10.10 按Enter键,自动转大写日期"),
                              EntryLimits::kDueDate);
    due->addItems(DivaRules::dueDateChoices());
    // Adding items to an empty combo box makes the first one current, which would show as a due
    // date nobody chose.
    due->setEditText(QString());
    connect(due->lineEdit(), &QLineEdit::returnPressed, this, [this] { zdTimeOutDateExit(); });
    // The box takes the focus for its line edit, so leaving it shows on the box.
    m_due = due;
    due->installEventFilter(this);
    declareBillNumber(false);
    declareIssueDate(false);
    declareAmount({false, false});
    declareRemark();
    declareFreeFields(false);

    mirrorAmountInput();
    for (const QString& name : faceCellNames()) {
        QWidget* cell = field(name);
        // Takes the cells out of the tab order but lets a click focus them, so that a key typed
        // there reaches the event filter and its hint on where to enter the amount.
        cell->setFocusPolicy(Qt::ClickFocus);
        cell->installEventFilter(this);
        m_cells << cell;
    }
    selectAllOnDoubleClick(field(QStringLiteral("zdInComp")));
    selectAllOnDoubleClick(due);
    // Kept as a member because the event filter compares the watched object with it to select the
    // whole number on a click.
    m_selectOnClick = editorOf(field(QStringLiteral("zdCDXYBH")));
    m_selectOnClick->installEventFilter(this);

    arrangeOptionBar();
    setToolButtonShown(btMultiPrintS, true);
    setToolButtonShown(bt2CheckJZD, false);
    onCommand(btMultiPrintS, [this] { btMultiPrintSClick(); });
}

void TfmCheckDIVA::declareParties()
{
    // The name and account boxes are combos because one name may be picked from a list; the bank
    // fields are plain edits.
    QComboBox* drawer = addCombo(QStringLiteral("zdOutComp"), QStringLiteral("出票单位全称"), EntryLimits::kNameBox);
    addCombo(QStringLiteral("zdOutBankAcct"), QStringLiteral("出票开户号账号"), EntryLimits::kAccountBox);
    addEdit(QStringLiteral("zdOutBank"), QStringLiteral("出票开户行名称"), EntryLimits::kDraftBankBox);
    addEdit(QStringLiteral("zdOutBankNO"), QStringLiteral("出票银行行号"), EntryLimits::kDraftBankNumber);
    addEdit(QStringLiteral("zdOutBankAddr"), QStringLiteral("出票银行地址"), EntryLimits::kDraftBankAddress);
    QComboBox* payee = addCombo(QStringLiteral("zdInComp"), QStringLiteral("收款单位全称(支持助记码输入: 助记码%+回车)"), EntryLimits::kNameBox);
    addCombo(QStringLiteral("zdInBankAcct"), QStringLiteral("收款人银行账号"), EntryLimits::kAccountBox);
    addEdit(QStringLiteral("zdInBank"), QStringLiteral("收款人开户行"), EntryLimits::kDraftBankBox);
    TBillShape* drawerCircle = addShape(QStringLiteral("shpHKR"), QStringLiteral("点击选取出票账户"), true);
    TBillShape* payeeCircle = addShape(QStringLiteral("shpskr"), QStringLiteral("点击选取收款单位"), false);

    // Typing only marks the draft changed; a name is looked up when it is chosen from the list or entered.
    connect(drawer, &QComboBox::textActivated, this, [this] { nameChosen(true); });
    connect(payee, &QComboBox::textActivated, this, [this] { nameChosen(false); });
    connect(drawer->lineEdit(), &QLineEdit::returnPressed, this, [this] { nameEntered(true); });
    connect(payee->lineEdit(), &QLineEdit::returnPressed, this, [this] { nameEntered(false); });
    // Loads the names when the box is first entered, not when the form is built. A filled box is
    // not loaded again, so names added later do not appear in this form; an empty list is tried
    // again on the next entry.
    const auto fillOnce = [](QComboBox* box, const QString& kind) {
        if (box->count() > 0)
            return;
        // The text is put back afterwards because the first item added would otherwise replace
        // what the user has typed.
        const QString text = box->currentText();
        box->addItems(PartyPickers::loadCompanyList(kind));
        box->setEditText(text);
    };
    onEnter(drawer, [drawer, fillOnce] { fillOnce(drawer, kOwnUnits); });
    onEnter(payee, [payee, fillOnce] { fillOnce(payee, kCounterparties); });
    connect(drawerCircle, &TBillShape::released, this, [this] { pickParty(true); });
    connect(payeeCircle, &TBillShape::released, this, [this] { pickParty(false); });
}

void TfmCheckDIVA::arrangeOptionBar()
{
    cfgJEDXYuan = new QCheckBox(QStringLiteral("大写圆"), shortbar);
    cfgJEDXYuan->setObjectName(QStringLiteral("cfgJEDXYuan"));
    // clicked is sent for the user's click but not when code sets the box, so restoring the option
    // does not recompute the amount.
    connect(cfgJEDXYuan, &QCheckBox::clicked, this, [this] { inputJEXXExit(); });
    cfgDateChinese->setChecked(true);
    cfgJEDXRMBChecked->setChecked(true);
    // The draft has no two-digit year.
    cfgMiniYear->setChecked(false);
    cfgMiniYear->hide();

    auto* bar = qobject_cast<QBoxLayout*>(shortbar->layout());
    auto* rows = new QVBoxLayout;
    rows->setSpacing(2);
    const QList<QList<QWidget*>> lines = {
        {cfgDateChinese, cfgJEDXRMBChecked, cfgJEDXYuan, lbBiz, cfgMoneyType, btRmember},
        {cfgNoPrtDate, cfgNoPrtOutter, cfgNoPrtSheep, cfgNoPrtJEXX, cfgNoPrtJEDX},
    };
    for (const QList<QWidget*>& line : lines) {
        auto* row = new WrapRowLayout;
        for (QWidget* w : line) {
            // A widget must leave the old bar layout before it joins a row, or two layouts would
            // manage it.
            bar->removeWidget(w);
            row->addWidget(w);
        }
        row->addStretch(1);
        rows->addLayout(row);
    }
    // The hidden box is in neither row, so it is taken out of the bar separately; it remains a
    // child of its parent widget.
    bar->removeWidget(cfgMiniYear);
    bar->insertLayout(0, rows, 1);
    // The rows take the whole width: sharing it with the bar's closing stretch would wrap each row in two.
    for (int i = 0; i < bar->count(); ++i)
        if (bar->itemAt(i)->spacerItem())
            bar->setStretch(i, 0);
}

// ---- options ----------------------------------------------------------------------------------------------

QStringList TfmCheckDIVA::rememberedOptions() const
{
    return {QStringLiteral("cfgDateChinese"), QStringLiteral("cfgJEDXRMBChecked"), QStringLiteral("cfgJEDXYuan")};
}

QList<TBillForm::HideOption> TfmCheckDIVA::hideOptions() const
{
    QList<HideOption> options = TBillForm::hideOptions();
    // The base option for the drawer does not name the bank number and address, which this form
    // adds. Without them the two would still print when the drawer is switched off.
    for (HideOption& o : options)
        if (o.box == cfgNoPrtOutter)
            o.controls << QStringLiteral("zdOutBankNO") << QStringLiteral("zdOutBankAddr");
    return options;
}

QList<QPair<QString, QString>> TfmCheckDIVA::rememberedValues() const
{
    QList<QPair<QString, QString>> values = TBillForm::rememberedValues();
    // The draft remembers an empty currency too; it comes back as 人民币.
    if (cfgMoneyType->currentText().isEmpty())
        values.append({QStringLiteral("cfgDefaultMoney"), QString()});
    return values;
}

// ---- captions ---------------------------------------------------------------------------------------------

void TfmCheckDIVA::setFormCaption(const QString& note)
{
    static const BillCaptionTexts texts{QStringLiteral("承兑汇票"), QStringLiteral("历史票据查看"), QStringLiteral("承兑汇票")};
    TBillForm::setFormCaption(texts, note);
}

// ---- due date ---------------------------------------------------------------------------------------------

void TfmCheckDIVA::zdTimeOutDateExit()
{
    // Reached by Enter, by leaving the box and after a row is loaded, so it has to cope with text
    // that is already converted.
    QComboBox* box = m_due;
    // The message takes the focus, which must not check the box a second time.
    if (!box || boxMessageUp())
        return;
    // Stays an invalid date when the form has no date picker, and is passed on like that.
    QDate issue;
    if (auto* picker = qobject_cast<QDateEdit*>(field(QStringLiteral("SelDate"))))
        issue = picker->date();
    const DivaRules::DueDateEntry entry = DivaRules::convertDueDate(box->currentText(), issue);
    if (entry.result == DivaRules::DueDateEntry::Result::Converted) {
        // Writing the same text again would needlessly move the cursor and send change signals.
        if (box->currentText() != entry.text)
            box->setEditText(entry.text);
        return;
    }
    if (entry.result == DivaRules::DueDateEntry::Result::Unchanged)
        return;
    // Only an entry that could not be converted gets here. The text stays as typed and is
    // selected, so the user can correct it or type over it.
    tellFromBox(box, [&] {
        inform(DivaRules::kDueDateFormatMessage);
        // A hidden box cannot take the focus, so only the message is shown then.
        if (fieldShown(QStringLiteral("zdTimeOutDate"))) {
            box->setFocus();
            box->lineEdit()->selectAll();
        }
    });
}

// ---- amount -----------------------------------------------------------------------------------------------

void TfmCheckDIVA::cfgMoneyTypeChange()
{
    // The name is set only when it differs, but the amount is worked out again in either case,
    // since its words and symbol depend on the currency.
    if (cfgMoneyType->currentText() != FMoneyName)
        setMoneyName(cfgMoneyType->currentText());
    inputJEXXExit();
}

QString TfmCheckDIVA::amountMessage(BillAmount::Error error) const
{
    // Only the message for text that is not a number is different here; other errors keep the base
    // wording.
    return error == BillAmount::Error::NotANumber ? QStringLiteral("金额只能为数值，例如：123.50  ！")
                                                  : TBillForm::amountMessage(error);
}

void TfmCheckDIVA::clearAmountFields()
{
    // The figures and the words are cleared together with the cells, so no part of an old amount
    // can stay beside an empty box.
    setFieldText(QStringLiteral("zdJEXX"), QString());
    setFieldText(QStringLiteral("zdJEDX"), QString());
    for (const QString& cell : faceCellNames())
        setFieldText(cell, QString());
}

void TfmCheckDIVA::renderAmount()
{
    // An empty box is no amount; 0 is an amount of zero and shows as one.
    if (trimText(inputJEXX->text()).isEmpty()) {
        clearAmountFields();
        return;
    }
    // Entering 0 shows "0.00" in the figures and then goes to the zero case of WriteToJEGrid,
    // while an empty box has already left above.
    const QString figures = amount().isZero() ? QStringLiteral("0.00") : amount().figures();
    setFieldText(QStringLiteral("zdJEXX"), figures);
    setFieldText(QStringLiteral("zdJEDX"), DivaRules::amountWords(figures, FMoneyName, cfgJEDXRMBChecked->isChecked(),
                                                                cfgJEDXYuan->isChecked()));
    WriteToJEGrid(getMoneyCode(), amount());
}

void TfmCheckDIVA::WriteToJEGrid(const QString& code, const BillAmount& amount)
{
    if (!amount.isZero()) {
        TBillForm::WriteToJEGrid(code, amount);
        return;
    }
    // Zero: no integer digit, 0 jiao 0 fen, and the symbol in the yuan cell.
    DigitCells cells;
    // Cells not set here stay empty strings and are written as well, which wipes the digits of an
    // earlier amount. For zero with the symbol on, the yuan cell holds the symbol and the last two
    // cells hold 0.
    cells[size_t(DigitCell::Jiao)] = QStringLiteral("0");
    cells[size_t(DigitCell::Fen)] = QStringLiteral("0");
    // The option that leaves out the currency symbol leaves the yuan cell empty too.
    if (!cfgNoPrtSheep->isChecked())
        cells[size_t(DigitCell::Yuan)] = code;
    for (int i = 0; i < kDigitCellCount; ++i)
        setFieldText(faceCellNames()[size_t(i)], cells[size_t(i)]);
}

// ---- parties ----------------------------------------------------------------------------------------------

void TfmCheckDIVA::setSender(const TPerson* person)
{
    // Null changes nothing, so the boxes keep their text. The base method is not called; the
    // drawer's bank number and address are filled here as well. This does not mark the draft as
    // edited, which is why the callers do so themselves.
    if (!person)
        return;
    setFieldText(QStringLiteral("zdOutComp"), person->FullName());
    setFieldText(QStringLiteral("zdOutBankAddr"), person->BankAddress());
    setFieldText(QStringLiteral("zdOutBank"), person->BankName());
    setFieldText(QStringLiteral("zdOutBankAcct"), person->BankAccount());
    setFieldText(QStringLiteral("zdOutBankNO"), person->BankNo());
}

void TfmCheckDIVA::nameChosen(bool drawer)
{
    // The draft counts as edited even if the name turns out to be unknown, because the choice
    // itself has changed the box.
    billEdited();
    if (FLoading)
        return;
    const QString name = trimText(fieldText(drawer ? QStringLiteral("zdOutComp") : QStringLiteral("zdInComp")));
    if (name.isEmpty())
        return;
    // An unknown name leaves the bank fields of that party as they were.
    if (const std::unique_ptr<TPerson> found = TPerson::findByName(name))
        drawer ? setSender(found.get()) : setReceiver(found.get());
}

void TfmCheckDIVA::nameEntered(bool drawer)
{
    const QString name = trimText(fieldText(drawer ? QStringLiteral("zdOutComp") : QStringLiteral("zdInComp")));
    if (name.isEmpty())
        return;
    // The full name goes before the mnemonic, so a text that matches both is taken as a name.
    std::unique_ptr<TPerson> found = TPerson::findByName(name);
    if (!found)
        found = TPerson::findByMnemonic(name);
    if (found) {
        // Marked only when a record is found, before its values are filled in.
        billEdited();
        drawer ? setSender(found.get()) : setReceiver(found.get());
        return;
    }
    // With no match the typed name stays as free text and the focus moves on to the account,
    // selected so that typing replaces it.
    const QString account = drawer ? QStringLiteral("zdOutBankAcct") : QStringLiteral("zdInBankAcct");
    if (fieldShown(account)) {
        field(account)->setFocus();
        if (QLineEdit* e = editorOf(field(account)))
            e->selectAll();
    }
}

void TfmCheckDIVA::pickParty(bool drawer)
{
    // The focus moves before the picker opens, so it rests on the account box even when the picker
    // is cancelled.
    if (drawer && fieldShown(QStringLiteral("zdOutBankAcct")))
        field(QStringLiteral("zdOutBankAcct"))->setFocus();
    const std::unique_ptr<TPerson> person = drawer
                                                ? PartyPickers::fetchOnePerson(kOwnUnits, QStringLiteral("选取付款人"))
                                                : PartyPickers::fetchOnePerson(kCounterparties, QStringLiteral("选取收款人"));
    // Cancelling leaves both the fields and the edited mark alone.
    if (!person)
        return;
    billEdited();
    drawer ? setSender(person.get()) : setReceiver(person.get());
}

// ---- record -----------------------------------------------------------------------------------------------

std::vector<BillColumn> TfmCheckDIVA::kindColumns()
{
    std::vector<BillColumn> out;
    const auto add = [&out](const QString& column, const QVariant& value) { out.push_back({column, value}); };
    add(QStringLiteral("票据状态"), DivaRules::kUsedStatus);
    add(QStringLiteral("承兑协议号"), fieldText(QStringLiteral("zdCDXYBH")));
    const QString shown = fieldText(QStringLiteral("zdTimeOutDate"));
    // The due date is stored twice: here as the text shown on the draft, and below as a date value
    // read back from that text.
    add(QStringLiteral("汇票到期日"), shown);
    // A due date that cannot be read back leaves 到期日期 as it was; the rest of the draft is saved.
    const DivaRules::DueDateValue due = DivaRules::dueDateFromCapital(shown);
    // Naming a column the table lacks would make the whole statement fail. Here the user is told
    // and the column is left out, so the other values can still be written.
    if (!Db::columnExists(AppCore::instance().database(), DivaRules::kHistoryTable, QStringLiteral("到期日期")))
        inform(DivaRules::kDueDateSaveFailed + QStringLiteral("数据表缺少[到期日期]列"));
    else if (!due.ok)
        inform(DivaRules::kDueDateSaveFailed + due.error);
    else
        add(QStringLiteral("到期日期"), DivaRules::dueDateColumnText(due.date));
    // The names from here on have to agree with those in loadKindColumns, which reads the same
    // columns back.
    add(QStringLiteral("收款人全称"), payeeName());
    add(QStringLiteral("收款人开户行"), fieldText(QStringLiteral("zdInBank")));
    add(QStringLiteral("收款人账号"), fieldText(QStringLiteral("zdInBankAcct")));
    add(QStringLiteral("出票人全称"), fieldText(QStringLiteral("zdOutComp")));
    add(QStringLiteral("出票人账号"), fieldText(QStringLiteral("zdOutBankAcct")));
    add(QStringLiteral("付款行名称"), fieldText(QStringLiteral("zdOutBank")));
    add(QStringLiteral("付款行行号"), fieldText(QStringLiteral("zdOutBankNO")));
    add(QStringLiteral("付款行地址"), fieldText(QStringLiteral("zdOutBankAddr")));
    return out;
}

void TfmCheckDIVA::loadKindColumns(const QSqlRecord& row)
{
    const auto value = [&row](const char* column) { return row.value(QString::fromUtf8(column)).toString(); };
    setFieldText(QStringLiteral("zdCDXYBH"), value("承兑协议号"));
    setFieldText(QStringLiteral("zdTimeOutDate"), value("汇票到期日"));
    // Run right after the text is set, so a stored due date in another accepted form is converted
    // as if it had been typed. It uses the issue date the picker holds at this moment.
    zdTimeOutDateExit();
    // Filling the party boxes from code does not send textActivated, so no lookup starts and the
    // stored texts are not replaced by today's party records.
    setFieldText(QStringLiteral("zdInComp"), value("收款人全称"));
    setFieldText(QStringLiteral("zdInBank"), value("收款人开户行"));
    setFieldText(QStringLiteral("zdInBankAcct"), value("收款人账号"));
    setFieldText(QStringLiteral("zdOutComp"), value("出票人全称"));
    setFieldText(QStringLiteral("zdOutBankAcct"), value("出票人账号"));
    setFieldText(QStringLiteral("zdOutBank"), value("付款行名称"));
    setFieldText(QStringLiteral("zdOutBankAddr"), value("付款行地址"));
    setFieldText(QStringLiteral("zdOutBankNO"), value("付款行行号"));
}

void TfmCheckDIVA::btNewClick()
{
    // The base reset comes first, so that the clearing below has the last word on these fields.
    TBillForm::btNewClick();
    setFieldText(QStringLiteral("zdJEXX"), QString());
    setFieldText(QStringLiteral("zdJEDX"), QString());
    inputJEXX->clear();
    // With the input box just emptied, this runs the same path as leaving it and brings the amount
    // state in line with the cleared fields.
    inputJEXXExit();
    // The payee's bank details, agreement number and due date belong to one draft and are cleared;
    // the drawer's fields are not touched here.
    setInBank(QString());
    setInBankAcct(QString());
    setFieldText(QStringLiteral("zdCDXYBH"), QString());
    setFieldText(QStringLiteral("zdTimeOutDate"), QString());
}

void TfmCheckDIVA::btMultiPrintSClick()
{
    // The first pair of brackets fetches the hook and the second calls it; with no hook installed
    // the button does nothing.
    if (openBatchList())
        openBatchList()();
}

// ---- events -----------------------------------------------------------------------------------------------

void TfmCheckDIVA::closeEvent(QCloseEvent* event)
{
    // The base class may refuse to close, for instance by ignoring the event, so it has to decide
    // before the batch list is closed.
    TBillForm::closeEvent(event);
    if (event->isAccepted() && closeBatchList())
        closeBatchList()();
}

bool TfmCheckDIVA::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::FocusOut:
        // Opening the box's own list is no leaving it.
        if (watched == m_due && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
            zdTimeOutDateExit();
        break;
    case QEvent::MouseButtonRelease:
        // Done on release because the press places the cursor and would undo a selection made
        // before it.
        if (watched == m_selectOnClick)
            m_selectOnClick->selectAll();
        break;
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Arrow keys and bare modifiers carry no text and pass through. Tab does carry text, so it
        // is named here; otherwise it would bring up the hint instead of moving the focus.
        if (!m_cells.contains(watched) || key->text().isEmpty() || key->key() == Qt::Key_Tab
            || key->key() == Qt::Key_Backtab)
            break;
        // The cells show the amount; it is typed over the capital amount.
        if (fieldShown(QStringLiteral("zdJEDX")))
            field(QStringLiteral("zdJEDX"))->setFocus();
        inform(QStringLiteral("金额输入方式：大写金额里面输入小写数字按回车键！"));
        // The key is swallowed so that the digit does not land in a single cell, where it would
        // disagree with the amount.
        return true;
    }
    default:
        break;
    }
    // Apart from the swallowed key, watched events go on to the base filter, so its own handling
    // of these controls still works.
    return TBillForm::eventFilter(watched, event);
}
