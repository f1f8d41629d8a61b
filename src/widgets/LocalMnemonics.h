#pragma once
// A button's Alt letter inside a claimed area (a bill form) wins over the main window's menu titles that carry
// the same letter, while the focus is inside the area. Elsewhere, and for letters no button of the area
// carries, the keys work as Qt has them.
class QAbstractButton;
class QWidget;

namespace LocalMnemonics {

void claim(QWidget* area);
// The one shown, enabled button of the area around the focus whose Alt letter the key is; nothing when no
// area holds the focus or when two buttons of the area carry the letter.
QAbstractButton* buttonFor(QWidget* focus, int key);

} // namespace LocalMnemonics
