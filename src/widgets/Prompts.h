#pragma once
// The main window's message box and one-value prompt, over the prompt service.
#include <QString>
#include <QUrl>

// An information box owned by the application; with ask a Yes/No box. True only when asked and answered
// Yes. An empty caption shows nothing.
bool alert(const QString& text, const QString& caption, bool ask = false);

// An information box with OK, through the prompt service.
void inform(const QString& text, const QString& caption = QString());

// Opens a link or a folder with the desktop's program; where the desktop cannot, the user is told the
// address, to open it another way. Nothing for an empty address.
void browseLink(const QString& address);
void browseLink(const QUrl& url);

// Asks for one value with TfrmInputValue; type "INT"/"INTEGER", "FLOAT"/"REAL"/"DOUBLE" or text.
// The value is empty when the user cancels.
void giveMeAnValue(const QString& title, const QString& defaultValue, const QString& type, QString& value);
