#pragma once
// The frame every bill form stands on: a child window of the main window that shows the picture of the chosen
// template and lays the bill's entry boxes over it. The frame owns the life cycle and template switching, the
// per-template options, the parties and their look-ups, the amount and the issue date, the bill record and the
// print job. A member (one bill kind) declares its fields and its kind's texts and overrides what its kind does
// differently.
#include "bankbills/BillAmount.h"
#include "bankbills/BillPrintLoop.h"
#include "bankbills/BillRecord.h"
#include "core/BoxFit.h"
#include "core/IniFile.h"
#include "core/Lengths.h"
#include "core/PrintBoxCheck.h"
#include "widgets/LimitNotice.h"
#include "widgets/LimitWord.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAbstractButton;
class QAction;
class QBoxLayout;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QHBoxLayout;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMdiSubWindow;
class QPlainTextEdit;
class QScrollArea;
class QSqlRecord;
class QTabBar;
class QToolBar;
class QToolButton;
class QVBoxLayout;
class WrapRowLayout;
class PrintCanvas;
class PrintEngine;
class TAmountInput;
struct BillCaptionTexts;
class TBillMemo;
class TBillShape;
class TPerson;
struct TemplateItem;

// The facts that name a bill kind.
struct BillKind {
    QString kind;           // the kind name every template look-up and item query passes ("电汇单")
    QString formName;       // the form's name ("fmCheckDHD"); upper-cased it names its Config.ini section
    QString historyTable;   // "DataDHDTable"
    QString historyCommand; // the main window's history command of the kind ("mDHDSearch")
    QString defaultPicture = QStringLiteral("dhd_default.jpg");
};

class TBillForm : public QWidget {
    Q_OBJECT
public:
    ~TBillForm() override;

    // Opens a member's single instance: made and run through its creation when empty, and put into the main
    // window's frame. Nothing when the form found no usable template and closed itself at creation; every
    // caller checks.
    template <class Form>
    static Form* open(QPointer<Form>& instance)
    {
        if (instance)
            return instance.data();
        auto* form = new Form;
        if (!form->createForm()) {
            delete form;
            return nullptr;
        }
        instance = form;
        form->attachToMainWindow();
        return form;
    }

    const BillKind& billKind() const { return m_kind; }

    // The bill forms that are open, in the order they were opened.
    static const QList<TBillForm*>& openForms();
    // After design mode: every open form whose kind reloads its layout then, in the order of their kinds.
    static void reinitOpenForms();
    static inline const QString kPayeePlaceholder = QStringLiteral("单击我或红圈选择收款人...:)");
    static inline const QString kCommonTabsConfig = QStringLiteral("配置常用模板");
    // The most common templates the tab bar shows (before the configuration tab).
    static constexpr int kMostCommonTabs = 50;
    static inline const QString kUnsavedCopyMessage = QStringLiteral("未保存单据不需要复制即为一张新单！");

    // Private state, under the names every bill form uses.
    int FCheckTypeID = 0;
    int FLoadedTypeID = 0;
    int FDefaultTypeID = 0;
    std::unique_ptr<IniFile> FCheckIni;
    BillState FBill;
    int& FCheckID = FBill.checkId;
    bool& FSaved = FBill.saved;
    bool& FFromHistory = FBill.fromHistory;
    bool FLoading = false;
    bool FShowSaveMsg = true;
    QString FMoneyName = QStringLiteral("人民币");
    QString FMoneyCode;
    TenthMm FXMove, FYMove; // the template's whole-print offset
    QList<QCheckBox*> FDefChecks;

    // Template switching.
    void initFormType();
    void reinitAfterDesign(); // FLoadedTypeID := -1, then initFormType
    bool setCurrentCheckType(const QString& variant);
    void reloadTypeNameList();
    void cbFirstTypeNameChange();
    void tbcCheckTypeNameChange();
    QString getItemCheckTitle() const;
    void setItemCheckTitle(const QString& text);
    virtual void setFormCaption(const QString& note = QString());
    virtual void btRmemberClick();

    // Parties.
    virtual void setSender(const TPerson* person);
    virtual void setReceiver(const TPerson* person);
    void setOutComp(const QString& text);
    void setOutBank(const QString& text);
    void setOutBankAcct(const QString& text);
    void setInComp(const QString& text);
    void setInBank(const QString& text);
    void setInBankAcct(const QString& text);
    // The payee name for saving, printing and the address book: empty while the placeholder shows.
    QString payeeName() const;
    // Takes over a registered number's row (drawer bank and account, its id, its template).
    void zdPJBHSelect();

    // Amount, currency and issue date.
    // False when the amount was refused (after its message): the amount stays the last one accepted.
    bool setJEXX(const QString& text);
    // Commits the amount editor and renders the amounts. A refused amount puts the editor back to the last
    // accepted amount and, when the user was typing in it, keeps it open with the focus.
    virtual void inputJEXXExit();
    void setMoneyName(const QString& name);
    QString getMoneyCode();
    const BillAmount& amount() const { return m_amount; }
    void SelDateCloseUp();
    void SelDateChange();

    // Bill record.
    virtual void btNewClick();
    // False when the save ran and failed; a refused save (nothing changed, a history bill) is no failure.
    bool btSaveCheckClick();
    // False when a database error kept the row from being stored (the error was shown).
    bool save();
    virtual void btSaveAsClick();
    void BrowseOldCheck(const QString& variant, const QString& idText);
    // Before the bill on the form is left (closed or replaced): the closing question when it would need
    // saving; 是 saves, 否 leaves it unsaved. False when the user cancelled (取消, Esc) or that save failed:
    // the bill stays.
    bool confirmLeavingBill();
    // The form's whole state: every box, option, date, list, the picture, the bill's id and saved state, the
    // caption. Kept before a batch copies its rows in; put back exactly, no change handler running.
    struct KeptState;
    std::shared_ptr<const KeptState> keepState();
    void restoreState(const KeptState& kept);

    // Print job.
    void PrintPrepare();
    void PrinterTransBegin(int copies);
    void NewCheckPage();
    void SendCheckToPrinter(int unused);
    void PrinterTransEnd();
    // Between two bills of a batch: the printer is still there and takes jobs; when not, the job is dropped,
    // the user told, and false.
    bool printerStillReady();
    // After a batch job: the form shows the last printed row, a new unsaved bill whose closing asks.
    void showsBatchRow();
    // The last job reached its end with the printer document finished.
    bool lastJobPrinted() const { return m_jobPrinted; }
    // What the next SendCheckToPrinter calls its bill when an item does not fit its box (a batch row).
    void nameNextBill(const QString& name) { m_billName = name; }
    // The bill on the form laid out on an engine that measures a batch before its job begins, as
    // SendCheckToPrinter would print it.
    void measureBill(PrintEngine& engine);
    // After that pass: what the rows lost to their boxes and what lands outside them are asked about once,
    // before the document begins. Yes lets the job print them without asking again; No drops the job. True
    // when nothing needed asking or the answer was Yes.
    bool approveBatch(const QList<BoxOverflow>& outside);
    void btPrint1Click();
    void btMultiPrintFClick();
    void btPrintAndSaveClick();

    // Commits the box being edited as a click on the toolbar does: the focus leaves the box, so what the box
    // does when it is left (the amount, a date) runs before the command. False when a box refused what it
    // holds and kept the focus; the command does not run then.
    bool commitEditing();
    // The same for the bill form that holds the focus, when one does (the main window's commands).
    static bool commitFocusedForm();

    // Toolbar.
    void btUpOrDownClick();
    void btDesignClick();
    void btMoveXYClick();
    void btOpenClick();
    void btCloseClick();
    virtual void bgImageClick();
    virtual void btSaveSKRClick();

    // A field of the bill picture by name, letter case ignored; nothing when the form has none.
    QWidget* field(const QString& name) const;
    QString fieldText(const QString& name) const;
    // Puts a text into a field as every way in but typing does: cut to what the box takes (its bytes, and
    // for a memo the lines its printed item has room for); a cut is told once, naming the box's caption,
    // after the step that put the value in.
    void setFieldText(const QString& name, const QString& text);
    bool fieldShown(const QString& name) const;
    // The text as the box takes it; a cut is noted for the notice.
    QString fitToBox(const QString& name, const QString& text);
    // What a box has room for: its bytes, and for a memo the lines its printed item takes.
    BoxRoom roomOfBox(const QString& name) const;
    // The captions of the boxes cut and not told yet.
    // The word a refused edit left in the status line; empty once the form was edited again.
    const QString& limitWord() const { return m_limitWord.word(); }
    const QStringList& pendingCuts() const { return m_cutNotice.pending(); }
    // A cut to the lines of a print box; a cut to the bytes a box holds is told with kLengthCutHeader.
    static inline const QString kCutNotice = kCutHeader;
    // While a batch copies one of its rows into the form: what the row's values lose to their boxes is kept
    // under the row's name for the job's one question before the paper, and not told by itself. A row not
    // copied keeps nothing.
    void beginBatchRow(const QString& name);
    void endBatchRow(bool copied);

    // Frame controls.
    QFrame* toolBarCheck = nullptr;
    QToolButton *btUpOrDown = nullptr, *btMoveXY = nullptr, *btDesign = nullptr, *btSaveSKRen = nullptr,
                *bt2CheckJZD = nullptr, *btOpenCheck = nullptr, *btNewCheck = nullptr, *btSaveAs = nullptr,
                *btSaveCheck = nullptr, *btPrint1 = nullptr, *btPrintAndSave = nullptr, *btMultiPrintS = nullptr,
                *btMultiPrintF = nullptr, *btClose = nullptr;
    QFrame* panelTab = nullptr;
    QTabBar* tbcCheckTypeName = nullptr;
    QComboBox* cbFirstTypeName = nullptr;
    QFrame* panelImgBg = nullptr;
    QScrollArea* scrollImgBg = nullptr;
    QLabel* bgImage = nullptr;
    QFrame* shortbar = nullptr;
    QCheckBox *cfgDateChinese = nullptr, *cfgMiniYear = nullptr, *cfgJEDXRMBChecked = nullptr, *cfgNoPrtSheep = nullptr,
              *cfgNoPrtDate = nullptr, *cfgNoPrtJEXX = nullptr, *cfgNoPrtJEDX = nullptr, *cfgNoPrtOutter = nullptr;
    QLabel* lbBiz = nullptr;
    QComboBox* cfgMoneyType = nullptr;
    QToolButton* btRmember = nullptr;
    TAmountInput* inputJEXX = nullptr;

    static constexpr int kToolBarHeight = 51;
    static constexpr int kTabBarHeight = 23;
    static constexpr int kOptionBarHeight = 48;

protected:
    // A box's message on its refused value: while it is up (it takes the focus), no box starts its own
    // check on leaving, so one message never brings another.
    void tellFromBox(QWidget* box, const std::function<void()>& tell);
    bool boxMessageUp() const { return !m_boxInMessage.isNull(); }
    explicit TBillForm(BillKind kind, QWidget* parent = nullptr);

    // The creation steps; false when the kind has no usable template (nothing of the form may be used then).
    bool createForm();
    void attachToMainWindow();

    // What a member declares: its bill fields, made with the helpers below.
    virtual void declareFields() = 0;

    // Field helpers: a control on the picture panel, hidden until the layout cache places it. Limits count
    // GBK bytes; 0 sets none.
    QLineEdit* addEdit(const QString& name, const QString& hint = QString(), int maxBytes = 0);
    QLineEdit* addReadOnly(const QString& name, const QString& hint = QString());
    QComboBox* addCombo(const QString& name, const QString& hint = QString(), int maxBytes = 0);
    TBillMemo* addMemo(const QString& name, const QString& hint = QString(), int maxBytes = 0);
    QDateEdit* addDatePicker(const QString& name, const QString& hint = QString());
    TBillShape* addShape(const QString& name, const QString& hint, bool dotted);
    // A field whose text the counterfoil twin always follows.
    void twin(const QString& field, const QString& counterfoil);

    // Field groups of the model, wired to the frame's handlers.
    struct AmountParts {
        bool counterfoilFigures = true; // cgJEXX
        bool counterfoilCells = true;   // cgYY … cgF
    };
    void declareAmount(AmountParts parts);
    // The figures box shows the input box's text at every moment, not only once the amount is rendered.
    void mirrorAmountInput();
    void declareIssueDate(bool counterfoil);
    struct PartyParts {
        bool provinceCity = true;
        bool counterfoil = true;
    };
    void declareDrawer(PartyParts parts);
    void declarePayee(PartyParts parts);
    void declareUse(bool counterfoil);
    void declareBillNumber(bool registered);
    void declareRemark();
    void declareFreeFields(bool dictionaries);
    void declarePaymentCode();

    // What a member changes of the model's behaviour.
    struct HideOption {
        QCheckBox* box = nullptr;
        QStringList controls;
        // The sense of the box: it hides its controls while ticked, or while unticked.
        bool hidesWhenTicked = true;
    };
    // The hiding options (不打印…) with the controls each hides.
    virtual QList<HideOption> hideOptions() const;
    // The tick options remembered per template, read and stored as "1" / "0".
    virtual QStringList rememberedOptions() const;
    // What 【记住选项】 stores: each remembered option as "1" / "0", then the currency when one is chosen.
    virtual QList<QPair<QString, QString>> rememberedValues() const;
    // Drop-down options of the option bar remembered per template by their text; the fallback is selected
    // when the template remembers none.
    struct RememberedText {
        QString name;
        QString fallback;
    };
    virtual QList<RememberedText> rememberedTexts() const { return {}; }
    // After a template's picture, options and layout were loaded.
    virtual void templateLoaded() {}
    // What a member keeps of its own beside the frame's state, as a step that puts it back; none on the model.
    virtual std::function<void()> keepKindState() { return {}; }
    // The lists filled at creation (currency, use, registered numbers).
    virtual void fillCreationLists();
    // Columns of the kind, written after the common ones and before the free fields.
    virtual std::vector<BillColumn> kindColumns() { return {}; }
    // Fills the kind's fields from a reopened row (after the amount, before the remark).
    virtual void loadKindColumns(const QSqlRecord& row) {}
    // Every column a save writes, in order: the common ones, the kind's, then the visible free fields.
    virtual std::vector<BillColumn> savedColumns();
    // Fills the fields from a reopened row and gives its status.
    virtual void loadRow(const QSqlRecord& row, QString& status);
    // The status a reopened bill is judged by (a table without a status column may give its own).
    virtual QString reopenedStatus(const QString& status) const { return status; }
    virtual QString saveRefusal(BillState::SaveClick click) const { return BillState::refusal(click); }
    // Renders the committed amount into the amount fields.
    virtual void renderAmount();
    // The digit cells and the currency symbol, face and counterfoil.
    virtual void WriteToJEGrid(const QString& code, const BillAmount& amount);
    virtual void renderIssueDate();
    virtual QString amountMessage(BillAmount::Error error) const;
    // A key the amount box kept out; the model says nothing.
    virtual void amountKeyRefused() {}
    virtual QString saveMessage(bool inserted) const;
    // What 复制 answers for a bill never saved; empty (the model) copies nothing without a word.
    virtual QString unsavedCopyMessage() const { return {}; }
    virtual QString closeQuestion() const;
    virtual QString closeCaption() const;
    // Whether closing an unsaved bill asks to save it: the user changed the bill since it was opened, saved or
    // reopened, and the capital amount or a party box holds text.
    bool closeAsks() const;
    // The capital amount and the party boxes of the kind.
    virtual QStringList closeFields() const;
    // A text a party box shows that counts as no text.
    virtual bool isPlaceholder(const QString& text) const;
    // What the bill holds now becomes the content the close question compares with.
    void markContentUnchanged();
    // Nothing on the form counts as saved any more: closing asks about a bill that holds something.
    void forgetSavedContent();
    bool contentChanged() const;
    virtual QString noTemplateMessage() const;
    // Writes a party text into its field and twin; the model trims banks, empties the payee placeholder and
    // marks the bill changed.
    virtual void setPartyField(const QString& name, const QString& text);
    // What 金额 stores; the model keeps the figures box.
    virtual QString storedAmount() const;
    // 票据状态 a save writes; empty writes none. The model marks a registered number "已用".
    virtual QString savedStatus();
    // Refuses a save before anything is written (the member shows why); the model refuses none.
    virtual bool refuseSave() { return false; }
    // Whether a remembered tick option is ticked by its stored value (empty when the key is missing).
    virtual bool optionTicked(const QString& name, const QString& value) const;
    // The column of a registered number's row that holds the drawer bank.
    virtual QString registeredBankColumn() const { return QStringLiteral("出票人开户行"); }
    // A payee name typed or chosen (trimmed, not empty, not while loading): the model fills the payee from
    // the address book.
    virtual void lookUpPayee(const QString& name);
    // The same for a drawer name: the model fills the drawer from the address book.
    virtual void lookUpDrawer(const QString& name);
    // Whether Enter in the payee box looks the typed text up as a mnemonic.
    virtual bool findsPayeeByMnemonic() const { return true; }
    // The title of the address-book picker a red circle opens.
    virtual QString partyPickTitle(bool drawer) const;
    // Whether a typed account fills its side's bank from the address book.
    virtual bool accountFindsBank() const { return true; }
    // Whether a side's account list follows its name while it is typed; a member that fills it on leaving
    // the name box calls fillAccountList itself.
    virtual bool accountsFollowTyping() const { return true; }
    // The side's account list := the accounts of the unit its name box names (trimmed).
    void fillAccountList(bool drawer);
    // The note the caption carries after a step of the bill record.
    enum class CaptionMoment { New, Saved, Copied, Reopened, ReopenedHistory };
    virtual QString captionNote(CaptionMoment moment) const;
    // For a member whose captions name each record state in full (billCaption); a note those texts do not
    // cover gets the frame's caption.
    void setFormCaption(const BillCaptionTexts& texts, const QString& note);
    // The width of an option bar that stands beside the picture, on its right; 0 (the model) puts the bar at
    // the picture's foot, as wide as the form. Either way the bar stays in view while the picture scrolls.
    virtual int optionBarWidth() const { return 0; }
    // An item the print loop hands to the engine; every printable one on the model.
    virtual bool printsItem(const BillPrintItem& item) const { return true; }
    virtual int defaultCellsWidth() const { return 36; }
    // Empties the placeholder of the name box before printing, so that it never prints.
    virtual void emptyPlaceholder();
    // Hands the engine the currency code and the digit-cell pitch the items print with.
    virtual void handPrintState(PrintEngine& engine);
    // Whether print-and-save turns its own button off while it runs and on again afterwards.
    virtual bool printAndSaveHoldsButton() const { return true; }
    // The printer copies for a requested number.
    virtual int printerCopies(int requested) const { return requested < 2 ? 1 : requested; }
    // Where the kind stands in the reload after design mode; below 0 it keeps its layout until reopened.
    virtual int designReloadOrder() const { return 0; }
    // Fits the form into the main window's document area: its natural size at most, the picture scrolling
    // where the area is smaller, the sub-window moved inside.
    void fitToDocumentArea();
    // Shows or hides a toolbar button (the hand-over and the batch button belong to some kinds only).
    void setToolButtonShown(QToolButton* button, bool shown);

    // The one hook every user edit of a bill field runs: the bill needs saving again.
    void billEdited();
    // Runs an action whenever the control (or the line edit of a combo box) receives the focus.
    void onEnter(QWidget* control, std::function<void()> action);
    // Fills an empty drop-down once from a dictionary: the current template's rows, else template 0's.
    void fillDictionary(const QString& box, const QString& dictionary);
    // Connects a control's user-edit signals to billEdited.
    void hookEdits(QWidget* control);
    // A choice from a drop-down list and a memo edited by the user are cut to their box like any value.
    void hookFits(QWidget* control);
    // Places one control again from the layout cache and applies the hiding options to it.
    void placeFromCache(const QString& name);
    void applyHideOptions();
    void hideOptionClicked(QCheckBox* box);
    // Boxes showing one value (the amount in words and in figures): only the first one read takes the tab key.
    void oneValue(const QList<QWidget*>& boxes);
    // The tab chain: the picture's boxes as the bill reads, line by line, then the option bar; the boxes the
    // program fills stay out of it. Run again whenever boxes are placed, shown or hidden. An editor a box
    // opens over itself when entered follows the box, and Shift+Tab from the editor passes the box by.
    void arrangeTabOrder();
    // A toolbar button, added at the end or before another one.
    QToolButton* addToolButton(const QString& name, const QString& caption, const QString& hint,
                               QToolButton* before = nullptr);
    // Connects a button of the form to its command, which runs after the box being edited is committed,
    // whichever way the button is pressed (mouse, Alt letter, keyboard).
    void onCommand(QAbstractButton* button, std::function<void()> command);

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildFrame();
    void buildToolBar();
    void buildOptionBar();
    QCheckBox* addOption(const QString& name, const QString& caption, const QString& hint = QString());
    void finishDeclaring();
    void buildCommonBlocks();
    void loadParam(int id, const QString& variant);
    void loadCheckBox(const QString& captions);
    void loadCheckBoxsConfig();
    void placeToolBar(bool bottom);
    // Sizes the picture panel and puts the option bar where the kind has it.
    void layOutPicture(int width, int height);
    // The form's size at a width: the bars as high as their rows need there, the picture whole; the bars
    // take those heights. least: the height of the bars alone, below which the form never goes.
    QSize formSizeAt(int width, int* least = nullptr);
    void placeFields(const IniFile* previous, bool keepBill);
    void FormShow();
    bool FormCloseQuery();
    void FormClose();
    QMdiSubWindow* subWindow() const;

    // Parties.
    void zdOutCompChange(const QString& text);
    void zdInCompChange(const QString& text);
    void findPayeeByMnemonic();
    void accountChanged(bool drawer);
    void fillNameList(bool drawer);
    void fillProvinces(const QString& box);
    void fillCities(const QString& box, const QString& province);
    void pickParty(bool drawer);

    // Amount.
    void zdJEDXEnter(QWidget* box);

    // Keys.
    bool editorKey(QWidget* editor, QKeyEvent* key);
    void boxEntered(QWidget* box);
    QList<QList<QWidget*>> m_oneValue;
    QHash<QWidget*, QWidget*> m_editorOver;

    std::vector<BillColumn> commonColumns();
    std::vector<BillColumn> freeFieldColumns();

    static QList<TBillForm*> s_openForms;
    BillKind m_kind;
    QVBoxLayout* m_layout = nullptr;
    QHBoxLayout* m_options = nullptr;
    QBoxLayout* m_billRow = nullptr;
    QList<QWidget*> m_fields;
    QHash<QWidget*, std::function<void()>> m_onEnter;
    WrapRowLayout* m_tools = nullptr;
    QList<QCheckBox*> m_hideBoxes;
    BillAmount m_amount;
    bool m_toolBarBottom = false;
    bool m_shown = false;
    // The template's picture size, and the document area the form is fitted into.
    QSize m_pictureSize;
    QPointer<QWidget> m_watchedArea;
    QPointer<QWidget> m_boxInMessage;
    bool m_closing = false;
    bool m_committing = false;
    // The editor's text of the last accepted amount: what a refused one goes back to.
    QString m_acceptedAmountText;
    bool m_jobPrinted = false;
    QString m_billName;
    // What the user let a batch print before its job began.
    QList<BoxOverflow> m_approvedOutside;
    QList<BoxOverflow> m_approvedCuts;
    void printBill(PrintEngine& engine);
    // The job's one question; true for Yes.
    bool askBeforePaper(const QList<BoxOverflow>& outside, const QList<BoxOverflow>& cuts);
    QList<BoxOverflow> withOverLimit(QList<BoxOverflow> outside);
    bool m_registeredNumbers = false;
    QStringList m_baseline;

    QStringList contentSnapshot() const;
    // Why the canvas refused to begin or end a document, when it says.
    void tellPrintFailure(const PrintCanvas& canvas);

    // Box fitting: what the current template's items say of each box (its printer wrap, its caption).
    struct BoxFacts {
        bool printed = false; // the template has an item for the box
        std::shared_ptr<const TemplateItem> item;
        QString caption;
    };
    const BoxFacts* boxFacts(const QString& name) const;
    // Puts a text into a field as it stands.
    void putFieldText(const QString& name, const QString& text);
    // Gives every memo the lines of its printed item on the template shown now.
    void applyBoxRooms();
    // While a stored bill is shown: its values go into their boxes whole.
    bool m_keepWhole = false;
    // toLength: cut to the bytes the box holds, not to the lines of its print box; the notice words each.
    void noteCut(const QString& name, bool toLength);
    bool pasteCutToLength(const QString& name) const;
    QStringList m_printBoxCuts;
    QHash<QString, QString> m_pasteCuts; // caption → box, judged once the paste is in
    void tellCuts(const QStringList& captions);
    // The caption a notice names a box by: its item's label, else the first words of its hint.
    QString boxCaption(const QString& name) const;
    // A printed value longer than its box takes (a stored bill is shown whole) is named by the job's question
    // even where its text lands inside the frame.
    void noteOverLimit(const QString& bill, const QString& name, const QString& value);
    QList<BoxOverflow> m_overLimit;
    mutable QHash<QString, BoxFacts> m_boxFacts;
    mutable int m_boxFactsOf = -1;
    LimitNotice m_cutNotice{[this](const QStringList& captions) { tellCuts(captions); }};
    // A refused edit's word in the status line of the window the form stands in.
    void showLimitWord(const QString& word);
    QString m_statusWord;
    LimitWord m_limitWord{[this](const QString& word) { showLimitWord(word); }, nullptr};
    std::optional<QString> m_batchRow;
    QList<BoxOverflow> m_batchCuts;
    qsizetype m_rowCutsFrom = 0;
};
