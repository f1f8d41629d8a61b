#pragma once
// The one-value prompt: a label, an editable combo box and OK/Cancel. Integer and decimal types refuse
// other keys and say so under the box.
#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

class TfrmInputValue : public QDialog {
    Q_OBJECT
public:
    enum class Kind { Text, Integer, Decimal };

    explicit TfrmInputValue(QWidget* parent = nullptr);

    void setPrompt(const QString& title, const QString& defaultValue, const QString& type);
    static Kind kindOf(const QString& type);
    Kind kind() const { return m_kind; }
    QString value() const;

    void btOKClick();
    void btCancelClick();

    QComboBox* edtValue = nullptr;
    QLabel* lbTitle = nullptr;
    QLabel* lbNote = nullptr;
    QPushButton* btOK = nullptr;
    QPushButton* btCancel = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // True when the typed text may go into the box; otherwise the note tells why.
    bool acceptTyped(const QString& text);

    Kind m_kind = Kind::Text;
};
