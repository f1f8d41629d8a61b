#pragma once
// "导入、导出票据格式": templates imported from a package file (.bpk) and exported into a new one. The
// export page shows only a notice until its hidden gesture.
#include <QDialog>

#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTabWidget;
class QWidget;
class TemplatePackage;

class TfrmBillImportExport : public QDialog {
    Q_OBJECT
public:
    enum class Pages { Both, ImportOnly, ExportOnly };

    explicit TfrmBillImportExport(QWidget* parent = nullptr);
    ~TfrmBillImportExport() override;

    // Creates the form when missing and shows it modally with those pages.
    static void open(Pages pages);
    static TfrmBillImportExport* instance();

    void setPages(Pages pages);
    void FormShow();

    // The import page.
    void btImpBrowseClick();
    // Lists a package file as a chosen path would.
    void openPackage(const QString& path);
    void loadPackageChecks();
    void btImpAddClick();
    void btImpAddAllClick();
    void btImpClearClick();
    void btImportClick();
    void lbDownloadClick();
    // The picture of a package template in the viewer, without waiting for it.
    void showPackagePicture(const QString& fullName);

    // The export page.
    void exportPageShow();
    void loadExistsChecks();
    void lbNoticeClick();
    void btExpAddClick();
    void btExpAddAllClick();
    void btExpClearClick();
    void btExpBrowseClick();
    void btExportClick();
    void showLocalPicture(const QString& fullName);

    QTabWidget* PageControl1 = nullptr;
    QWidget* tsImport = nullptr;
    QWidget* tsExport = nullptr;
    QLineEdit* edtImpFile = nullptr;
    QPushButton* btImpBrowse = nullptr;
    QListWidget* lstImpFrom = nullptr;
    QListWidget* lstImpSel = nullptr;
    QPushButton* btImpAdd = nullptr;
    QPushButton* btImpAddAll = nullptr;
    QPushButton* btImpClear = nullptr;
    QPushButton* btImport = nullptr;
    QCheckBox* chkUpdateOld = nullptr;
    QLabel* lbDownload = nullptr;
    QLabel* lbNotice = nullptr;
    QWidget* pnlExport = nullptr;
    QListWidget* listExpExists = nullptr;
    QListWidget* ListExpSel = nullptr;
    QPushButton* btExpAdd = nullptr;
    QPushButton* btExpAddAll = nullptr;
    QPushButton* btExpClear = nullptr;
    QLineEdit* edtExpFile = nullptr;
    QPushButton* btExpBrowse = nullptr;
    QPushButton* btExport = nullptr;
    QLabel* lbProgress = nullptr;

    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void moveOne(QListWidget* from, QListWidget* to);
    void moveAll(QListWidget* from, QListWidget* to);
    static QStringList texts(const QListWidget* list);

    std::unique_ptr<TemplatePackage> m_package;
    int m_noticeClicks = 0;
};
