#pragma once
// The frame both batch lists stand on: the list grid with its pop-up menu, the column-fill panel, the first
// and last buttons, loading the list and keeping the grid's columns when the list closes. Each list places
// these pieces in its own layout, adds its own entries and says through the hooks what differs.
#include "core/BoundFilter.h"

#include <QAbstractItemView>
#include <QDialog>
#include <QSqlDatabase>
#include <QStringList>

#include <functional>

class DbGrid;
class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

class TBatchListForm : public QDialog {
    Q_OBJECT
public:
    ~TBatchListForm() override;

    BoundTableModel* listModel() const { return m_model; }

    // What the list's own print commands do; the pop-up menu's print entries run them.
    virtual void btStartPrintClick() = 0;
    virtual void nPrintSelClick() = 0;
    // "应用修改" of the fill panel.
    virtual void btModifyFieldClick() = 0;
    // Runs just before the pop-up menu shows, to fit its entries to the selection.
    virtual void PopupMenu1Popup() {}
    void btFinishedClick();

    DbGrid* DBGrid1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction *nPrintSel = nullptr, *mPrintAll = nullptr, *nRefresh = nullptr;
    QPushButton *btFirst = nullptr, *btLast = nullptr;
    QFrame* panelModify = nullptr;
    QComboBox *cbField = nullptr, *cbField1 = nullptr, *cbField2 = nullptr, *cbField3 = nullptr;
    QCheckBox* ckClear = nullptr;
    QPushButton *btModifyField = nullptr, *btFinished = nullptr;
    // Only on a panel made with a result label.
    QLabel* lbResult = nullptr;

protected:
    // The form name names the window and the Config.ini section of the grid's columns.
    explicit TBatchListForm(const QString& formName);

    // The grid DBGrid1, editable by the triggers given, and its still empty pop-up menu PopupMenu1.
    void makeGrid(QAbstractItemView::EditTriggers triggers);
    // Pop-up entries: the two print commands, the refresh, the column chooser and the column widths.
    void addPrintEntries(const QString& selectedCaption, const QString& allCaption);
    void addRefreshEntry(const QString& caption, const std::function<void()>& refresh);
    QAction* addColumnsEntry(const QString& name, const QString& caption);
    QAction* addWidthsEntry(const QString& name, const QString& caption);
    // "|<" and ">|": the first and the last listed row.
    void makeNavigation(const QString& firstHint = QString(), const QString& lastHint = QString());

    struct FillPanelLook {
        QString clearCaption;
        QString finishedCaption;
        QStringList tips;
        bool resultLabel = false;
        // Shown over the grid rather than laid out with it, so it paints its own background.
        bool floating = false;
    };
    // The hidden fill panel "target = operand + operand + operand"; the list lays it out (or not).
    void makeFillPanel(const FillPanelLook& look);
    // The four lists get the presets and every grid column but the key as "@" + name.
    void offerFillColumns(const QString& key);
    // The chosen target column without "@"; empty after telling the user to choose one.
    QString fillTarget();
    QStringList operandTexts() const;
    // False when the operands are all empty and the user does not want the column emptied.
    bool confirmFill(const QString& target, const QStringList& operands);

    // Reopens the list: every column of the table, the condition, ordered by the order column when it is
    // a column of the table (the key otherwise); the count box shows the rows, also after a grid edit.
    void loadList(const QSqlDatabase& db, const QString& table, const QString& key, const BoundCondition& condition,
                  const QString& orderColumn, bool descending, QLineEdit* countBox);
    void closeList();
    // After the list closed with the window, before the window's face is saved.
    virtual void listClosed() {}

    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    BoundTableModel* m_model = nullptr;
    const QString m_formName;
};
