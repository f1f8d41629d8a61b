#pragma once
// Finding a form's controls by the names the templates give them. Template rows spell names in any letter
// case (ckControl upper-cases them), so every look-up ignores case; QObject::findChild would not.
#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>

class QAction;
class QMenu;
class QPushButton;

namespace FormControls {

// The first descendant of root (depth first, in creation order) whose object name equals name, letter case
// ignored; nothing for an empty name. Root itself is not a candidate.
QWidget* findControl(const QWidget* root, const QString& name);
// The same among root's direct children only.
QWidget* findOwnControl(const QWidget* root, const QString& name);

// The controls under root by name, for placing many at once: find(name) gives what findControl would,
// as long as no control is added or renamed meanwhile (a control deleted meanwhile gives nothing).
class ControlIndex {
public:
    explicit ControlIndex(const QWidget* root);
    QWidget* find(const QString& name) const;

private:
    QHash<QString, QPointer<QWidget>> m_byName;
};

// A form: a top-level window, or the widget an MDI sub-window shows.
bool isForm(const QWidget* widget);
// The form a widget lies on (itself when it is one); nothing when it lies on none.
QWidget* formOf(QWidget* widget);

// A push button with the object name the templates and commands find it by. It is never a dialog's
// auto-default: Enter in an editor must not press the first button of the form.
QPushButton* namedButton(QWidget* parent, const QString& name, const QString& caption,
                         const QString& hint = QString());
// A menu entry with the object name the commands find it by.
QAction* namedAction(QMenu* menu, const QString& name, const QString& caption);

// A link to a page of the vendor's site: shown only while the site address is set, checked again each
// time the link's window is shown. Call it once the link lies on its window.
void siteLink(QWidget* link);

} // namespace FormControls
