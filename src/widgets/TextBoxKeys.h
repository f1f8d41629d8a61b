#pragma once
// Which keys a focused entry box keeps for itself when the program also binds them.
class QWidget;

// True when Ctrl+A selects the text of the focused control: a line edit, an editable combo box or a multi-line
// box that holds text. A spin box (the date), an empty box and every other control leave the key to the
// program's command.
bool selectAllStaysInBox(const QWidget* focus);
