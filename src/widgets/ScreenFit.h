#pragma once
// Every window opens inside the available screen, its title bar included: at most the screen's size and
// moved inside it. A window whose controls need more room than that shows them in a scroll area.
#include <QRect>

class QWidget;

namespace ScreenFit {

// What the window manager's title bar and frame take above a window's client area.
constexpr int kTitleBar = 30;
// What the frame may take at the sides and the bottom, until the window manager tells.
constexpr int kFrameSide = 6;
// By then the window manager has framed a window it was asked to show.
constexpr int kFramedMs = 250;

// The client rectangle of a window placed inside area: no larger than the area less the title bar, and
// moved (not shrunk) as little as it takes to lie inside with its title bar.
QRect fitInside(const QRect& client, const QRect& area, int titleBar = kTitleBar);

// Fits a top-level window to the available screen; contents that cannot shrink that far go into a
// scroll area first. Nothing for a widget that is no window, a pop-up or a tool tip.
void fitWindow(QWidget* window);

// The window a dialog belongs to: its parent's window, else the program's main window; null when none.
QWidget* ownerOf(const QWidget* window);
// Moves a dialog to the centre of the window it belongs to (of the screen when it belongs to no shown
// window), inside the screen with its title bar.
void centreOnOwner(QWidget* dialog);

// Fits every window of the application as it is shown or resized, and centres each dialog on its owner.
void install();

} // namespace ScreenFit
