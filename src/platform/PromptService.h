#pragma once
// Every message box, question, value prompt, file dialog and modal form goes through here,
// so tests can read what the user would see and answer it from a script.
#include <QMessageBox>
#include <QString>
#include <QStringList>

#include <optional>

class QDialog;
class QPrinter;

enum class PromptIcon { None, Information, Warning, Critical, Question };

struct PromptRecord {
    QString kind;     // "message", "ask", "value", "open", "save", "dir", "modal", "printer"
    QString caption;
    QString text;
    QMessageBox::StandardButtons buttons;
};

class PromptService {
public:
    virtual ~PromptService() = default;

    // A message box; returns the button pressed.
    virtual QMessageBox::StandardButton messageBox(const QString& text, const QString& caption, PromptIcon icon,
                                                   QMessageBox::StandardButtons buttons,
                                                   QMessageBox::StandardButton defaultButton) = 0;
    // A one-line value prompt; nothing when cancelled.
    virtual std::optional<QString> askValue(const QString& caption, const QString& label, const QString& initial) = 0;
    virtual QString openFileName(const QString& caption, const QString& dir, const QString& filter) = 0;
    virtual QString saveFileName(const QString& caption, const QString& dir, const QString& filter) = 0;
    virtual QString existingDirectory(const QString& caption, const QString& dir) = 0;
    // Shows a secondary form modally; returns its result code.
    virtual int execModal(QDialog* dialog) = 0;
    // The printer set-up dialog; true on OK.
    virtual bool printerSetup(QPrinter* printer) = 0;

    // Conveniences over messageBox.
    void inform(const QString& text, const QString& caption = QString(), PromptIcon icon = PromptIcon::Information);
    bool askYesNo(const QString& text, const QString& caption, PromptIcon icon = PromptIcon::Question,
                  QMessageBox::StandardButton defaultButton = QMessageBox::Yes);
    // A question with 是 / 否 / 取消 that Esc and the window's close answer with 取消, so leaving the
    // question never takes a step the user did not choose.
    QMessageBox::StandardButton askYesNoCancel(const QString& text, const QString& caption,
                                               PromptIcon icon = PromptIcon::Question,
                                               QMessageBox::StandardButton defaultButton = QMessageBox::Yes);
};

// The program's title, the caption of a box given none ("棠鹭票据打印" until set otherwise). Kept apart from
// Qt's application display name, which Qt appends to every window title.
void setApplicationTitle(const QString& title);
QString applicationTitle();

// The real dialogs.
class QtPromptService : public PromptService {
public:
    QMessageBox::StandardButton messageBox(const QString& text, const QString& caption, PromptIcon icon,
                                           QMessageBox::StandardButtons buttons,
                                           QMessageBox::StandardButton defaultButton) override;
    std::optional<QString> askValue(const QString& caption, const QString& label, const QString& initial) override;
    QString openFileName(const QString& caption, const QString& dir, const QString& filter) override;
    QString saveFileName(const QString& caption, const QString& dir, const QString& filter) override;
    QString existingDirectory(const QString& caption, const QString& dir) override;
    int execModal(QDialog* dialog) override;
    bool printerSetup(QPrinter* printer) override;
};
