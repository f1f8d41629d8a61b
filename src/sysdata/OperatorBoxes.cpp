#include "sysdata/OperatorBoxes.h"

#include "core/Operators.h"
#include "sysdata/SystemDialogs.h"
#include "widgets/GbkLimit.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMetaObject>

namespace {

// Cuts what the user types at the limit, as every limited box does, and then says so.
class TellingLimit : public GbkLengthValidator {
public:
    TellingLimit(int maxBytes, const QString& message, QLineEdit* edit)
        : GbkLengthValidator(maxBytes, edit), m_message(message)
    {
    }

    State validate(QString& input, int& pos) const override
    {
        const QString typed = input;
        const State state = GbkLengthValidator::validate(input, pos);
        const auto* box = qobject_cast<const QWidget*>(parent());
        if (box && box->hasFocus() && (state == Invalid || input != typed))
            tell();
        return state;
    }

private:
    // After the edit has finished, once for a run of refused keys: a message box inside the box's own key
    // handling would take the focus from it half way.
    void tell() const
    {
        if (m_pending)
            return;
        m_pending = true;
        auto* self = const_cast<TellingLimit*>(this);
        QMetaObject::invokeMethod(
            self,
            [self] {
                self->m_pending = false;
                showMessage(self->m_message, QString(), PromptIcon::Warning);
            },
            Qt::QueuedConnection);
    }

    QString m_message;
    mutable bool m_pending = false;
};

} // namespace

void limitNameBox(QLineEdit* edit)
{
    if (edit)
        edit->setValidator(new TellingLimit(Operators::kNameBytes, Operators::nameLimitMessage(), edit));
}

void limitNameBox(QComboBox* box)
{
    if (box)
        limitNameBox(box->lineEdit());
}

void limitPasswordBox(QLineEdit* edit)
{
    if (!edit)
        return;
    edit->setEchoMode(QLineEdit::Password);
    edit->setValidator(new TellingLimit(Operators::kPasswordBytes, Operators::passwordLimitMessage(), edit));
}
