#pragma once
// "系统选项": the login and printer-dialog options as two tick boxes. No command opens it.
#include <QDialog>

class QCheckBox;
class QPushButton;

class TfrmConfig : public QDialog {
    Q_OBJECT
public:
    explicit TfrmConfig(QWidget* parent = nullptr);

    void FormShow();
    void btSaveClick();

    QCheckBox* ckNeedLogin = nullptr;
    QCheckBox* ckPopPrint = nullptr;
    QPushButton* btSave = nullptr;
    QPushButton* btClose = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
};
