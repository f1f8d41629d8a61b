#pragma once
// "用户及权限管理": the operators of UserTable with their role and remark, and "更改系统登录密码", the password
// change opened from it. While the login option is on, changing the list needs role 管理员 and at least one
// 管理员 is kept.
#include <QDialog>

class DbGrid;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSqlTableModel;

class TfrmModifyPassword : public QDialog {
    Q_OBJECT
public:
    explicit TfrmModifyPassword(QWidget* parent = nullptr);

    // Created on first use and kept.
    static TfrmModifyPassword* create();
    static void freeForm();

    void btModifyClick();

    QComboBox* cbUserName = nullptr;
    QLineEdit* edtOldPwd = nullptr;
    QLineEdit* lePassword1 = nullptr;
    QLineEdit* lePassword2 = nullptr;
    QPushButton* btModify = nullptr;
    QPushButton* btClose = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
};

class TfrmUserManage : public QDialog {
    Q_OBJECT
public:
    explicit TfrmUserManage(QWidget* parent = nullptr);
    ~TfrmUserManage() override;

    void openList();
    void btAddClick();
    void btDeleteClick();
    void btEditClick();
    void btResetClick();
    void btPostClick();
    void btModifyPasswordClick();

    // The ID of the current row, 0 when there is none.
    int currentID() const;
    bool editing() const { return m_mode != Mode::Browse; }

    DbGrid* DBGrid1 = nullptr;
    QLineEdit* dbName = nullptr;
    QLineEdit* dbPasswd = nullptr;
    QComboBox* DBComboBox1 = nullptr;
    QPlainTextEdit* DBMemo1 = nullptr;
    QPushButton* btAdd = nullptr;
    QPushButton* btDelete = nullptr;
    QPushButton* btEdit = nullptr;
    QPushButton* btClose = nullptr;
    QPushButton* btReset = nullptr;
    QPushButton* btPost = nullptr;
    QPushButton* btModifyPassword = nullptr;

private:
    enum class Mode { Browse, Adding, Editing };
    // Shows the refusal and returns false when the current operator may not do this.
    bool allowed(int action);
    void showCurrent();
    void setMode(Mode mode);
    QList<int> selectedIds();
    void selectId(int id);

    QSqlTableModel* m_model = nullptr;
    Mode m_mode = Mode::Browse;
};
