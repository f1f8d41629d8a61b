#pragma once
// Placing a form's entry controls from a template's layout cache, and reading a control's printable text.
//
// The control kinds, as the layout and the print loop treat them:
//   edit box   QLineEdit                    text
//   memo       QPlainTextEdit, QTextEdit    plain text
//   combo box  QComboBox                    current text
//   label      QLabel                       text
//   picture    QLabel showing a pixmap      "QPixmap" (pictures print nothing)
//   check box  QCheckBox                    "√" when ticked, else empty
//   date box   QDateEdit, QDateTimeEdit     the date as shown (read only; the cache never writes it)
// Anything else gives an empty value and a message.
#include <QSqlDatabase>
#include <QString>

class IniFile;
class QWidget;

class FormLayout {
public:
    // On the application's main connection.
    FormLayout();
    explicit FormLayout(const QSqlDatabase& db);

    // Places or hides every item of the bill kind on the form; nothing without a form or a cache.
    // A database failure shows "调入项目参数失败!" with the error.
    void setFormControlsPosition(const QString& kind, QWidget* form, const IniFile* cache);
    // The same for a form that holds a bill: a control takes the template's initial value only while it is
    // empty or still shows the previous template's initial value (previous: that template's cache, or none);
    // where the new template has no initial value the control keeps what it shows.
    void setFormControlsPositionKeeping(const QString& kind, QWidget* form, const IniFile* cache,
                                        const IniFile* previous);
    static bool takesInitialValue(const QString& shown, const QString& previousInitial);

    // Places one control (found by name, letter case ignored): shown at the cached box when the template
    // shows it, else hidden; then given the template's initial value when it has one.
    static void setFormCtlPositionFromIni(const QString& name, const IniFile* cache, QWidget* form);

    // The printable text of the control of that name in a panel (its own controls first, then its form's)
    // or a form. A control hidden on its form gives empty, whether or not its window is shown.
    static void getControlValue(QWidget* container, const QString& name, QString& value);
    static QString controlValue(QWidget* container, const QString& name);

private:
    void placeAll(const QString& kind, QWidget* form, const IniFile* cache, const IniFile* previous, bool keep);
    static void placeControl(QWidget* control, const QString& name, const IniFile* cache, QWidget* form,
                             const IniFile* previous = nullptr, bool keep = false);
    QSqlDatabase database() const;

    QSqlDatabase m_db;
    bool m_useMain = false;
};
