#pragma once
// The program body: start-up in its order, then the message loop.
class QApplication;

// Applies the settings every start needs before a window exists (attributes, translation, fonts).
void prepareApplication(QApplication& app);
// Runs the start-up and the message loop; returns the exit code.
int runProgram(QApplication& app);
