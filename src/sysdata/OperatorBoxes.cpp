#include "sysdata/OperatorBoxes.h"

#include "core/Operators.h"
#include "sysdata/SystemDialogs.h"
#include "widgets/GbkLimit.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMetaObject>
#include <QPointer>

#include <memory>

namespace {

// Says once, after the edit, that what was typed or pasted did not all fit: a message box inside the box's
// own key handling would take the focus from it half way, and a run of refused keys needs one word.
void tellWhenCut(QLineEdit* edit, const QString& message)
{
    BoxLimit* limit = BoxLimit::of(edit);
    if (!limit)
        return;
    auto pending = std::make_shared<bool>(false);
    auto tell = [edit, limit, message, pending] {
        if (*pending || !edit->hasFocus())
            return;
        *pending = true;
        QMetaObject::invokeMethod(
            limit,
            [pending, message] {
                *pending = false;
                showMessage(message, QString(), PromptIcon::Warning);
            },
            Qt::QueuedConnection);
    };
    QObject::connect(limit, &BoxLimit::refused, limit, tell);
    QObject::connect(limit, &BoxLimit::pasteCut, limit, tell);
}

} // namespace

void limitNameBox(QLineEdit* edit)
{
    if (!edit)
        return;
    setGbkLimit(edit, Operators::kNameBytes);
    tellWhenCut(edit, Operators::nameLimitMessage());
}

void limitNameBox(QComboBox* box)
{
    if (!box)
        return;
    setGbkLimit(box, Operators::kNameBytes);
    tellWhenCut(box->lineEdit(), Operators::nameLimitMessage());
}

void limitPasswordBox(QLineEdit* edit)
{
    if (!edit)
        return;
    edit->setEchoMode(QLineEdit::Password);
    setGbkLimit(edit, Operators::kPasswordBytes);
    tellWhenCut(edit, Operators::passwordLimitMessage());
}
