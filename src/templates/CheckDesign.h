#pragma once
// Design mode: one template's bill picture with a control per item of its kind over it. The user selects an
// item, moves and sizes its entry box (screen pixels), hides it, and edits its print parameters (0.1 mm, font,
// wrapping, cells, default value); every change is written to the item's ckControl row. The form also names
// the tick items, opens the whole-print settings and the print-position designer, and holds the maintenance
// console.
#include <QDialog>
#include <QPointer>
#include <QSet>
#include <QString>

#include <functional>

class QCheckBox;
class QComboBox;
class QFontComboBox;
class QFrame;
class QScrollArea;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QSplitter;
class QGroupBox;
class QAction;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QTimer;
class QToolButton;
class DesignNumberEdit;
class QKeyEvent;
class QSqlRecord;
class TemplateRepository;
struct DictItem;
namespace DesignValues {
struct Range;
}

class TfmCheckDesign : public QDialog {
    Q_OBJECT
public:
    TfmCheckDesign();
    ~TfmCheckDesign() override;

    // The print-position designer for a template; filled by the designer's library. "预览打印效果" is
    // disabled while it is empty.
    static inline std::function<void(int templateId)> openPositionDesigner;

    // Opens design mode modally on a template (0 or less: the current, else a default template). Design mode
    // is open at most once: a call while it shows does nothing.
    static void open(int templateId);
    // The open instance, while it shows.
    static TfmCheckDesign* instance();

    int FCheckTypeID = 0;

    // (Re)loads the template FCheckTypeID; nothing when it is the one loaded last.
    void initFormType();
    // Saves the current item's row; fromControl reports success (a save a picture click or a drop runs
    // reports nothing).
    void btSaveCheckClick(bool fromControl = true);
    // The display name of the current item in messages.
    QString getCtrName() const;
    // Gives DEFCHECK0 … their captions from a comma list.
    void loadCheckBox(const QString& captions);
    // Selects an item, as a click on its list entry does.
    void listCtlLabelClick();
    // The item control of that name on the picture, letter case ignored.
    QWidget* itemControl(const QString& name) const;

    // Commands of the print-parameter page.
    void btPreviewClick();
    void tabMoveXYShow();
    void showMeasuringPicture();
    void btShowExpirenceClick();
    void nCheckBoxSetClick();
    void nSelectAllClick();
    void nSelectFanClick();
    void StatusBar1Click();
    void btRunSqlClick();
    void btShowIdClick();

    // Controls, under the names the template runtime and the tests look for.
    QWidget* panelTop = nullptr;
    QComboBox *cbCheckTypeNameList = nullptr, *cbTypeLastName = nullptr;
    QPushButton* btRefreshCheck = nullptr;
    QSplitter* Splitter1 = nullptr;
    QWidget *panelList = nullptr, *panelRight = nullptr;
    QComboBox* cbGroup = nullptr;
    QListWidget* listCtlLabel = nullptr;
    QMenu* listMenu = nullptr;
    QAction *nCheckBoxSet = nullptr, *nSelectAll = nullptr, *nSelectFan = nullptr, *nAddToGroup = nullptr,
            *nBatchSet = nullptr;
    QTabWidget* pageControl = nullptr;
    QWidget *tabItems = nullptr, *tabMoveXY = nullptr, *TabEgret = nullptr;
    QFrame* panelImgBg = nullptr;
    // Only the picture scrolls, on a screen too small for it: the bars and the status line stay in view.
    QScrollArea* scrollImgBg = nullptr;
    QLabel* bgImage = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QLabel *statusPanel0 = nullptr, *statusPanel1 = nullptr, *statusPanel2 = nullptr;
    DesignNumberEdit *SrcX = nullptr, *SrcY = nullptr, *SrcW = nullptr, *SrcH = nullptr;
    QCheckBox* ckHidden = nullptr;
    QLabel* lbMessage = nullptr;
    QLineEdit* leName = nullptr;
    DesignNumberEdit *ctlX = nullptr, *ctlY = nullptr, *CtlFontSize = nullptr, *WrapNum = nullptr, *ctlLH = nullptr,
                     *CtlBreakFontSize = nullptr, *FitParam = nullptr;
    QComboBox* CtlFontName = nullptr;
    QCheckBox *ckBold = nullptr, *ckItalic = nullptr, *ckUnderLine = nullptr, *ckWordBreak = nullptr,
              *ckFitPrint = nullptr;
    QLabel *lbWordBreak = nullptr, *lbFitPrint = nullptr, *lbFont = nullptr;
    // The words after the wrap count and the line step, and after the cell width: each editor follows its words.
    QLabel *lbWrapLH = nullptr, *lbWrapSize = nullptr, *lbFitUnit = nullptr;
    QGroupBox* panelPrint = nullptr;
    QLineEdit* edtDefaultVal = nullptr;
    QPushButton *btPrtTop = nullptr, *btPrtBottom = nullptr, *btPrtLeft = nullptr, *btPrtRight = nullptr,
                *btSaveCheck = nullptr, *btPreview = nullptr, *btShowExpirence = nullptr;
    QLabel *lbAlert = nullptr, *Label5 = nullptr, *Label6 = nullptr;
    QFrame* panelEgret = nullptr;
    QLineEdit* edtRunSql = nullptr;
    QPushButton *btRunSql = nullptr, *btShowId = nullptr;

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildForm();
    void buildItemPage();
    void buildConsolePage();
    DesignNumberEdit* addNumber(const QString& name, DesignValues::Range range, bool keyFilter);
    void FormShow();
    void FormCloseQuery();
    void readKindAndVariant();
    void fillVariants();
    void loadParam();
    void fitToPicture(int width, int height);
    void placeHiddenBox();
    void cbTypeLastNameEnter();
    void messageTick();
    void setMessageColour(const QColor& colour);
    void setControlsPosition();
    void setPosition(const TemplateRepository& repo, const DictItem& item);
    void loadItemList();
    void cbCheckTypeNameListChange();
    void cbTypeLastNameChange();
    QWidget* controlByLabel(const QString& label) const;
    void selectItem(QWidget* clicked);
    void loadRow(const QSqlRecord& row, QWidget* control);
    void paintControlStyle(QWidget* control, bool selected);
    void silentSave();
    void setMessage(const QString& text);
    void entryBoxEdited();
    void followBox();
    bool keyReleased(QKeyEvent* event);
    void ckHiddenClick();
    void refreshSample();
    void refreshWrapCaptions();
    void printEditorLeft(DesignNumberEdit* editor);
    // The 1 mm nudge of the print position by one of the four arrow buttons.
    void btPrtClick(QPushButton* button);
    bool consolePermitted() const;
    bool isItemControl(QObject* object) const;

    struct Private;
    Private* d = nullptr;
};
