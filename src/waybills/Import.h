#pragma once
// The import of senders and receivers from a spreadsheet into the address book or the waybill batch list:
// the sheet's column titles assigned to the import items (automatically, then by the user), then one row per
// sheet row through ContactImport.
#include "waybills/ContactImport.h"

#include <QDialog>
#include <QList>
#include <QPointer>

#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class SheetReader;

class TfrmImport : public QDialog {
    Q_OBJECT
public:
    using Target = ContactImport::Target;
    using Item = ContactImport::Item;

    explicit TfrmImport(Target target);
    ~TfrmImport() override;

    // The openers: the form shown modally in one mode, the mode fixed; it frees itself when closed.
    static void openForAddressBook();
    static void openForBatchList();

    Target target() const { return m_target; }
    void setTarget(Target target);

    void btBrowseClick();
    // Reads the file of the file box: sheets, titles, automatic assignment.
    void ed_fileChange();
    void cboWorkSheetsChange();
    void autoNewMatchProperty();
    void btReadyMatchClick();
    void btStartClick();
    void btLogClick();
    void btColumnCfgClick();
    void ckTypeClick();
    void ckJudgeRepeatedClick();
    void formatHintClick();

    // The mapping box of an item in the current mode; nothing for an item without one.
    QComboBox* itemBox(Item item) const;
    // The column of every item (ContactImport::Item order), 0 for none.
    const QList<int>& columns() const { return m_columns; }
    bool importing() const { return m_importing; }

    QGroupBox *gbScene = nullptr, *gbBook = nullptr, *gbBatch = nullptr, *gbRepeat = nullptr;
    QRadioButton *rbAddressBook = nullptr, *rbBatchList = nullptr;
    QLineEdit* ed_file = nullptr;
    QComboBox* cboWorkSheets = nullptr;
    QComboBox *cbGroup = nullptr, *cbListName = nullptr, *cbACCType = nullptr;
    QCheckBox *ckType = nullptr, *ckOrderIDOn = nullptr, *ckMemeberIDOn = nullptr, *cfgWPSFirst = nullptr;
    QCheckBox *ckName = nullptr, *ckContactor = nullptr, *ckPhone = nullptr, *ckJudgeRepeated = nullptr,
              *ckAlert = nullptr, *ckReadLog = nullptr;
    QPushButton *btBrowse = nullptr, *btColumnCfg = nullptr, *btStart = nullptr, *btStopIt = nullptr,
                *btLog = nullptr, *btHidden = nullptr, *btAutoMarch = nullptr, *btReadyMatch = nullptr;
    QLabel *lblStatus = nullptr, *lblFormat = nullptr;
    QProgressBar* progress = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    static void open(Target target);
    bool readSheet(int index);
    void readTitles();
    void closeSheet();
    void openFailed(const QString& why);
    void writeSetting(const QString& name, const QString& value);
    // Ends a run that did not end as planned: the start button back, the stop button off.
    void endWithoutImport();
    // The address book and the batch list show the rows imported.
    void refreshLists();

    Target m_target;
    std::unique_ptr<SheetReader> m_sheet;
    QStringList m_titles;
    QList<int> m_columns;
    QList<QComboBox*> m_boxes;   // by Item; the group's box is the batch one in m_batchGroup
    bool m_stop = false;
    bool m_importing = false;
};

extern QPointer<TfrmImport> frmImport;
