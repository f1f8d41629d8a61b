#pragma once
// The column chooser of a grid: shown and hidden field names side by side, moved between the lists,
// applied to the grid and kept in Config.ini.
#include <QDialog>
#include <QPointer>

class DbGrid;
class QListWidget;
class QPushButton;

class TfrmGridConfig : public QDialog {
    Q_OBJECT
public:
    TfrmGridConfig(DbGrid* grid, const QString& section, QWidget* parent = nullptr);

    // Fills both lists from the grid and restores the form's size.
    void FormShow();
    void btHideClick();
    void btShowClick();
    void btApplyClick();
    void btCloseClick();

    QListWidget* lbShown = nullptr;
    QListWidget* lbHidden = nullptr;
    QPushButton* btHide = nullptr;
    QPushButton* btShow = nullptr;
    QPushButton* btApply = nullptr;
    QPushButton* btClose = nullptr;

    void done(int result) override;

private:
    static void moveSelected(QListWidget* from, QListWidget* to);

    QPointer<DbGrid> m_grid;
    QString m_section;
};
