#pragma once
// The editor of the column-title aliases of the contact import (MatchColumn rows of "收件信息导入"). Typing the
// maintainer code into the order box shows the buttons that add and delete rows and unlocks the item name.
#include <QDialog>
#include <QPointer>

class DbGrid;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TfrmImportColumnCfg : public QDialog {
    Q_OBJECT
public:
    TfrmImportColumnCfg();
    ~TfrmImportColumnCfg() override;

    // Shows the editor modally; it frees itself when closed.
    static void showModal();

    void loadList(int selectId = -1);
    void btSubmitClick();
    void btResetClick();
    void btAddClick();
    void btDeleteClick();
    // The current row's ID, -1 when the list is empty.
    int currentId() const;

    DbGrid* grid = nullptr;
    QComboBox* cbScene = nullptr;
    QLineEdit *edShowOrd = nullptr, *edItemName = nullptr, *edSourceName = nullptr;
    QPushButton *btSubmit = nullptr, *btReset = nullptr, *btAdd = nullptr, *btDelete = nullptr, *btClose = nullptr;

private:
    void showCurrentRow();
    void showOrdChanged(const QString& text);

    QMetaObject::Connection m_rowChanged;
};

extern QPointer<TfrmImportColumnCfg> frmImportColumnCfg;
