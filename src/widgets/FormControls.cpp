/*
 * Looks up child widgets by object name, finds the form around a widget, and builds named buttons,
 * menu entries and site links. A single look-up walks the widget tree through search, while
 * ControlIndex walks it once through index and answers later look-ups from a hash. Both walks
 * visit widgets in the same order, so duplicate names resolve alike.
 */
#include "widgets/FormControls.h"

#include "core/WebLinks.h"

#include <QAction>
#include <QEvent>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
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
        // A child's whole subtree is searched before its next sibling: with children A (holding x)
        // and x, the deep search returns the x inside A, the shallow one the second child.
        if (deep) {
            if (QWidget* found = search(w, name, true))
                return found;
        }
    }
    return nullptr;
}

static void index(const QObject* parent, QHash<QString, QPointer<QWidget>>& byName)
{
    for (QObject* child : parent->children()) {
        if (!child->isWidgetType())
            continue;
        auto* w = static_cast<QWidget*>(child);
        // The first in search order wins, as in findControl.
        if (const QString name = w->objectName().toCaseFolded(); !name.isEmpty() && !byName.contains(name))
            byName.insert(name, w);
        index(w, byName);
    }
}

ControlIndex::ControlIndex(const QWidget* root)
{
    if (root)
        index(root, m_byName);
}

QWidget* ControlIndex::find(const QString& name) const
{
    return name.isEmpty() ? nullptr : m_byName.value(name.toCaseFolded()).data();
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
    // A form inside an MDI sub-window is no window itself, so its parent's type tells.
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

QPushButton* namedButton(QWidget* parent, const QString& name, const QString& caption, const QString& hint)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    if (!hint.isEmpty())
        b->setToolTip(hint);
    return b;
}

QAction* namedAction(QMenu* menu, const QString& name, const QString& caption)
{
    QAction* a = menu->addAction(caption);
    a->setObjectName(name);
    return a;
}

namespace {
class SiteLinkWatch : public QObject {
public:
    // The link owns the watch, so both go together. The filter stays on the window given here, so
    // a link moved to another window later is not followed there.
    SiteLinkWatch(QWidget* link, QObject* window) : QObject(link), m_link(link) { window->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            update();
        return false;
    }
    void update() { m_link->setVisible(!WebLinks::siteAddress().isEmpty()); }

private:
    QWidget* m_link;
};
} // namespace

void siteLink(QWidget* link)
{
    auto* watch = new SiteLinkWatch(link, link->window());
    // The window may be showing already, and then no Show event would come to set the first state.
    watch->update();
}

} // namespace FormControls
