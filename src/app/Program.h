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

// The exit status of a start-up that found the run folder or the main database unable to serve.
inline constexpr int kStartupFailed = 2;
// Checks the run folder and the main database (filling a missing database from the shipped copy); a problem
// is told through the prompt service, and a database another program holds locked may be tried again.
bool runFolderCanServe();
// Creates the main window and the forms of the start-up, up to the splash; returns the main window, or
// nothing when the run folder or the main database cannot serve.
Tfm_Main* startMainWindow();
// Runs the start-up and the message loop; returns the exit code.
int runProgram(QApplication& app);
