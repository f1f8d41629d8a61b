#pragma once
// A form's size kept in Config.ini under its upper-cased name; a maximised, minimised or full-screen form
// is left alone.
class QWidget;

void FormFaceSave(QWidget* form);
void FormFaceLoad(QWidget* form);
