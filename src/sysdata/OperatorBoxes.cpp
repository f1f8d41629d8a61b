#include "sysdata/OperatorBoxes.h"

#include "core/Operators.h"
#include "sysdata/SystemDialogs.h"
#include "widgets/GbkLimit.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMetaObject>

namespace {

// The box refuses what does not fit, as every limited box does, and then says so: after the edit has
// finished, once for a run of refused keys, since a message box inside the box's own key handling would take
// the focus from it half way.
void tellOnRefusal(QWidget* box, BoxLimit* limit, const QString& message)
{
    if (!limit)
        return;
    const auto tell = [box, message] {
        if (box->property("limitTellPending").toBool())
            return;
        box->setProperty("limitTellPending", true);
        QMetaObject::invokeMethod(
            box,
            [box, message] {
                box->setProperty("limitTellPending", false);
                showMessage(message, QString(), PromptIcon::Warning);
            },
            Qt::QueuedConnection);
    };
    QObject::connect(limit, &BoxLimit::refused, box, tell);
    QObject::connect(limit, &BoxLimit::pasteCut, box, tell);
}

} // namespace

void limitNameBox(QLineEdit* edit)
{
    if (!edit)
        return;
    setGbkLimit(edit, Operators::kNameBytes);
    tellOnRefusal(edit, BoxLimit::of(edit), Operators::nameLimitMessage());
}

void limitNameBox(QComboBox* box)
{
    if (!box || !box->lineEdit())
        return;
    setGbkLimit(box, Operators::kNameBytes);
    tellOnRefusal(box, BoxLimit::of(box), Operators::nameLimitMessage());
}

void limitPasswordBox(QLineEdit* edit)
{
    if (!edit)
        return;
    edit->setEchoMode(QLineEdit::Password);
    setGbkLimit(edit, Operators::kPasswordBytes);
    tellOnRefusal(edit, BoxLimit::of(edit), Operators::passwordLimitMessage());
}
