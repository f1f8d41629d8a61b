#pragma once
// A number editor of design mode. It keeps the value its item's row was loaded with and writes that back
// until the user edits it; an edited text is clamped to the editor's range, and a text that is no number
// saves nothing. With the key filter on, only digits, backspace and "." are typed; any other key acts as Enter.
#include "core/DesignValues.h"

#include <QLineEdit>
#include <QVariant>

#include <optional>

class DesignNumberEdit : public QLineEdit {
    Q_OBJECT
public:
    DesignNumberEdit(const QString& name, DesignValues::Range range, bool keyFilter, QWidget* parent = nullptr);

    // Shows a loaded value; the editor is untouched again.
    void load(const QVariant& value);
    void load(const QVariant& value, const QString& shown);
    // Sets a value the form worked out (a move, a size, a nudge): it is saved as such, outside the range too.
    void setNumber(double value);
    // The value a save writes; nothing when the edited text is no number.
    std::optional<QVariant> saveValue() const;
    // The value as a whole number for moving and sizing: the typed number, else the loaded one.
    std::optional<int> number() const;
    bool edited() const { return m_edited; }
    DesignValues::Range range() const { return m_range; }

signals:
    // The editor lost the focus.
    void left();
    // Enter, or a key the filter turned into Enter.
    void enterPressed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    DesignValues::Range m_range;
    bool m_keyFilter;
    QVariant m_loaded;
    bool m_edited = false;
};
