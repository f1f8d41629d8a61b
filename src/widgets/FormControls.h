#pragma once
// Finding a form's controls by the names the templates give them. Template rows spell names in any letter
// case (ckControl upper-cases them), so every look-up ignores case; QObject::findChild would not.
#include <QString>

class QWidget;

namespace FormControls {

// The first descendant of root (depth first, in creation order) whose object name equals name, letter case
// ignored; nothing for an empty name. Root itself is not a candidate.
QWidget* findControl(const QWidget* root, const QString& name);
// The same among root's direct children only.
QWidget* findOwnControl(const QWidget* root, const QString& name);

// A form: a top-level window, or the widget an MDI sub-window shows.
bool isForm(const QWidget* widget);
// The form a widget lies on (itself when it is one); nothing when it lies on none.
QWidget* formOf(QWidget* widget);

} // namespace FormControls
