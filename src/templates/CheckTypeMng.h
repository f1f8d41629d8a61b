#pragma once
// "票据模板管理": the templates listed by state, kind and key word; default, common, hide, enable, delete,
// clone, rename, the picture, the whole-print settings and the package import.
#include <QDialog>

#include <functional>

class DbGrid;
class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabBar;

class TfrmCheckTypeMng : public QDialog {
    Q_OBJECT
public:
    explicit TfrmCheckTypeMng(QWidget* parent = nullptr);
    ~TfrmCheckTypeMng() override;

    // Creates the form when missing, preselects the kind of the template and shows it modally.
    static void open(int checkTypeId);
    static TfrmCheckTypeMng* instance();

    // Opens the package form on its import page (true) or its export page (false), modally. Filled by the
    // package form; the import commands are off while it is empty.
    static std::function<void(bool importPage)> openPackages;

    int FCheckTypeID = 0;

    void FormShow();
    void refresh();
    void btALLClick();
    void btSearchClick();
    void btSetToDefaultClick();
    void btSet2CommonClick();
    void btNoCommonClick();
    void btHideClick();
    void btShowClick();
    void btDeleteClick();
    void nCloneTemplateClick();
    void N1Click();
    void nPropertyClick();
    void btImportTMPClick();
    void btExportTMPClick();
    void DBGrid1DblClick();
    void shopAddressClick();
    void kindChosen();
    // Copies the buttons' states to the pop-up menu, as it does when it opens.
    void updateMenu();

    // The list as shown: ids of the rows, top to bottom.
    QList<int> listedIds() const;
    int listedRows() const;

    DbGrid* DBGrid1 = nullptr;
    QTabBar* TabControl1 = nullptr;
    QComboBox* cbCheckTypeFirstName = nullptr;
    QLineEdit* edtKey = nullptr;
    QPushButton* btRefresh = nullptr;
    QPushButton* btALL = nullptr;
    QPushButton* btSearch = nullptr;
    QPushButton* btSetToDefault = nullptr;
    QPushButton* btSet2Common = nullptr;
    QPushButton* btNoCommon = nullptr;
    QPushButton* btHide = nullptr;
    QPushButton* btShow = nullptr;
    QPushButton* btDelete = nullptr;
    QPushButton* btImportTMP = nullptr;
    QPushButton* btExportTMP = nullptr;
    QPushButton* btClose = nullptr;
    QLabel* lbMore = nullptr;
    QLabel* lbShop = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* nDefault = nullptr;
    QAction* nCommon = nullptr;
    QAction* nNoCommon = nullptr;
    QAction* nHide = nullptr;
    QAction* nShowing = nullptr;
    QAction* nDelete = nullptr;
    QAction* nCloneTemplate = nullptr;
    QAction* N1 = nullptr;
    QAction* nProperty = nullptr;
    QAction* nImport = nullptr;
    QAction* nExport = nullptr;
    QAction* nRefresh = nullptr;

    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void setButtonCaptions();
    void setCommonFlags(bool common);
    void setVisibility(bool enabled);
    QList<int> selectedRows() const;
    int currentRow() const;
    QVariant rowValue(int row, const QString& field) const;

    QString m_connection;
};
