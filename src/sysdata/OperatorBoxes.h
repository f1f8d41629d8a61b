#pragma once
// The name and password boxes of the login, the password change and the operator list: one limit for all
// three (Operators::kNameBytes, kPasswordBytes), and a message when a typed or pasted text does not fit, so
// that nobody sets a name or password longer than the login's boxes take without being told.
class QComboBox;
class QLineEdit;

void limitNameBox(QLineEdit* edit);
void limitNameBox(QComboBox* box);
// Also masks the box with "*".
void limitPasswordBox(QLineEdit* edit);
