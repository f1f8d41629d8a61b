#pragma once
// The address book "单位及客户资料管理": a group tree, keyword and one-column searches, a multi-select grid
// and the commands that maintain the parties. It serves as a list (a double-click edits) and as a picker
// (a double-click returns the row and closes the window).
#include "core/DAOPerson.h"

#include <QDialog>

#include <memory>

class DbGrid;
class GridRowClicks;
class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QStatusBar;
class QTabBar;
class QTreeWidget;
class QTreeWidgetItem;

class Tfm_PersonManage : public QDialog {
    Q_OBJECT
public:
    explicit Tfm_PersonManage(QWidget* parent = nullptr);
    ~Tfm_PersonManage() override;

    // The one address-book window, created when missing; instance() only looks.
    static Tfm_PersonManage* create();
    static Tfm_PersonManage* instance();

    // Select mode: a bill form waits for SelectedPerson, the row last double-clicked.
    bool SelectMode = false;
    std::unique_ptr<TPerson> SelectedPerson;

    // What the openers run before showing the window modally.
    void FormShow();

    void btQurClick();
    void btAdvQurClick();
    void btSelAllClick();
    void btShowAdvClick();
    void btImprtClick();
    void btExportClick();
    void btCloseClick();
    void btInsertClick();
    void btEditClick();
    void btDeleteClick();
    void btDeleteListClick();
    void btClearAllClick();
    void btRefreshClick();
    void btSetDefaultClick();
    void btFirstClick();
    void btLastClick();
    void Label5Click();
    void Label2Click();
    void TreeView1Click();
    void rebuildTree();
    void DBGrid1DblClick();
    // A click on a column title: sort by it, the other way round.
    void DBGrid1TitleClick(int column);
    // The left button released on a row, with the keys held.
    void DBGrid1MouseUp(int row, Qt::KeyboardModifiers modifiers);

    // Filter and sort state.
    QString groupFilter() const { return m_group; }
    QString sortColumn() const { return m_sortColumn; }
    QString sortDirection() const { return m_sortDirection; }
    int listedRows() const;
    int selectedRows() const;
    // The ID of the current row, 0 when there is none.
    int currentID() const;
    QLabel* statusPanel(int i) const;

    QLabel* lbTitle = nullptr;
    QTreeWidget* TreeView1 = nullptr;
    QTabBar* TabControl1 = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* KeyEdit = nullptr;
    QPushButton* btQur = nullptr;
    QPushButton* btShowAdv = nullptr;
    QPushButton* btSelAll = nullptr;
    QFrame* panelAdv = nullptr;
    QComboBox* Column1 = nullptr;
    QComboBox* EqualOrContain1 = nullptr;
    QLineEdit* key1 = nullptr;
    QPushButton* btAdvQur = nullptr;
    QLineEdit* edtZHType = nullptr;
    DbGrid* DBGrid1 = nullptr;
    QFrame* panelButtons = nullptr;
    QPushButton* btFirst = nullptr;
    QPushButton* btLast = nullptr;
    QPushButton* btInsert = nullptr;
    QPushButton* btEdit = nullptr;
    QPushButton* btDelete = nullptr;
    QPushButton* btRefresh = nullptr;
    QPushButton* btSetDefault = nullptr;
    QPushButton* btDeleteList = nullptr;
    QLabel* Label5 = nullptr;
    QPushButton* btClearAll = nullptr;
    QPushButton* btImprt = nullptr;
    QPushButton* btExport = nullptr;
    QPushButton* btClose = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QMenu* PopupMenu1 = nullptr; // the grid's
    QMenu* PopupMenu2 = nullptr; // the tree's
    QAction* miSelect = nullptr;
    QAction* miInsert = nullptr;
    QAction* miEdit = nullptr;
    QAction* miDelete = nullptr;
    QAction* miRefresh = nullptr;
    QAction* miSetDefault = nullptr;
    QAction* miSaveWidths = nullptr;
    QAction* miColumns = nullptr;
    QAction* miExpandAll = nullptr;
    QAction* miCollapseAll = nullptr;
    QAction* miTreeRefresh = nullptr;
    QAction* miGroupHelp = nullptr;

    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    enum class SearchFrom { Button, Advanced, Other };
    void FormCreate();
    void runSearch(SearchFrom from);
    bool openList(const QString& sql, const QVariantList& values);
    void setAdvancedShown(bool shown);
    void showSelectionCount();
    void showTotalCount();
    void showListedInTitle();
    void updateMenus();
    void fillColumnList();
    QTreeWidgetItem* rootNamed(const QString& text) const;
    int currentRow() const;

    QList<QTreeWidgetItem*> m_roots;
    QLabel* m_panels[3] = {};
    QString m_group;
    QString m_sortColumn;
    QString m_sortDirection;
    GridRowClicks* m_clicks = nullptr;
    void rowClicked(int row);
    bool m_lastAdvanced = false;
};
