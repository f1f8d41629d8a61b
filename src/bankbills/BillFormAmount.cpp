// The frame's amount (input box, check, rendering into figures, capital words and digit cells), currency and
// issue date.
#include "bankbills/BillControls.h"
#include "bankbills/BillForm.h"

#include "core/Functions.h"
#include "core/Lookups.h"
#include "platform/PrintFonts.h"
#include "platform/PromptService.h"
#include "platform/Services.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>

#include <utility>

// Takes the amount through one input box laid over the amount fields, checks it, and writes it out
// as figures, words and digit cells, then does the like for the issue date. Entering either amount
// field opens the box; Enter or leaving it commits through inputJEXXExit and setJEXX, which
// replace the stored amount only when the text parses. Rendering reads only that stored amount, so
// a refused text can be undone by drawing again. declareAmount must run before mirrorAmountInput,
// which connects to the box it creates.
void TBillForm::mirrorAmountInput()
{
    connect(inputJEXX, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (fieldText(QStringLiteral("zdJEXX")) != text)
            setFieldText(QStringLiteral("zdJEXX"), text);
    });
}

void TBillForm::declareAmount(AmountParts parts)
{
    QLineEdit* words = addEdit(QStringLiteral("zdJEDX"), QStringLiteral("点击输入金额"));
    words->setFont(windowsBold(words->font()));
    QLineEdit* figures = addEdit(QStringLiteral("zdJEXX"));
    // Typing goes to the input box laid over them.
    for (QLineEdit* box : {words, figures})
        onEnter(box, [this, box] { zdJEDXEnter(box); });
    inputJEXX = new TAmountInput(panelImgBg);
    oneValue({words, figures});
    inputJEXX->setObjectName(QStringLiteral("inputJEXX"));
    inputJEXX->setToolTip(QStringLiteral("金额大写(只需输入小写,回车自动转换大写),"));
    inputJEXX->hide();
    hookEdits(inputJEXX);
    connect(inputJEXX, &TAmountInput::enterPressed, this, [this] { inputJEXXExit(); });
    connect(inputJEXX, &TAmountInput::keyRefused, this, [this] { amountKeyRefused(); });
    connect(inputJEXX, &TAmountInput::textRefused, this, [this](BillAmount::Error why) {
        prompts().messageBox(amountMessage(why), QStringLiteral("金额输入"), PromptIcon::Warning, QMessageBox::Ok,
                             QMessageBox::Ok);
    });
    // A hidden box has either been committed already or not been opened, so leaving it commits
    // nothing.
    connect(inputJEXX, &TAmountInput::left, this, [this] {
        if (!inputJEXX->isHidden())
            inputJEXXExit();
    });
    for (const QString& name : faceCellNames())
        addReadOnly(name)->resize(14, 20);
    if (parts.counterfoilFigures)
        addReadOnly(QStringLiteral("cgJEXX"));
    if (parts.counterfoilCells)
        for (const QString& name : counterfoilCellNames())
            addReadOnly(name);
}

void TBillForm::zdJEDXEnter(QWidget* box)
{
    if (!inputJEXX)
        return;
    // Geometry counts from the parent's corner, so this lines up only while the field and the
    // input box share a parent.
    inputJEXX->setGeometry(box->geometry());
    inputJEXX->show();
    inputJEXX->raise();
    inputJEXX->selectAll();
    inputJEXX->setFocus();
}

void TBillForm::inputJEXXExit()
{
    if (!inputJEXX)
        return;
    // Hiding the box moves the focus away, which must not commit a second time.
    if (m_committing)
        return;
    m_committing = true;
    // Read before anything hides the box: a commit that runs while it is hidden must not open it
    // on a refusal.
    const bool editing = inputJEXX->isVisible();
    inputJEXX->setText(normaliseAmountText(inputJEXX->text()));
    bool refused = false;
    // Until the focus is back, the box the user was leaving to runs no check of its own.
    tellFromBox(inputJEXX, [&] {
        if (setJEXX(inputJEXX->text()))
            return;
        refused = true;
        // The box goes back to what the bill carries, and the user goes on where the refused text was.
        inputJEXX->setText(m_acceptedAmountText);
        // Mirroring may have put the refused text into zdJEXX; m_amount is still the last accepted
        // amount, so drawing it restores figures, words and cells.
        renderAmount();
        if (editing) {
            inputJEXX->show();
            inputJEXX->raise();
            inputJEXX->setFocus(Qt::OtherFocusReason);
            inputJEXX->selectAll();
        }
    });
    // The flag drops only now, after the message and the refocusing, so the focus changes they
    // cause cannot start another commit.
    if (refused) {
        m_committing = false;
        return;
    }
    inputJEXX->hide();
    m_committing = false;
}

void TBillForm::tellFromBox(QWidget* box, const std::function<void()>& tell)
{
    // Calls nest: inputJEXXExit wraps setJEXX, which wraps its own message. Putting the previous
    // box back keeps the outer mark in force after the inner call. The QPointer turns null if that
    // widget is destroyed meanwhile.
    const QPointer<QWidget> before = std::exchange(m_boxInMessage, box);
    tell();
    m_boxInMessage = before;
}

QString TBillForm::amountMessage(BillAmount::Error error) const
{
    return error == BillAmount::Error::NotANumber ? QStringLiteral("金额只能为数值，例如：123.50")
                                                  : QStringLiteral("金额值必须介于0~1,000,000,000之间！");
}

bool TBillForm::setJEXX(const QString& text)
{
    const BillAmount a = BillAmount::fromText(text);
    // A failed parse returns before m_amount and m_acceptedAmountText change; inputJEXXExit relies
    // on both to go back.
    if (!a.ok()) {
        tellFromBox(inputJEXX, [&] {
            prompts().messageBox(amountMessage(a.error()), QStringLiteral("金额输入"), PromptIcon::Warning,
                                 QMessageBox::Ok, QMessageBox::Ok);
        });
        return false;
    }
    m_amount = a;
    m_acceptedAmountText = text;
    renderAmount();
    return true;
}

void TBillForm::renderAmount()
{
    // Zero shows as blank fields, not as a figure with a currency, and returns before any currency
    // lookup.
    if (m_amount.isZero()) {
        if (inputJEXX)
            inputJEXX->clear();
        setFieldText(QStringLiteral("zdJEDX"), QString());
        setFieldText(QStringLiteral("zdJEXX"), QString());
        setFieldText(QStringLiteral("cgJEXX"), QString());
        WriteToJEGrid(QString(), m_amount);
        return;
    }
    const QString code = getMoneyCode();
    setFieldText(QStringLiteral("zdJEXX"), m_amount.figures());
    setFieldText(QStringLiteral("cgJEXX"), code + m_amount.figures());
    WriteToJEGrid(code, m_amount);
    QString words = FMoneyName + m_amount.words();
    const QString rmb = QStringLiteral("人民币");
    // The name was just put in front, so the first match is at index 0 and only the prefix goes.
    // Another currency, such as 美元, keeps its name whatever the checkbox says; a missing checkbox
    // counts as unticked.
    if (FMoneyName == rmb && !(cfgJEDXRMBChecked && cfgJEDXRMBChecked->isChecked()))
        words.remove(words.indexOf(rmb), rmb.size());
    setFieldText(QStringLiteral("zdJEDX"), words);
}

void TBillForm::WriteToJEGrid(const QString& code, const BillAmount& amount)
{
    const bool symbol = !(cfgNoPrtSheep && cfgNoPrtSheep->isChecked());
    // An empty code is looked up only for a nonzero amount; the blank rendering of zero passes it
    // on empty.
    const DigitCells cells = amount.cells(code.isEmpty() && !amount.isZero() ? getMoneyCode() : code, symbol);
    for (int i = 0; i < kDigitCellCount; ++i) {
        setFieldText(faceCellNames()[size_t(i)], cells[size_t(i)]);
        setFieldText(counterfoilCellNames()[size_t(i)], cells[size_t(i)]);
    }
}

void TBillForm::setMoneyName(const QString& name)
{
    FMoneyName = name.isEmpty() ? QStringLiteral("人民币") : name;
    // Dropping the cached code makes the next getMoneyCode look it up for the new name.
    FMoneyCode.clear();
    const int i = cfgMoneyType->findText(FMoneyName);
    // A currency missing from the list gives -1: the combo box keeps its old choice while
    // FMoneyName holds the new name.
    if (i >= 0) {
        cfgMoneyType->setCurrentIndex(i);
        cfgMoneyType->setEditText(FMoneyName);
    }
}

QString TBillForm::getMoneyCode()
{
    if (FMoneyCode.isEmpty()) {
        // Must precede the lookup: it replaces an empty name with the default, and it also clears
        // the code. If the lookup leaves the code empty, the next call tries again.
        setMoneyName(FMoneyName);
        Lookups().getMoneyCodeByName(FMoneyName, FMoneyCode);
    }
    return FMoneyCode;
}

void TBillForm::declareIssueDate(bool counterfoil)
{
    addDatePicker(QStringLiteral("SelDate"), QStringLiteral("点击选择日期"));
    addEdit(QStringLiteral("zdNian"), QStringLiteral("大写年"));
    addEdit(QStringLiteral("zdYue"), QStringLiteral("大写月"));
    addEdit(QStringLiteral("zdRi"), QStringLiteral("大写日"));
    if (counterfoil)
        for (const char* name : {"cgNian", "cgYue", "cgRi", "cgNianYueRi"})
            addReadOnly(QString::fromLatin1(name));
}

void TBillForm::SelDateCloseUp()
{
    renderIssueDate();
}

void TBillForm::SelDateChange()
{
    // Only a changed date marks the bill unsaved; SelDateCloseUp by itself just redraws.
    FSaved = false;
    SelDateCloseUp();
}

void TBillForm::renderIssueDate()
{
    auto* picker = qobject_cast<QDateEdit*>(field(QStringLiteral("SelDate")));
    if (!picker)
        return;
    const QDate d = picker->date();
    // Month and day keep their leading zero: 5 March 2024 gives 2024, 03 and 05, and the capitals
    // are made from these padded strings.
    const QString year = d.toString(QStringLiteral("yyyy"));
    const QString month = d.toString(QStringLiteral("MM"));
    const QString day = d.toString(QStringLiteral("dd"));
    const bool capitals = cfgDateChinese && cfgDateChinese->isChecked();
    if (capitals) {
        setFieldText(QStringLiteral("zdNian"), dateNumberToCapital(year).value_or(QString()));
        setFieldText(QStringLiteral("zdYue"), dateNumberToCapital(month).value_or(QString()));
        setFieldText(QStringLiteral("zdRi"), dateNumberToCapital(day).value_or(QString()));
    } else {
        setFieldText(QStringLiteral("zdNian"), year);
        setFieldText(QStringLiteral("zdYue"), month);
        setFieldText(QStringLiteral("zdRi"), day);
    }
    // The counterfoil keeps digits even when the face has capitals, here 2024年03月05日.
    setFieldText(QStringLiteral("cgNian"), year);
    setFieldText(QStringLiteral("cgYue"), month);
    setFieldText(QStringLiteral("cgRi"), day);
    setFieldText(QStringLiteral("cgNianYueRi"), year + QStringLiteral("年") + month + QStringLiteral("月") + day + QStringLiteral("日"));
    // Runs last because it overwrites the full year set above: 2024 becomes 24 on the face only.
    // Capital years are never shortened.
    if (cfgMiniYear && cfgMiniYear->isChecked() && !capitals)
        setFieldText(QStringLiteral("zdNian"), year.right(2));
}
