// The form's whole state kept and put back: a batch copies its rows into the live form, and a batch that
// printed nothing leaves the form exactly as the user had it.
#include "bankbills/BillForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSignalBlocker>

#include <utility>

namespace {

struct ComboItem {
    QString text;
    QVariant data;
    friend bool operator==(const ComboItem&, const ComboItem&) = default;
};

// One box, option or date as it stands; the kinds of control a bill is made of.
struct KeptControl {
    QPointer<QWidget> widget;
    QString text;
    QString toolTip;
    bool checked = false;
    QDateTime dateTime;
    QList<ComboItem> items;
    int index = -1;
};

QList<ComboItem> comboItems(const QComboBox* c)
{
    QList<ComboItem> items;
    items.reserve(c->count());
    for (int i = 0; i < c->count(); ++i)
        items << ComboItem{c->itemText(i), c->itemData(i)};
    return items;
}

} // namespace

struct TBillForm::KeptState {
    QList<KeptControl> controls;
    BillState bill;
    BillAmount amount;
    QString moneyName;
    QString moneyCode;
    QStringList baseline;
    QString title;
    QPixmap picture;
    std::function<void()> kind;
};

std::shared_ptr<const TBillForm::KeptState> TBillForm::keepState()
{
    auto kept = std::make_shared<KeptState>();
    for (QWidget* w : findChildren<QWidget*>()) {
        KeptControl k;
        k.widget = w;
        k.toolTip = w->toolTip();
        if (auto* c = qobject_cast<QComboBox*>(w)) {
            k.items = comboItems(c);
            k.index = c->currentIndex();
            k.text = c->currentText();
        } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
            // A combo box's or a date's editor is kept with its box.
            if (qobject_cast<QComboBox*>(e->parentWidget()) || qobject_cast<QAbstractSpinBox*>(e->parentWidget()))
                continue;
            k.text = e->text();
        } else if (auto* m = qobject_cast<QPlainTextEdit*>(w)) {
            k.text = m->toPlainText();
        } else if (auto* b = qobject_cast<QCheckBox*>(w)) {
            k.checked = b->isChecked();
        } else if (auto* d = qobject_cast<QDateTimeEdit*>(w)) {
            k.dateTime = d->dateTime();
        } else {
            continue;
        }
        kept->controls << std::move(k);
    }
    kept->bill = FBill;
    kept->amount = m_amount;
    kept->moneyName = FMoneyName;
    kept->moneyCode = FMoneyCode;
    kept->baseline = m_baseline;
    kept->title = windowTitle();
    if (bgImage)
        kept->picture = bgImage->pixmap();
    kept->kind = keepKindState();
    return kept;
}

void TBillForm::restoreState(const KeptState& kept)
{
    // Every value goes back as it was, its renderings with it, so no change handler needs to run; a box that
    // kept its value is not touched, so its undo history stays.
    const bool loading = std::exchange(FLoading, true);
    for (const KeptControl& k : kept.controls) {
        QWidget* w = k.widget.data();
        if (!w)
            continue;
        const QSignalBlocker block(w);
        if (auto* c = qobject_cast<QComboBox*>(w)) {
            const QSignalBlocker blockEditor(c->lineEdit());
            if (comboItems(c) != k.items) {
                c->clear();
                for (const ComboItem& item : k.items)
                    c->addItem(item.text, item.data);
            }
            if (c->currentIndex() != k.index)
                c->setCurrentIndex(k.index);
            if (c->isEditable() && c->currentText() != k.text)
                c->setEditText(k.text);
        } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
            if (e->text() != k.text)
                e->setText(k.text);
        } else if (auto* m = qobject_cast<QPlainTextEdit*>(w)) {
            if (m->toPlainText() != k.text)
                m->setPlainText(k.text);
        } else if (auto* b = qobject_cast<QCheckBox*>(w)) {
            b->setChecked(k.checked);
        } else if (auto* d = qobject_cast<QDateTimeEdit*>(w)) {
            if (d->dateTime() != k.dateTime)
                d->setDateTime(k.dateTime);
        }
        if (w->toolTip() != k.toolTip)
            w->setToolTip(k.toolTip);
    }
    FBill = kept.bill;
    m_amount = kept.amount;
    FMoneyName = kept.moneyName;
    FMoneyCode = kept.moneyCode;
    m_baseline = kept.baseline;
    if (bgImage && bgImage->pixmap().cacheKey() != kept.picture.cacheKey())
        bgImage->setPixmap(kept.picture);
    if (kept.kind)
        kept.kind();
    setWindowTitle(kept.title);
    FLoading = loading;
}
