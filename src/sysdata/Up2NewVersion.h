#pragma once
// "棠鹭软件升级包": upgrades the database of an older release in place (see SchemaUpgrade), after an optional
// check of the old program's folder. Frees itself when closed.
#include <QDialog>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTimer;

class TfrmUp2NewVersion : public QDialog {
    Q_OBJECT
public:
    explicit TfrmUp2NewVersion(QWidget* parent = nullptr);

    // The program whose folder the environment test checks.
    void setProgramFile(const QString& file);

    void btBrowseClick();
    void btEnvTestClick();
    void btStartUpdateClick();

    QComboBox* cbAppFile = nullptr;
    QPushButton* btBrowse = nullptr;
    QPushButton* btEnvTest = nullptr;
    QPushButton* btStartUpdate = nullptr;
    QPushButton* BitBtn4 = nullptr;
    QPlainTextEdit* memoNotes = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QLabel* lbMessage = nullptr;
    QTimer* focusTimer = nullptr;

private:
    void showProgress(int position, int maximum, const QString& step);
};
