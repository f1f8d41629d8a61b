#include "widgets/FormLayout.h"

#include "core/AppCore.h"
#include "core/IniFile.h"
#include "core/StoredRanges.h"
#include "core/TemplateRepository.h"
#include "platform/PromptService.h"
#include "platform/Services.h"
#include "widgets/FormControls.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <algorithm>

namespace {

// The layout cache's places are screen pixels over the picture: kept to what a picture holds, as every
// stored screen length is, so that a box's far edge cannot overflow.
constexpr int kFarthestPlace = StoredRanges::kPicturePixels;

void showMessage(const QString& text)
{
    prompts().messageBox(text, QString(), PromptIcon::None, QMessageBox::Ok, QMessageBox::Ok);
}

QString className(const QWidget* w)
{
    return QString::fromLatin1(w->metaObject()->className());
}

// Widgets that hold a value of their own; none of them is a container of controls.
bool isValueControl(const QWidget* w)
{
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w)
        || qobject_cast<const QTextEdit*>(w) || qobject_cast<const QComboBox*>(w) || qobject_cast<const QLabel*>(w)
        || qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QAbstractSpinBox*>(w);
}

QWidget* findForValue(QWidget* container, const QString& name)
{
    if (FormControls::isForm(container))
        return FormControls::findControl(container, name);
    if (isValueControl(container)) {
        showMessage(QStringLiteral("getControlValue不支持的容器类型:") + className(container));
        return nullptr;
    }
    // A panel: its own controls first, then every control of the form it lies on.
    if (QWidget* own = FormControls::findOwnControl(container, name))
        return own;
    return FormControls::findControl(FormControls::formOf(container->parentWidget()), name);
}

QString valueOf(QWidget* c)
{
    if (auto* e = qobject_cast<QLineEdit*>(c))
        return e->text();
    if (auto* m = qobject_cast<QPlainTextEdit*>(c))
        return m->toPlainText();
    if (auto* m = qobject_cast<QTextEdit*>(c))
        return m->toPlainText();
    if (auto* cb = qobject_cast<QComboBox*>(c))
        return cb->currentText();
    if (auto* l = qobject_cast<QLabel*>(c)) {
        if (l->text().isEmpty() && !l->pixmap().isNull())
            return QStringLiteral("QPixmap");
        return l->text();
    }
    if (auto* ck = qobject_cast<QCheckBox*>(c))
        return ck->isChecked() ? QStringLiteral("√") : QString();
    if (auto* d = qobject_cast<QDateTimeEdit*>(c))
        return d->text();
    showMessage(className(c) + QStringLiteral("：getControlValue不支持该控件类型！"));
    return QString();
}

// The template's initial value; kinds other than these keep theirs.
void applyInitialValue(QWidget* c, const QString& value)
{
    if (auto* e = qobject_cast<QLineEdit*>(c))
        e->setText(value);
    else if (auto* cb = qobject_cast<QComboBox*>(c)) {
        if (cb->isEditable())
            cb->setEditText(value);
        else
            cb->setCurrentText(value);
    } else if (auto* m = qobject_cast<QPlainTextEdit*>(c))
        m->setPlainText(value);
    else if (auto* m = qobject_cast<QTextEdit*>(c))
        m->setPlainText(value);
    else if (auto* l = qobject_cast<QLabel*>(c))
        l->setText(value);
    else if (auto* ck = qobject_cast<QCheckBox*>(c))
        ck->setChecked(true); // any initial value ticks a check box
}

// The text a control shows, for the initial-value rule of a switch: a label's own text, a picture or not.
QString shownText(QWidget* c)
{
    if (auto* l = qobject_cast<QLabel*>(c))
        return l->text();
    return valueOf(c);
}

} // namespace

bool FormLayout::takesInitialValue(const QString& shown, const QString& previousInitial)
{
    return shown.isEmpty() || (!previousInitial.isEmpty() && shown == previousInitial);
}

FormLayout::FormLayout() : m_useMain(true) {}

FormLayout::FormLayout(const QSqlDatabase& db) : m_db(db) {}

QSqlDatabase FormLayout::database() const
{
    return m_useMain ? AppCore::instance().database() : m_db;
}

void FormLayout::setFormControlsPosition(const QString& kind, QWidget* form, const IniFile* cache)
{
    placeAll(kind, form, cache, nullptr, false);
}

void FormLayout::setFormControlsPositionKeeping(const QString& kind, QWidget* form, const IniFile* cache,
                                               const IniFile* previous)
{
    placeAll(kind, form, cache, previous, true);
}

void FormLayout::placeAll(const QString& kind, QWidget* form, const IniFile* cache, const IniFile* previous, bool keep)
{
    if (!form || !cache)
        return;
    QList<DictItem> items;
    try {
        items = TemplateRepository(database(), QString()).dictItems(kind);
    } catch (const DbError& e) {
        showMessage(QStringLiteral("调入项目参数失败!") + e.message());
        return;
    }
    // A template names a hundred items or more; one walk of the form finds them all.
    const FormControls::ControlIndex controls(form);
    for (const DictItem& item : items)
        placeControl(controls.find(item.ctlName), item.ctlName, cache, form, previous, keep);
}

void FormLayout::setFormCtlPositionFromIni(const QString& name, const IniFile* cache, QWidget* form)
{
    placeControl(FormControls::findControl(form, name), name, cache, form);
}

void FormLayout::placeControl(QWidget* c, const QString& name, const IniFile* cache, QWidget* form,
                              const IniFile* previous, bool keep)
{
    if (!c || !cache)
        return;
    // Kept to what a widget can hold, so that the box's right and bottom edges stay integers.
    const auto place = [&](const char* section, const char* suffix, int fallback, int least) {
        const int v = cache->readInteger(QString::fromLatin1(section), name + QString::fromLatin1(suffix), fallback);
        return std::clamp(v, least, kFarthestPlace);
    };
    const int x = place("viewx", ".x", 30, -kFarthestPlace);
    const int y = place("viewy", ".y", 25, -kFarthestPlace);
    const int w = place("vieww", ".w", 45, 0);
    const int h = place("viewh", ".h", 18, 0);
    const int v = cache->readInteger(QStringLiteral("viewv"), name + QStringLiteral(".v"), 0);
    const QString dv = cache->readString(QStringLiteral("viewdv"), name + QStringLiteral(".dv"));
    if (v != 0) {
        c->setGeometry(x, y, w, h);
        c->show();
    } else {
        c->hide();
    }
    form->update();
    if (!keep) {
        if (!dv.isEmpty())
            applyInitialValue(c, dv);
        return;
    }
    // A bill already on the form keeps what it holds; only what is empty or still shows the former
    // template's initial value follows the new template. A template without an initial value for the box
    // leaves it alone, as it does when a form is created.
    if (dv.isEmpty())
        return;
    const QString before = previous ? previous->readString(QStringLiteral("viewdv"), name + QStringLiteral(".dv")) : QString();
    if (auto* ck = qobject_cast<QCheckBox*>(c)) {
        ck->setChecked(true);
        return;
    }
    if (!isValueControl(c) || qobject_cast<QAbstractButton*>(c) || qobject_cast<QAbstractSpinBox*>(c))
        return;
    if (takesInitialValue(shownText(c), before))
        applyInitialValue(c, dv);
}

void FormLayout::getControlValue(QWidget* container, const QString& name, QString& value)
{
    value.clear();
    if (name.isEmpty() || !container)
        return;
    try {
        QWidget* c = findForValue(container, name);
        if (c && !c->isHidden())
            value = valueOf(c);
    } catch (const std::exception&) {
        value.clear();
        AppCore::instance().DebugOutN(QStringLiteral("getControlValue"), name + QStringLiteral("=nil  not found."));
    }
}

QString FormLayout::controlValue(QWidget* container, const QString& name)
{
    QString value;
    getControlValue(container, name, value);
    return value;
}
