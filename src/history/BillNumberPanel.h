#pragma once
// Bill numbers from the history lists: a panel that registers a range of blank numbers as "未用" rows, the
// change of one row's number, and numbers written into the selected rows of a list.
#include <QGroupBox>
#include <QString>

#include <functional>

class DbGrid;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

// What differs between the cheque's and the wire transfer's panel.
struct NumberPanelKind {
    QString table;        // DataZPTable
    QString templateKind; // the kind whose enabled variants the template box offers: "支票"
    QString pickTitle;    // the picker's title: "选取支票账户"
    QString lengthNote;   // the sentence after the length box
    bool trimsPrefix = false;
    // The company box shows its tooltip text while nothing was chosen.
    bool companyShowsTooltip = false;
};

class TBillNumberPanel : public QGroupBox {
    Q_OBJECT
public:
    TBillNumberPanel(NumberPanelKind kind, QWidget* parent);

    // "登记联号票据": shows the panel.
    void btRecordNOsClick();
    void Button5Click();
    void cbTemplateNameEnter();
    void btStartImportClick();
    void btEndImportClick();
    void edtQianZhuiExit();

    // The list's refresh command, run after a registration.
    std::function<void()> refreshList;

    QLineEdit *edtBH1 = nullptr, *edtBH2 = nullptr;
    QLineEdit *cbCompany = nullptr, *cbKHH = nullptr, *cbZH = nullptr;
    QPushButton* Button5 = nullptr;
    QComboBox* cbTemplateName = nullptr;
    QSpinBox* CtlLen = nullptr;
    QLineEdit* edtQianZhui = nullptr;
    QPushButton *btStartImport = nullptr, *btEndImport = nullptr;
    QLabel* lbStatus = nullptr;

    static inline const QString kCompanyTip = QStringLiteral("请点击选取..");

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    NumberPanelKind m_kind;
};

// "【修改编号】": asks for a new number of the grid's current row and writes it by 流水号.
void changeCurrentRowNumber(DbGrid* grid, const QString& table);
// "登记票据编号": one typed number for one row, or a start number counted up over the selected rows (the
// current row when none is selected), in list order.
void writeNumbersIntoSelectedRows(DbGrid* grid, const QString& table);
