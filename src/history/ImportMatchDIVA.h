#pragma once
// The acceptance-draft import: a spreadsheet's column titles matched to the batch list's fields, then one
// MultiPrintDIVA row per sheet row.
#include <QDialog>
#include <QList>
#include <QPointer>

#include <memory>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class SheetReader;

class TfrmImportMatchDIVA : public QDialog {
    Q_OBJECT
public:
    TfrmImportMatchDIVA();
    ~TfrmImportMatchDIVA() override;

    void btBrowseClick();
    void ed_fileChange();
    void autoMatchProperty();
    void btReadyMatchClick();
    void btStartClick();
    void btLogClick();
    void Label25Click();

    // The pick list of a field, by the field's MultiPrintDIVA column.
    QComboBox* fieldList(const QString& column) const;
    const QList<int>& fieldSlots() const { return m_slots; }

    QLineEdit* ed_file = nullptr;
    QPushButton *btBrowse = nullptr, *btStart = nullptr, *btLog = nullptr, *btHidden = nullptr, *btAutoMarch = nullptr,
                *btReadyMatch = nullptr;
    QLabel *lblResult = nullptr, *Label25 = nullptr;
    QProgressBar* progress = nullptr;
    QList<QComboBox*> lists;

private:
    bool openSheet();

    std::unique_ptr<SheetReader> m_sheet;
    QList<int> m_slots;
};

extern QPointer<TfrmImportMatchDIVA> frmImportMatchDIVA;
