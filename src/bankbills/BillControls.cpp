#include "bankbills/BillControls.h"

#include <QComboBox>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

bool amountKeyAllowed(QChar c)
{
    const char16_t u = c.unicode();
    if (u == u'\r' || u == u'\n' || u == 8 || u == 27 || u == u'.')
        return true;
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

TBillMemo::TBillMemo(QWidget* parent) : QPlainTextEdit(parent)
{
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (property("byUser").toBool())
            emit userEdited();
    });
}

template <class F>
void TBillMemo::byUser(F&& f)
{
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

void TAmountInput::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        emit enterPressed();
        return;
    }
    const QString text = e->text();
    if (!text.isEmpty() && !e->matches(QKeySequence::Paste)) {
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
    const QString filtered = filterAmountText(e->commitString());
    if (filtered == e->commitString()) {
        QLineEdit::inputMethodEvent(e);
        return;
    }
    QInputMethodEvent kept(e->preeditString(), e->attributes());
    kept.setCommitString(filtered, e->replacementStart(), e->replacementLength());
    QLineEdit::inputMethodEvent(&kept);
}

void TAmountInput::focusOutEvent(QFocusEvent* e)
{
    QLineEdit::focusOutEvent(e);
    emit left();
}

TBillShape::TBillShape(Outline outline, QWidget* parent) : QWidget(parent), m_outline(outline)
{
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
        return true;
    }

private:
    QLineEdit* m_edit;
};

} // namespace

void selectAllOnDoubleClick(QWidget* box)
{
    auto* edit = qobject_cast<QLineEdit*>(box);
    if (auto* combo = qobject_cast<QComboBox*>(box))
        edit = combo->lineEdit();
    if (edit)
        new SelectAllOnDoubleClick(edit);
}
