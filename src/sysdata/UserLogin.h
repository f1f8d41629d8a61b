#pragma once
// "操作员切换及登录": the operator login the start-up shows while the option "进入系统需验证" is on.
// Sets the session's user and role on success; frees itself when closed.
#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

class TfrmUserLogin : public QDialog {
    Q_OBJECT
public:
    explicit TfrmUserLogin(QWidget* parent = nullptr);

    void FormShow();
    void btLoginClick();

    QComboBox* cbUserName = nullptr;
    QLineEdit* edtPasswd = nullptr;
    QPushButton* btLogin = nullptr;
    QPushButton* btCancel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
};
