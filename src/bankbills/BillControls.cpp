/*
 * Guards an amount box against text that is no amount, whether it comes by key, paste or input
 * method, and tells a user's edit of a memo from one made by code. Single keys pass a character
 * filter, while whole texts go through one parser that returns plain digits or refuses the text
 * outright; a refusal is sorted into "negative" or "not a number" and sent out as a signal. The
 * picker shape and the double-click helper add mouse behaviour to plain widgets.
 */
#include "bankbills/BillControls.h"

#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include <memory>

bool amountKeyAllowed(QChar c)
{
    const char16_t u = c.unicode();
    if (u == u'\r' || u == u'\n' || u == 8 || u == 27 || u == u'.')
        return true;
    // Digits pass, but so do signs below 65 such as "+", "/" and ":", so a text made of allowed
    // keys is not yet a number.
    return u != u' ' && u != u'-' && u < 65;
}

QString filterAmountText(const QString& text)
{
    QString out;
    for (QChar c : text)
        if (amountKeyAllowed(c))
            out += c;
    return out;
}

namespace {

bool isBlank(char16_t u)
{
    return u == u' ' || u == 0x3000 || u == u'\t';
}

bool isCurrencySign(char16_t u)
{
    return u == u'￥' || u == u'¥' || u == u'$' || u == u'€' || u == u'£' || u == 0xFFE1 || u == 0xFF04;
}

bool isDigit(char16_t u)
{
    return (u >= u'0' && u <= u'9') || (u >= u'０' && u <= u'９');
}

QString withoutBlanks(const QString& text)
{
    QString out;
    for (QChar c : text)
        if (!isBlank(c.unicode()))
            out += c;
    return out;
}

} // namespace

std::optional<QString> arrivedAmountText(const QString& text)
{
    QString t = withoutBlanks(text);
    // The unit word a copied amount ends with ("12.5元") says nothing the box does not; one inside the digits
    // ("12元3", "5万") would change the amount's size if dropped, so such a text stays refused.
    if (t.endsWith(u'元') || t.endsWith(u'圆')) {
        // "12.5元" goes on as "12.5"; "元" alone or "12.元" has no digit before the unit and is
        // refused.
        t.chop(1);
        if (t.isEmpty() || !isDigit(t.back().unicode()))
            return std::nullopt;
    }
    QString out;
    bool point = false;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const char16_t u = t[i].unicode();
        if (i == 0 && isCurrencySign(u))
            continue;
        if (u >= u'0' && u <= u'9')
            out += t[i];
        else if (u >= u'０' && u <= u'９')
            out += QChar(u'0' + (u - u'０'));
        else if ((u == u'.' || u == u'．') && !point) {
            // A second point fails the test above and falls through to the refusal, so "1.2.3"
            // gives nothing.
            point = true;
            out += QLatin1Char('.');
        } else if (u != u',' && u != u'，')
            return std::nullopt;
    }
    // "￥1,234.50元" ends here as "1234.50". Blanks or a lone currency sign end as an empty string,
    // which is not a refusal; callers must tell the two apart.
    return out;
}

bool arrivedAmountIsNegative(const QString& text)
{
    QString t = withoutBlanks(text);
    const qsizetype at = !t.isEmpty() && isCurrencySign(t[0].unicode()) ? 1 : 0;
    if (at >= t.size() || (t[at] != u'-' && t[at] != u'－'))
        return false;
    // With the minus gone the rest must parse as an amount: "-5元" leaves "5" and is negative,
    // while "-" leaves nothing and "--5" is refused, so both give false.
    t.remove(at, 1);
    const std::optional<QString> rest = arrivedAmountText(t);
    return rest && !rest->isEmpty();
}

TBillMemo::TBillMemo(QWidget* parent) : QPlainTextEdit(parent)
{
    // textChanged fires for any change, but it fires while byUser still has the flag set, so text
    // set from code outside those handlers stays silent.
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (property("byUser").toBool())
            emit userEdited();
    });
}

template <class F>
void TBillMemo::byUser(F&& f)
{
    // Handlers nest: a paste key runs insertFromMimeData inside keyPressEvent. Restoring the
    // former value, not false, keeps the flag up for the rest of the outer handler.
    const bool before = property("byUser").toBool();
    setProperty("byUser", true);
    f();
    setProperty("byUser", before);
}

void TBillMemo::keyPressEvent(QKeyEvent* e)
{
    byUser([&] { QPlainTextEdit::keyPressEvent(e); });
}

void TBillMemo::inputMethodEvent(QInputMethodEvent* e)
{
    byUser([&] { QPlainTextEdit::inputMethodEvent(e); });
}

void TBillMemo::insertFromMimeData(const QMimeData* source)
{
    byUser([&] { QPlainTextEdit::insertFromMimeData(source); });
}

TAmountInput::TAmountInput(QWidget* parent) : QLineEdit(parent) {}

BillAmount::Error TAmountInput::refusalOf(const QString& text)
{
    // A negative amount is a number, only outside the range.
    return arrivedAmountIsNegative(text) ? BillAmount::Error::OutOfRange : BillAmount::Error::NotANumber;
}

void TAmountInput::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        emit enterPressed();
        return;
    }
    // This test must precede the filter: the text of Ctrl+V is a control character, which would
    // pass on to the base class and paste unchecked.
    if (e->matches(QKeySequence::Paste)) {
        e->accept();
        pasteAmount();
        return;
    }
    const QString text = e->text();
    if (!text.isEmpty()) {
        for (QChar c : text) {
            // Keys without a printable character (arrows, Delete, shortcuts) are not the filter's business.
            const bool printable = c.unicode() >= 0x20 && c.unicode() != 0x7f;
            if (printable && !amountKeyAllowed(c)) {
                e->accept();
                emit keyRefused();
                return;
            }
        }
    }
    QLineEdit::keyPressEvent(e);
}

void TAmountInput::inputMethodEvent(QInputMethodEvent* e)
{
    // A committed text counts whole: "5万" is no 5.
    const std::optional<QString> taken =
        e->commitString().isEmpty() ? std::optional<QString>(QString()) : arrivedAmountText(e->commitString());
    if (taken && *taken == e->commitString()) {
        QLineEdit::inputMethodEvent(e);
        return;
    }
    // The new event keeps the preedit, the attributes and the replaced range; only the commit text
    // differs, "１２" becoming "12" and a refused text becoming empty.
    QInputMethodEvent kept(e->preeditString(), e->attributes());
    kept.setCommitString(taken.value_or(QString()), e->replacementStart(), e->replacementLength());
    QLineEdit::inputMethodEvent(&kept);
    if (!taken)
        emit textRefused(refusalOf(e->commitString()));
}

void TAmountInput::pasteAmount()
{
    const QString pasted = QGuiApplication::clipboard()->text();
    if (pasted.isEmpty())
        return;
    const std::optional<QString> taken = arrivedAmountText(pasted);
    if (!taken) {
        emit textRefused(refusalOf(pasted));
        return;
    }
    insert(*taken);
}

void TAmountInput::contextMenuEvent(QContextMenuEvent* e)
{
    // The menu's paste goes through the same check as Ctrl+V.
    std::unique_ptr<QMenu> menu(createStandardContextMenu());
    for (QAction* a : menu->actions())
        if (a->objectName() == QLatin1String("edit-paste")) {
            // Without this the menu's built-in paste would run as well and bring in the unchecked
            // text.
            disconnect(a, &QAction::triggered, nullptr, nullptr);
            connect(a, &QAction::triggered, this, [this] { pasteAmount(); });
        }
    menu->exec(e->globalPos());
}

void TAmountInput::focusOutEvent(QFocusEvent* e)
{
    QLineEdit::focusOutEvent(e);
    emit left();
}

TBillShape::TBillShape(Outline outline, QWidget* parent) : QWidget(parent), m_outline(outline)
{
    // Without tracking, move events come only while a button is held, and the hatch would not
    // follow the pointer.
    setMouseTracking(true);
    setAttribute(Qt::WA_TranslucentBackground);
    setCursor(Qt::PointingHandCursor);
}

void TBillShape::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setPen(QPen(Qt::red, 1, m_outline == Outline::Dot ? Qt::DotLine : Qt::DashDotLine));
    p.setBrush(m_hatched ? QBrush(Qt::red, Qt::BDiagPattern) : QBrush(Qt::NoBrush));
    p.drawEllipse(rect().adjusted(0, 0, -1, -1));
}

void TBillShape::mouseMoveEvent(QMouseEvent* e)
{
    const int y = int(e->position().y());
    // At a height of 30 the rows 6 to 24 are hatched.
    const bool hatch = y > 5 && y < height() - 5;
    if (hatch != m_hatched) {
        m_hatched = hatch;
        update();
    }
    QWidget::mouseMoveEvent(e);
}

void TBillShape::mouseReleaseEvent(QMouseEvent* e)
{
    QWidget::mouseReleaseEvent(e);
    // Dragging off the shape before letting go cancels the click.
    if (rect().contains(e->position().toPoint()))
        emit released();
}

void TBillShape::leaveEvent(QEvent* e)
{
    if (m_hatched) {
        m_hatched = false;
        update();
    }
    QWidget::leaveEvent(e);
}

namespace {

class SelectAllOnDoubleClick : public QObject {
public:
    explicit SelectAllOnDoubleClick(QLineEdit* edit) : QObject(edit), m_edit(edit) { edit->installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() != QEvent::MouseButtonDblClick)
            return false;
        m_edit->setFocus(Qt::MouseFocusReason);
        m_edit->selectAll();
        // Swallowing the event keeps the line edit from selecting just the word under the mouse.
        return true;
    }

private:
    QLineEdit* m_edit;
};

} // namespace

void selectAllOnDoubleClick(QWidget* box)
{
    auto* edit = qobject_cast<QLineEdit*>(box);
    // A combo box that is not editable has no line edit, and then nothing is installed.
    if (auto* combo = qobject_cast<QComboBox*>(box))
        edit = combo->lineEdit();
    if (edit)
        new SelectAllOnDoubleClick(edit);
}
