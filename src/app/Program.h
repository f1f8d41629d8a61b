#pragma once
// The program body: start-up in its order, then the message loop.
class QApplication;

// Applies the settings every start needs before a window exists (attributes, translation, fonts).
void prepareApplication(QApplication& app);
class Tfm_Main;

#include <functional>

// Forms that other parts of the program bring into the start-up; each runs when set.
struct StartupForms {
    // The operator login; runs before any form can be used when the login option is on.
    std::function<void(Tfm_Main&)> login;
    // The first child window.
    std::function<void(Tfm_Main&)> firstBillForm;
};
StartupForms& startupForms();

// Creates the main window and the forms of the start-up, up to the splash; returns the main window.
Tfm_Main* startMainWindow();
// Runs the start-up and the message loop; returns the exit code.
int runProgram(QApplication& app);
