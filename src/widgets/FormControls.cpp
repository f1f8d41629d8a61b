#include "widgets/FormControls.h"

#include <QMdiSubWindow>
#include <QWidget>

namespace FormControls {

static QWidget* search(const QObject* parent, const QString& name, bool deep)
{
    for (QObject* child : parent->children()) {
        if (!child->isWidgetType())
            continue;
        auto* w = static_cast<QWidget*>(child);
        if (w->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return w;
        if (deep) {
            if (QWidget* found = search(w, name, true))
                return found;
        }
    }
    return nullptr;
}

QWidget* findControl(const QWidget* root, const QString& name)
{
    if (!root || name.isEmpty())
        return nullptr;
    return search(root, name, true);
}

QWidget* findOwnControl(const QWidget* root, const QString& name)
{
    if (!root || name.isEmpty())
        return nullptr;
    return search(root, name, false);
}

bool isForm(const QWidget* widget)
{
    if (!widget)
        return false;
    return widget->isWindow() || qobject_cast<const QMdiSubWindow*>(widget->parentWidget()) != nullptr;
}

QWidget* formOf(QWidget* widget)
{
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        if (isForm(w))
            return w;
    }
    return nullptr;
}

} // namespace FormControls
