#pragma once
// The main window: a multiple-document frame that keeps the state every form reads, its menus, toolbar,
// status bar, background picture, first-use memo and the one-second system timer.
#include "core/AppCore.h"
#include "core/ExportExcel.h"
#include "core/LayoutCache.h"
#include "core/PrintEngine.h"
#include "sysdata/PartyPickers.h"
#include "widgets/ExportExcelForm.h"
#include "widgets/FormFace.h"
#include "widgets/FormLayout.h"
#include "widgets/GridHelpers.h"
#include "widgets/Prompts.h"

#include <QMainWindow>
#include <QMap>
#include <QPointer>
#include <QUrl>

#include <functional>

class QAction;
class QLabel;
class QMdiArea;
class QMenu;
class QPlainTextEdit;
class QTimer;
class QToolBar;
class QToolButton;
class QFrame;

class Tfm_Main : public QMainWindow {
    Q_OBJECT
public:
    explicit Tfm_Main(QWidget* parent = nullptr);
    ~Tfm_Main() override;

    // The one main window; empty before it is created and after it is gone.
    static Tfm_Main* instance();

    // Start-up (run from the constructor); each step reports its own error and the rest still run.
    void FormCreate();
    void LoadSysParam();
    void InitBackGround(bool flag);
    void TimerSystemTimer();

    // Tools options.
    void mPopPrintClick();
    void nLoginClick();
    void mSystemBackImageClick();
    void mUseDefaultCPRClick();

    // Leaving.
    void ExitSystemClick();
    void ToolButton6Click();
    void mRestartMeClick();
    // Closes every child window, first to last; false when one refused (a bill whose save failed).
    bool m_CloseALLClick();

    // First-use memo.
    void btFirstUserClick();
    void MemoFirstReadDblClick();
    void n_freashClick();

    // Services every form reaches through the main window (kept in the core).
    AppCore& core() { return AppCore::instance(); }
    void getRunPath(QString& path) { core().getRunPath(path); }
    void getConfigByname(const QString& name, QString& value) { core().getConfigByname(name, value); }
    void setConfigByname(const QString& name, const QString& value) { core().setConfigByname(name, value); }
    void getINIConfigByname(const QString& name, QString& value) { core().getINIConfigByname(name, value); }
    void setINIConfigByname(const QString& name, const QString& value) { core().setINIConfigByname(name, value); }
    IniFile& OpenUserIniFile() { return core().OpenUserIniFile(); }
    IniFile& OpenDebugInif() { return core().OpenDebugInif(); }
    void DebugOutN(const QString& name, const QString& value) { core().DebugOutN(name, value); }
    void FormFaceSave(QWidget* form) { ::FormFaceSave(form); }
    void FormFaceLoad(QWidget* form) { ::FormFaceLoad(form); }
    void getInfoName(QString& name) { core().getInfoName(name); }
    void setDefaultPrinter(const QString& name) { core().setDefaultPrinter(name); }

    // Prompts, grid helpers and grid export (kept in the core).
    bool alert(const QString& text, const QString& caption, bool ask = false) { return ::alert(text, caption, ask); }
    void giveMeAnValue(const QString& title, const QString& defaultValue, const QString& type, QString& value)
    {
        ::giveMeAnValue(title, defaultValue, type, value);
    }
    void GridColsWidthSave(DbGrid* grid, const QString& section) { ::GridColsWidthSave(grid, section); }
    void GridColsWidthLoad(DbGrid* grid, const QString& section) { ::GridColsWidthLoad(grid, section); }
    void GridColsConfigration(DbGrid* grid, const QString& section) { ::GridColsConfigration(grid, section); }
    int GridSelectedFetch(DbGrid* grid, const QString& field, QString& list, const QString& mode)
    {
        return ::GridSelectedFetch(grid, field, list, mode);
    }
    int GridSelectedDelete(DbGrid* grid, const QString& table, const QString& noun, const QString& mode,
                           const QString& keyField)
    {
        return ::GridSelectedDelete(grid, table, noun, mode, keyField);
    }
    int GridDeleteCurrentList(DbGrid* grid) { return ::GridDeleteCurrentList(grid); }
    void ExportGrid2Excel(DbGrid* grid, const QString& title) { ::ExportGrid2Excel(grid, title); }
    bool openExcelApplication(std::unique_ptr<ExcelApplication>& app) { return ::openExcelApplication(app); }
    void closeExcelApplication(std::unique_ptr<ExcelApplication>& app) { ::closeExcelApplication(app); }
    void ComboBoxDeleteByText(QComboBox* box, const QString& text) { ::ComboBoxDeleteByText(box, text); }
    bool BrowseLocalFile(const QString& file, const QString& parameters = QString())
    {
        return ::BrowseLocalFile(file, parameters);
    }
    // Print engine: one item per call on the current printer, inside a job the form has begun.
    bool printCheckItem(int typeId, TenthMm xOffset, TenthMm yOffset, const QString& name, const QString& text,
                        const QString& separator)
    {
        return core().printEngine().printCheckItem(typeId, xOffset, yOffset, name, text, separator);
    }
    int getCellsWidth(int typeId, const QString& a, int defaultWidth, const QString& b)
    {
        return core().printEngine().getCellsWidth(typeId, a, defaultWidth, b);
    }
    void getHXPaperIn(int typeId, QString& value) { core().printEngine().getHXPaperIn(typeId, value); }
    // The template layout cache and the form layout (kept in the core).
    std::unique_ptr<IniFile> OpenCheckInif(int id) { return LayoutCache().OpenCheckInif(id); }
    void buildCheckIniFile(int id) { LayoutCache().buildCheckIniFile(id); }
    void setFormControlsPosition(const QString& kind, QWidget* form, const IniFile* cache)
    {
        FormLayout().setFormControlsPosition(kind, form, cache);
    }
    void setFormCtlPositionFromIni(const QString& name, const IniFile* cache, QWidget* form)
    {
        FormLayout::setFormCtlPositionFromIni(name, cache, form);
    }
    void getControlValue(QWidget* container, const QString& name, QString& value)
    {
        FormLayout::getControlValue(container, name, value);
    }
    void getInifCheckConfigByName(const IniFile* cache, const QString& name, QString& value)
    {
        LayoutCache::getInifCheckConfigByName(cache, name, value);
    }
    void getDMValueByName(const QString& name, int id, QString& value) { LayoutCache().getDMValueByName(name, id, value); }
    bool setCheckConfigByName(int id, const QString& name, const QString& value)
    {
        return LayoutCache().setCheckConfigByName(id, name, value);
    }
    QStringList loadDMListByName(const QString& name, const QList<int>& ids)
    {
        return LayoutCache().loadDMListByName(name, ids);
    }
    QStringList loadDMListByName(const QString& name, const QString& ids) { return LayoutCache().loadDMListByName(name, ids); }
    // Tools command: clears the template caches and the pictures no template shows.
    void mResetTempsClick();

    // Parties of the address book for the bill forms (kept in sysdata). Lists belong to the caller.
    std::unique_ptr<TPerson> fetchOnePerson(const QString& kind, const QString& title)
    {
        return PartyPickers::fetchOnePerson(kind, title);
    }
    // The address book as a list: the toolbar buttons open it on one kind, the menu item on all.
    void PersonalInfoManageClick(QObject* sender);
    int editPersonInfo(TPerson* person) { return PartyPickers::editPersonInfo(person); }
    QStringList loadBankNamesByAccount(const QString& account) { return PartyPickers::loadBankNamesByAccount(account); }
    QStringList loadAccountsByCompany(const QString& name) { return PartyPickers::loadAccountsByCompany(name); }
    QStringList loadCompanyList(const QString& kind) { return PartyPickers::loadCompanyList(kind); }
    QStringList loadPersonTableGroupList() { return PartyPickers::loadPersonTableGroupList(); }
    QStringList loadPersonTableProvinceList() { return PartyPickers::loadPersonTableProvinceList(); }

    QString ProgramVersion;
    int todayYear = 0, todayMonth = 0, todayDay = 0;
    int tickCounter() const { return m_tickCounter; }

    // A statement waits for a lock another program holds: status panel 0 and the cursor say so until the
    // event loop runs again.
    void showDatabaseWait();

    // The program was asked to end (archive check, failed login, exit, restart).
    bool terminateRequested() const { return m_terminate; }
    void requestTerminate();

    QMdiArea* mdiArea() const { return m_mdi; }
    QLabel* statusPanel(int i) const { return m_panels.value(i); }
    QToolBar* toolBar() const { return ToolBarMain; }
    QFrame* servicePanel() const { return panalAd; }
    QLabel* backgroundPicture() const { return Image1; }
    // Built on first use.
    QPlainTextEdit* firstUseMemo();
    // A menu, toolbar or pop-up item by its name.
    QAction* action(const QString& name) const { return m_actions.value(name); }
    QMenu* popupMenu() const { return PopupMenu1; }

    // What the command of an item runs; commands of forms not built yet run nothing.
    void setCommand(const QString& name, std::function<void()> command);
    void runCommand(const QString& name);
    // The same with the item's tag set to tag for the run and back to 0 afterwards (0 leaves it alone).
    void runCommandWithTag(const QString& name, int tag);

    // Seams for forms that other parts of the program provide.
    std::function<void()> closeWaybillBatchList;
    std::function<void()> closeSecondaryForms;

    // Bill forms: a command opens its form (one at a time unless said otherwise); the factory returns the
    // form's single instance, created when empty, or nothing when the form closed itself at creation.
    void registerBillForm(const QString& command, std::function<QWidget*()> factory, bool oneAtATime = true);
    void openBillForm(const QString& command);
    // Forms that take the current template id (design mode, template management, dictionaries, offset).
    void registerTemplateForm(const QString& command, std::function<void(int templateId)> open);
    // Re-initialises the open bill forms after design mode, in their order.
    std::function<void()> reinitOpenBillForms;

    // Main-menu commands of the main window itself.
    void nDesignClick();
    void nTempManageClick();
    void BaseSetClick();
    void mTemplatePropertyClick();
    void PrinterConfigClick();
    void nHiddenOrShowBarClick();
    void CallCounterClick();
    void mLockDeskTopClick();

    // The service panel and web links.
    void getProductInfoUrlParam(QString& text) const;
    void BrowseURL(const QString& address);
    // Shows the service panel, which stays hidden while no site address is set.
    void showServicePanel();
    void openSitePage(const QString& pathAndQuery, bool showPanelFirst);
    void lbHideClick();
    void N10Click();
    void AboutSystemClick();
    // Runs the once-per-run service check (the system timer's second tick).
    void runServiceCheck();
    bool serviceCheckRunning() const;
    // The page the embedded browser was sent to, empty while none.
    QUrl servicePageUrl() const { return m_servicePage; }
    QWidget* serviceBrowser() const { return WebBrowser1; }
    // Creates the embedded browser; tests replace it with a plain widget.
    static std::function<QWidget*(QWidget* parent)>& browserFactory();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildWindow();
    void buildMenus();
    void buildToolBar();
    void buildPopupMenu();
    void buildStatusBar();
    void buildFirstUseMemo();
    QAction* makeAction(const QString& name, const QString& caption, bool visible, const QKeySequence& key = {});
    void runStep(const char* name, const std::function<void()>& step);
    void toggleOption(QAction* item, const QString& key);
    void fitBackground();

    QMdiArea* m_mdi = nullptr;
    QLabel* Image1 = nullptr;
    QFrame* panalAd = nullptr;
    QLabel* lbHide = nullptr;
    QWidget* WebBrowser1 = nullptr;
    QLabel* ImageTGLInfo = nullptr;
    QLabel* LabelX = nullptr;
    class THTTPThread* m_loader = nullptr;
    QUrl m_servicePage;
    QMap<QString, std::function<QWidget*()>> m_billForms;
    QMap<QString, bool> m_oneAtATime;
    QMap<QString, std::function<void(int)>> m_templateForms;
    void buildServicePanel();
    QLabel* linkLabel(const QString& name, const QString& caption, bool underlined);
    void linkClicked(QLabel* link);
    void buildCommands();
    // Dictionaries, currencies, regions, operators and the schema upgrade.
    void buildSystemCommands();
    // Template management, whole-print settings, the fixed bill printer.
    void buildTemplateCommands();
    void serviceCheckFinished(bool markerFound);
    int hideDateSum() const { return todayYear + todayMonth + todayDay; }
    QPlainTextEdit* MemoFirstRead = nullptr;
    QToolBar* ToolBarMain = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QTimer* TimerSystem = nullptr;
    QList<QLabel*> m_panels;
    QMap<QString, QAction*> m_actions;
    QList<QKeySequence> m_hiddenKeys;
    QMap<QString, std::function<void()>> m_commands;
    int m_tickCounter = 0;
    bool m_terminate = false;
    bool m_serviceCheckDone = false;
    bool m_waitShown = false;
};
