#pragma once
// The main window's commands and its multiple-document frame, as the forms of the lower libraries reach them:
// the main window serves them while it exists; without one, commands run nothing.
#include <QString>

#include <functional>

class QMdiArea;

namespace MainCommands {

struct Host {
    // Runs the command of a menu or toolbar item by its name, with the item's tag set for the run.
    std::function<void(const QString& name, int tag)> run;
    std::function<QMdiArea*()> mdiArea;
    // Switches the automatic pop-up of the new-bill menu on the frame's background on or off.
    std::function<void(bool on)> backgroundMenu;
};

void setHost(Host host);
void clearHost();

// Runs a command; a tag other than 0 stands in the item's tag while it runs and is set back to 0 afterwards.
void run(const QString& name, int tag = 0);
// The frame bill forms are shown in; nothing without a main window.
QMdiArea* mdiArea();
// A bill form switches the background menu off while it shows and on again when it closes.
void setBackgroundMenu(bool on);

} // namespace MainCommands
