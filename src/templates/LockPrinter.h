#pragma once
// "固定票据打印机": fixes one installed printer as the bill printer, and "打印机整体偏移参数适配": the printer
// presets of Config.ini applied to every template.
#include <QDialog>

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

class TfmLockPrinter : public QDialog {
    Q_OBJECT
public:
    explicit TfmLockPrinter(QWidget* parent = nullptr);
    ~TfmLockPrinter() override;

    // Creates the form when none exists and shows it modally.
    static void openModal();
    static TfmLockPrinter* instance();
    // Closes the form if it is still there (the main window is closing).
    static void closeOpen();

    void cbPrintersChange();
    void btLockClick();
    void btShiPeiClick();

    QComboBox* cbPrinters = nullptr;
    QPushButton* btLock = nullptr;
    QPushButton* btShiPei = nullptr;

private:
    void FormCreate();
};

class TfrmPrinterParam : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPrinterParam(QWidget* parent = nullptr);
    ~TfrmPrinterParam() override;

    static TfrmPrinterParam* instance();

    void loadAPrinter(const QString& model);
    void cb_PrintersWeKnowChange();
    void btApplyClick();
    void btTestPageClick();
    void Label25Click();

    QComboBox* cb_PrintersWeKnow = nullptr;
    QLineEdit* edtOX = nullptr;
    QLineEdit* edtOY = nullptr;
    QComboBox* cbODirection = nullptr;
    QLineEdit* edtOBoardPosition = nullptr;
    QLabel* Image1 = nullptr;
    QComboBox* cb_PrintersClient = nullptr;
    QLineEdit* edtUPrinter = nullptr;
    QSpinBox* edtUX = nullptr;
    QSpinBox* edtUY = nullptr;
    QComboBox* cbUDirection = nullptr;
    QLineEdit* edtUBoardPosition = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* btTestPage = nullptr;
    QLabel* Label25 = nullptr;

private:
    void FormCreate();
    // Fills the group of the model in use; a shift not given keeps the box's value.
    void showInUse(const QString& model, std::optional<int> x, std::optional<int> y, const QString& direction,
                   const QString& board);
};
