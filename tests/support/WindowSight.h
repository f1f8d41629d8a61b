#pragma once
// What a user sees of a window on the screen it opens on: its frame inside the available area, no scroll bar
// of a scroll area that holds its controls, and every button whole, inside the window and uncovered. Under
// scripts/with-xwindow (SLIPWRIGHT_XWINDOW=1) the frame is the one the window manager drew; elsewhere the
// client area with room for a title bar above it.
#include <QRect>
#include <QSize>
#include <QStringList>

class QWidget;

namespace windowsight {

bool realScreen();
// Whether a test made for a screen of that size runs here: on a real screen only when it is that size.
bool screenCanBe(const QSize& size);
// On a real screen, windows fit the X server's screen and panel, not the size the run folder pretends.
void useTheRealScreen();

// Lets the window manager map, frame and place what was just shown.
void settle();

// The frame as the X server holds it now; null until the window manager has framed the window.
QRect xFrame(QWidget* window);
// The frame the window stands in once placed and still, within the hang guard; null when never framed.
QRect placedFrame(QWidget* window);

// Every fault a user would see, one line each; empty when the window reads whole.
QStringList problems(QWidget* window);

// With SLIPWRIGHT_SHOTS naming a folder, the screen as it stands into name.png there, to look at.
void shoot(const QString& name);

} // namespace windowsight
