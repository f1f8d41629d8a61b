/*
 * Asks the user for one value in a modal dialog. setPrompt picks the kind from the type name and
 * has to run before the dialog is shown, because eventFilter checks typing against that kind
 * through acceptTyped. A refused key or input-method commit is swallowed before the box sees it,
 * and the note under the box says why. The box itself carries the result: OK writes the trimmed
 * text back into it, Cancel empties it, and value() just reads it.
 */
#include "widgets/InputValue.h"

#include "core/Functions.h"
#include "widgets/Prompts.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

static const char* const kIntegerNote = "提示：只能输入数字,谢谢！";
static const char* const kDecimalNote = "提示:只能输入数字及点(如: 12.5 )！";

TfrmInputValue::TfrmInputValue(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmInputValue"));
    setWindowTitle(QStringLiteral("用户输入"));

    lbTitle = new QLabel(QStringLiteral("请输入:"), this);
    lbTitle->setObjectName(QStringLiteral("lbTitle"));
    edtValue = new QComboBox(this);
    edtValue->setObjectName(QStringLiteral("edtValue"));
    edtValue->setEditable(true);
    // Enter in the box must not add the typed text to the offered values.
    edtValue->setInsertPolicy(QComboBox::NoInsert);
    // The list only offers values: "3" typed stays 3, never completed to 30.
    edtValue->setCompleter(nullptr);
    edtValue->setMinimumWidth(220);
    lbNote = new QLabel(this);
    lbNote->setObjectName(QStringLiteral("lbNote"));
    btOK = new QPushButton(QStringLiteral("确 定(&Y)"), this);
    btOK->setObjectName(QStringLiteral("btOK"));
    btCancel = new QPushButton(QStringLiteral("取 消(&C)"), this);
    btCancel->setObjectName(QStringLiteral("btCancel"));
    // QDialog would let Enter click an auto-default button; here eventFilter alone decides what
    // Enter does.
    btOK->setAutoDefault(false);
    btCancel->setAutoDefault(false);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lbTitle);
    layout->addWidget(edtValue);
    layout->addWidget(lbNote);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btOK);
    buttons->addWidget(btCancel);
    layout->addLayout(buttons);

    // Typing reaches the combo box (its line edit is a focus proxy); a double click lands on the line edit.
    edtValue->installEventFilter(this);
    edtValue->lineEdit()->installEventFilter(this);
    connect(btOK, &QPushButton::clicked, this, &TfrmInputValue::btOKClick);
    connect(btCancel, &QPushButton::clicked, this, &TfrmInputValue::btCancelClick);
}

TfrmInputValue::Kind TfrmInputValue::kindOf(const QString& type)
{
    const QString t = upperAscii(trimText(type));
    if (t == QLatin1String("INT") || t == QLatin1String("INTEGER"))
        return Kind::Integer;
    if (t == QLatin1String("FLOAT") || t == QLatin1String("REAL") || t == QLatin1String("DOUBLE"))
        return Kind::Decimal;
    // An unknown or empty type name ends up as text, which is not filtered at all.
    return Kind::Text;
}

void TfrmInputValue::setPrompt(const QString& title, const QString& defaultValue, const QString& type)
{
    lbTitle->setText(title);
    m_kind = kindOf(type);
    // Clears the items as well as the text, so a second call does not list the numbers twice.
    edtValue->clear();
    if (m_kind == Kind::Integer) {
        // Seven characters make 9999999 the largest number; Qt cuts a longer default to this
        // length too.
        edtValue->lineEdit()->setMaxLength(7);
        edtValue->addItems(QStringLiteral("2,5,10,20,25,30,50,100,200,500,1000").split(QLatin1Char(',')));
    }
    // Has to follow addItems: filling an empty combo box makes its first item current, which would
    // leave "2" in place of the default.
    edtValue->setEditText(defaultValue);
    lbNote->clear();
}

QString TfrmInputValue::value() const
{
    return edtValue->currentText();
}

bool TfrmInputValue::acceptTyped(const QString& text)
{
    if (m_kind == Kind::Text)
        return true;
    // One wrong character refuses the whole text: a commit of "12a" puts nothing in, not "12".
    // Codes 8, 13 and 27 (Backspace, Enter, Escape) pass for both number kinds, and the point
    // passes for decimals only.
    for (const QChar c : text) {
        const ushort u = c.unicode();
        const bool control = u == 8 || u == 13 || u == 27;
        const bool digit = u >= '0' && u <= '9';
        const bool point = m_kind == Kind::Decimal && u == '.';
        if (!control && !digit && !point) {
            lbNote->setText(QString::fromUtf8(m_kind == Kind::Integer ? kIntegerNote : kDecimalNote));
            return false;
        }
    }
    lbNote->clear();
    return true;
}

bool TfrmInputValue::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edtValue && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // A carriage return passes the check, so for the number kinds this call only takes an
            // old note away.
            acceptTyped(QStringLiteral("\r"));
            btOKClick();
            // Enter stops here; passed on, it would be handled a second time by the combo box or
            // the dialog.
            return true;
        }
        // Keys that type nothing (arrows, Home, Delete, Tab) are not filtered.
        const QString text = key->text();
        // Delete and Tab can carry a control character as their text (127 and 9) that acceptTyped
        // would refuse, so they are let through by key.
        if (text.isEmpty() || key->key() == Qt::Key_Delete || key->key() == Qt::Key_Tab
            || key->key() == Qt::Key_Backtab)
            return false;
        return !acceptTyped(text);
    }
    if (watched == edtValue && event->type() == QEvent::InputMethod) {
        // Only committed text is checked. While the user is still composing, the commit string is
        // empty and the event goes on untouched.
        const QString text = static_cast<QInputMethodEvent*>(event)->commitString();
        if (!text.isEmpty() && !acceptTyped(text))
            return true;
        return false;
    }
    if (watched == edtValue->lineEdit() && event->type() == QEvent::MouseButtonDblClick) {
        // Replaces the line edit's own word selection, so the whole value is selected.
        edtValue->lineEdit()->selectAll();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmInputValue::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The proposed value is selected: typing replaces it, as the user expects of a default.
    edtValue->setFocus();
    edtValue->lineEdit()->selectAll();
}

void TfrmInputValue::btOKClick()
{
    const QString text = trimText(edtValue->currentText());
    // Blanks alone count as empty: the dialog stays open and the user can type again.
    if (text.isEmpty()) {
        alert(QStringLiteral("请输入正确的值，不能为空"), QStringLiteral("提示"));
        return;
    }
    // value() reads the box, so the trimmed text has to be in it before accept() ends the dialog.
    edtValue->setEditText(text);
    accept();
}

void TfrmInputValue::btCancelClick()
{
    edtValue->setEditText(QString());
    reject();
}
