#include "widgets/GbkLimit.h"

#include "core/BoxFit.h"
#include "core/Functions.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QWidget>

GbkLengthValidator::GbkLengthValidator(int maxBytes, QObject* parent) : QValidator(parent), m_max(maxBytes) {}

// Cuts the end of the `inserted` characters before pos until the text fits, never half a character;
// false when even without them it would not fit.
static bool cutInsertion(QString& text, int& pos, qsizetype inserted, int maxBytes)
{
    QString out = text;
    int at = pos;
    while (gbkLength(out) > maxBytes) {
        if (inserted <= 0 || at <= 0)
            return false;
        const int n = at >= 2 && out.at(at - 1).isLowSurrogate() && out.at(at - 2).isHighSurrogate() ? 2 : 1;
        out.remove(at - n, n);
        at -= n;
        inserted -= n;
    }
    text = out;
    pos = at;
    return true;
}

QValidator::State GbkLengthValidator::validate(QString& input, int& pos) const
{
    const QString before = m_last;
    if (gbkLength(input) <= m_max) {
        m_last = input;
        return Acceptable;
    }
    // The user edits only the box with the focus: what is typed or pasted there is cut at the limit.
    // Text the program puts into a box is left as it is.
    const auto* edit = qobject_cast<const QWidget*>(parent());
    if (!edit || !edit->hasFocus()) {
        m_last = input;
        return Invalid;
    }
    if (!cutInsertion(input, pos, input.size() - before.size(), m_max))
        return Invalid;
    m_last = input;
    return Acceptable;
}

QString gbkLeft(const QString& s, int maxBytes)
{
    return BoxFit::leftBytes(s, maxBytes);
}

void setGbkLimit(QLineEdit* edit, int maxBytes)
{
    if (edit)
        edit->setValidator(new GbkLengthValidator(maxBytes, edit));
}

void setGbkLimit(QComboBox* box, int maxBytes)
{
    if (box && box->lineEdit())
        setGbkLimit(box->lineEdit(), maxBytes);
}

namespace {

class PlainTextLimit : public QObject {
public:
    PlainTextLimit(QPlainTextEdit* edit, int maxBytes) : QObject(edit), m_edit(edit), m_max(maxBytes)
    {
        setObjectName(QStringLiteral("gbkLimit"));
        m_last = edit->toPlainText();
        connect(edit, &QPlainTextEdit::textChanged, this, &PlainTextLimit::check);
    }

    int maxBytes() const { return m_max; }

    void setTextUnchecked(const QString& text)
    {
        m_quiet = true;
        m_edit->setPlainText(text);
        m_last = text;
        m_quiet = false;
    }

private:
    void check()
    {
        if (m_quiet)
            return;
        const QString now = m_edit->toPlainText();
        const int bytes = gbkLength(now);
        if (bytes > m_max && bytes > gbkLength(m_last)) {
            // Cut what was typed or pasted at the limit, as a line box does.
            QString cut = now;
            int end = m_edit->textCursor().position();
            if (cutInsertion(cut, end, now.size() - m_last.size(), m_max)) {
                m_quiet = true;
                m_edit->setPlainText(cut);
                QTextCursor c = m_edit->textCursor();
                c.setPosition(qBound(0, end, int(cut.size())));
                m_edit->setTextCursor(c);
                m_quiet = false;
                m_last = cut;
                return;
            }
            // Put back what was there, with the cursor where the refused text began.
            const int at = qMax(0, m_edit->textCursor().position() - int(now.size() - m_last.size()));
            m_quiet = true;
            m_edit->setPlainText(m_last);
            QTextCursor c = m_edit->textCursor();
            c.setPosition(qMin(at, int(m_last.size())));
            m_edit->setTextCursor(c);
            m_quiet = false;
            return;
        }
        m_last = now;
    }

    QPlainTextEdit* m_edit;
    int m_max;
    QString m_last;
    bool m_quiet = false;
};

} // namespace

void setGbkLimit(QPlainTextEdit* edit, int maxBytes)
{
    if (edit)
        new PlainTextLimit(edit, maxBytes);
}

void setLimitedPlainText(QPlainTextEdit* edit, const QString& text)
{
    if (!edit)
        return;
    for (QObject* child : edit->children()) {
        if (auto* limit = dynamic_cast<PlainTextLimit*>(child)) {
            limit->setTextUnchecked(text);
            return;
        }
    }
    edit->setPlainText(text);
}

int gbkLimitOf(const QWidget* box)
{
    if (const auto* c = qobject_cast<const QComboBox*>(box))
        box = c->lineEdit();
    if (const auto* e = qobject_cast<const QLineEdit*>(box)) {
        const auto* v = qobject_cast<const GbkLengthValidator*>(e->validator());
        return v ? v->maxBytes() : 0;
    }
    if (box) {
        for (QObject* child : box->children()) {
            if (const auto* limit = dynamic_cast<const PlainTextLimit*>(child))
                return limit->maxBytes();
        }
    }
    return 0;
}
