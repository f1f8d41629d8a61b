#pragma once
// The history form of a bill kind: filters over the kind's history table with count and total, a date tree,
// reopening a row in the kind's bill form, voiding, deleting and exporting. One form serves every kind; a
// member describes its table, columns and texts and overrides what its kind does differently.
#include "history/HistoryQuery.h"

#include <QColor>
#include <QDialog>
#include <QList>
#include <QPointer>

#include <functional>

class DbGrid;
class TPerson;
class GridRowClicks;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;
class QHBoxLayout;

// What a member is.
struct HistoryMember {
    QString formName;       // "fmSearch_JZD": object name, Config.ini section of sizes and widths
    QString caption;        // "进账单查询"
    QString billName;       // "进账单", for deleting and exporting
    QString table;          // "DataJZDTable"
    QString dblOpenKey;     // "JZDView_DBLOPEN"
    QString newBillCommand; // "m_new_jzd"
    QString numberBox = QStringLiteral("cb_PJBH");
    QString numberLabel = QStringLiteral("票据编号：");
    QString numberColumn = QStringLiteral("票据编号");
    // The payer box; empty when the kind has none.
    QString payerBox = QStringLiteral("filterOutComp");
    QString payerLabel;
    QString payerColumn = QStringLiteral("出票人全称");
    QString payerPickTitle;
    QString payeeColumn = QStringLiteral("收款人全称");
    QString payeeLabel = QStringLiteral("收款单位：");
    // A second column each party box matches as well (a row qualifies by either); empty for none.
    QString payerColumn2;
    QString payeeColumn2;
    // The address-book kinds and titles of the two "选" pickers.
    QString payerPickKind = QStringLiteral("我方单位");
    QString payeePickKind = QStringLiteral("往来单位");
    QString payeePickTitle = QStringLiteral("选择收款单位");
    // A picked party without a full name gives its contact.
    bool pickContactWithoutName = false;
    QString dateColumn = QStringLiteral("出票日期");
    QString dateLabel = QStringLiteral("开票日期：");
    bool amountBoxes = true;
    // The column the total sums and the text before the sum.
    QString totalColumn = QStringLiteral("金额");
    QString totalCaption = QStringLiteral("金额汇总:￥");
    bool payerIsAccount = false;    // the picker puts the bank account into the box; Enter focuses 查 询
    // When "全 部" forgets the last query.
    enum class AllForgets { Always, Never, WhenClicked };
    AllForgets allForgets = AllForgets::Always;
    bool startPickerUnticks = false;
    bool rowColours = false;
    QString voidCaption; // empty: no void button
    QString voidPopup;   // empty: no popup item
    QString openPopup = QStringLiteral("打开查看");
    QString refreshPopup = QStringLiteral("刷新");
    QString columnsPopup = QStringLiteral("【隐藏/显示数据列】");
};

// What sets a bank bill's member apart, one row a kind; what a row leaves empty keeps the default above.
// The code names the form "fmSearch_<code>", the table "Data<code>Table" and the key "<code>View_DBLOPEN".
struct HistoryMemberRow {
    QStringView code = {};
    QStringView caption = {};
    QStringView billName = {};
    QStringView newBillCommand = {};
    QStringView payerLabel = {};
    QStringView payerPickTitle = {};
    QStringView numberBox = {};
    HistoryMember::AllForgets allForgets = HistoryMember::AllForgets::Always;
    bool startPickerUnticks = false;
    bool rowColours = false;
    QStringView voidCaption = {};
    QStringView voidPopup = {};
    QStringView openPopup = {};
    QStringView refreshPopup = {};
    QStringView columnsPopup = {};
    // What else the kind sets, last.
    void (*adjust)(HistoryMember&) = nullptr;

    HistoryMember member() const;
};

struct CellColours {
    QColor background;
    QColor text;
};

class THistoryForm : public QDialog {
    Q_OBJECT
public:
    ~THistoryForm() override;

    const HistoryMember& member() const { return m_member; }

    // Creates the member's single instance when empty and shows it modally.
    template <class Form>
    static void showModal(QPointer<Form>& instance)
    {
        if (!instance)
            instance = new Form;
        instance->runModal();
    }
    void runModal();

    // Handlers, under the names the forms use.
    void btQurClick();
    void btAllClick(bool byUser);
    void ATreeView1Click(QTreeWidgetItem* node);
    // The date tree as high as its nodes.
    void fitDateTree();
    // The 打开 button, "打开查看" and a double click; the button opens even with "双击打开" unticked.
    void DBGrid1DblClick(bool fromButton);
    void DBGrid1TitleClick(int column);
    void delClick();
    void btDeleteListClick();
    void DelAllClick();
    void voidClick();
    void priClick();
    void nRefreshClick();
    void nRemeberWidthClick();
    void nHideShowColumnClick();
    void btChoosePayeeClick();
    void btChoosePayerClick();

    // What the grid shows.
    int listedCount() const { return m_count; }
    // How a cell is painted: a member with row colours paints its own, others the grid's default (invalid).
    virtual CellColours cellColours(int row, int column, bool selected) const;

    // Controls, under their names.
    QGroupBox* GroupBox1 = nullptr;
    QComboBox* numberBox = nullptr; // cb_PJBH or cb_CDXYBH
    QLineEdit* filterSKR = nullptr;
    QLineEdit* payerBox = nullptr; // filterOutComp or filterOutBankAcct; nothing when the kind has none
    QPushButton *btChoose1 = nullptr, *btChoose2 = nullptr, *btClearSKRen = nullptr, *btClearOutComp = nullptr,
                *btClearJe = nullptr;
    QDateEdit *Date1 = nullptr, *Date2 = nullptr;
    QCheckBox* ckNomatterRQ = nullptr;
    QLineEdit *edtJEFrom = nullptr, *edtJETo = nullptr; // nothing when the kind has no amount boxes
    QGroupBox* RadioMatch = nullptr;
    QRadioButton *rbExact = nullptr, *rbContains = nullptr;
    QLabel *Pjcount = nullptr, *lbSumMoney = nullptr;
    QPushButton *btQur = nullptr, *btAll = nullptr, *btOpenView = nullptr, *btExit = nullptr;
    QCheckBox* ckDBLClick = nullptr;
    QTreeWidget* ATreeView1 = nullptr;
    QPushButton *pri = nullptr, *del = nullptr, *btDeleteList = nullptr, *DelAll = nullptr, *btVoid = nullptr;
    DbGrid* DBGrid1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction *N5 = nullptr, *nRefresh = nullptr, *nRemeberWidth = nullptr, *nHideShowColumn = nullptr,
            *nVoid = nullptr;
    QLineEdit* edtSQLQur = nullptr;

    static inline const QString kFreshQuery = QStringLiteral("edtSQLQur");

protected:
    explicit THistoryForm(HistoryMember member, QWidget* parent = nullptr);
    // The creation steps a member runs at the end of its constructor: pickers to today, then the query.
    void FormCreate();

    // What a member changes.
    // After the issue-date step; refused set stops the run.
    virtual void addMemberConditions(HistoryQuery& query, bool& refused) {}
    // The order part; by default the clicked column (else 流水号), newest first.
    virtual void buildOrder(HistoryQuery& query);
    virtual void showTotals(const HistoryQuery::Totals& totals);
    virtual bool showsTotal() const { return true; }
    // After a query that differed from the last one (run or refused) and the width restore.
    virtual void queryBuilt() {}
    virtual void queryFailed(const QString& error, const QString& sql);
    // Adds a command under the date tree, two to a row.
    void addLeftCommand(QPushButton* button);
    // Adds a node of the member's own below the date tree's root; the tree grows to show it whole.
    QTreeWidgetItem* addDateNode(const QString& text);
    // A date-tree node of the member's own; true when it handled the click.
    virtual bool memberTreeNode(const QString& text) { return false; }
    // "全 部" clears the member's own boxes, after the common ones and before any query.
    virtual void clearMemberBoxes() {}
    // After a plain date node set its dates, before the query runs.
    virtual void datePresetChosen() {}
    // Asked before "清空所有" deletes, after the common question; false cancels.
    virtual bool confirmClearAll() { return true; }
    // The button stays disabled after a Yes, or only after a deletion that succeeded.
    virtual bool disableClearAllOnFailure() const { return true; }
    virtual bool confirmDeleteList() { return true; }
    // Runs a list query of the member's own (the due views) without touching the stored last query.
    bool showView(const QString& sql, const QVariantList& values);
    int countRows(const QString& sql, const QVariantList& values) const;
    // A titled pair of radio buttons in the filter box, the second ticked; a click on either queries again.
    QGroupBox* queryChoice(const QString& name, const QString& title, QRadioButton*& first, const QString& firstText,
                           QRadioButton*& second, const QString& secondText);

    // Box colours: white, yellow (in use), red (refused).
    static void setBoxColour(QWidget* box, const QColor& colour);
    static QColor boxColour(const QWidget* box);
    void setPickerDates(QDateEdit* a, QDateEdit* b, const QDate& from, const QDate& to);

    QString orderColumnClicked() const { return m_orderColumn; }
    QString m_orderDirection = QStringLiteral("DESC");

    QVBoxLayout* m_conditions = nullptr; // rows of the 查询条件 group
    QHBoxLayout* m_numberGroup = nullptr; // the number's caption and box, which wrap as one
    QHBoxLayout* m_dateRow = nullptr;     // the dates, amounts, match mode, count and total
    QHBoxLayout* m_buttons = nullptr;
    QVBoxLayout* m_left = nullptr;
    QGridLayout* m_commands = nullptr; // the commands under the date tree
    QVBoxLayout* m_right = nullptr;
    bool m_settingDates = false;

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildForm();
    void ckNomatterRQClick();
    void filterKeyEnter(QLineEdit* box, bool payer);
    void cb_PJBHEnter();
    void applyTextCondition(HistoryQuery& query, QWidget* box, const QString& text, const QStringList& columns,
                            bool exact);
    QString pickedName(const TPerson& person) const;
    void applyAmountBound(HistoryQuery& query, QLineEdit* box, bool atLeast);
    bool runList(const HistoryQuery& query);
    bool reopenIntoBillForm(int id, const QString& variant);

    HistoryMember m_member;
    GridRowClicks* m_clicks = nullptr;
    QString m_orderColumn;
    int m_count = 0;
    bool m_closed = false;
};

class TBillNumberPanel;
struct NumberPanelKind;

// The cheque and the wire transfer: their books' blank numbers are registered from the list in advance, and
// "【修改编号】" changes the number of one row.
class TNumberedHistoryForm : public THistoryForm {
    Q_OBJECT
public:
    void btRecordNOsClick();
    // nModifyNOClick of the cheque, N3Click of the wire transfer.
    void modifyNumberClick();

    QPushButton* btRecordNOs = nullptr;
    QAction* nModifyNO = nullptr;
    TBillNumberPanel* panelImport = nullptr;

protected:
    TNumberedHistoryForm(HistoryMember member, const NumberPanelKind& kind, const QString& modifyActionName);
};

// The members. The cheque flips its order on every build once a title was clicked, colours its rows, voids
// and reports a failed query in one alert.
class TfmSearch_ZP : public TNumberedHistoryForm {
    Q_OBJECT
public:
    TfmSearch_ZP();

protected:
    void buildOrder(HistoryQuery& query) override;
    void queryFailed(const QString& error, const QString& sql) override;
};

class TfmSearch_JZD : public THistoryForm {
    Q_OBJECT
public:
    TfmSearch_JZD();
};

class TfmSearch_DHD : public TNumberedHistoryForm {
    Q_OBJECT
public:
    TfmSearch_DHD();
};

class TfmSearch_JKD : public THistoryForm {
    Q_OBJECT
public:
    TfmSearch_JKD();
};

class TfmSearch_JWH : public THistoryForm {
    Q_OBJECT
public:
    TfmSearch_JWH();
};

extern QPointer<TfmSearch_ZP> fmSearch_ZP;
extern QPointer<TfmSearch_JZD> fmSearch_JZD;
extern QPointer<TfmSearch_DHD> fmSearch_DHD;
extern QPointer<TfmSearch_JKD> fmSearch_JKD;
extern QPointer<TfmSearch_JWH> fmSearch_JWH;

// The history commands of the main window, by item name, and the due view the reminder opens.
struct HistoryCommand {
    QString name;
    std::function<void()> run;
};
QList<HistoryCommand> historyCommands();
void openDueView();
