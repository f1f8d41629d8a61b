#include "sysdata/OperatorBoxes.h"

#include "core/Operators.h"
#include "sysdata/SystemDialogs.h"
#include "widgets/GbkLimit.h"
#include "widgets/LimitNotice.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

// The box refuses what does not fit, as every limited box does, and then says so, once for a run of refused
// keys or a paste.
void tellOnRefusal(QWidget* box, const QString& message)
{
    auto* notice = new LimitNotice(
        [message](const QStringList&) { showMessage(message, QString(), PromptIcon::Warning); }, box);
    notice->watch(box, QString(), true);
}

} // namespace

void limitNameBox(QLineEdit* edit)
{
    if (!edit)
        return;
    setGbkLimit(edit, Operators::kNameBytes);
    tellOnRefusal(edit, Operators::nameLimitMessage());
}

void limitNameBox(QComboBox* box)
{
    if (!box || !box->lineEdit())
        return;
    setGbkLimit(box, Operators::kNameBytes);
    tellOnRefusal(box, Operators::nameLimitMessage());
}

void limitPasswordBox(QLineEdit* edit)
{
    if (!edit)
        return;
    edit->setEchoMode(QLineEdit::Password);
    setGbkLimit(edit, Operators::kPasswordBytes);
    tellOnRefusal(edit, Operators::passwordLimitMessage());
}
