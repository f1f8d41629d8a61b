#pragma once
// The openers of the system-data forms for the main window's commands, and the start-up login.
#include <QString>

namespace SystemForms {

// The dictionary manager, modally, on a template id (below 1: all templates) at a dictionary name.
void openDictManager(int templateId, const QString& dictionaryName = QString());
// The currency and the province/city editors, created on first use and kept.
void openCurrencies();
void openRegions();
// A new operator list for each opening.
void openUserManage();
// The schema upgrade, modally, with the given program in its program box.
void openUpgrade(const QString& programFile);
// The options dialog; no command opens it.
void openConfig();

// The start-up login: the login dialog modally; the session's role is empty unless it succeeded.
void runLogin();
// Switching the login option from its current state; shows the refusal and returns false when not allowed.
bool mayToggleLogin(bool currentlyOn);

// Closes the kept editors (the main window's end).
void closeSecondaryForms();

} // namespace SystemForms
