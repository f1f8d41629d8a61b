#pragma once
// "票据整体打印设置": the values of one template that apply to all its items: the whole-print offset, the
// real paper size, the on-screen size of the bill picture and the feed direction.
#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QToolButton;

// Two arrow buttons beside an editor: left/right (horizontal) or up/down (vertical).
class TArrowPair : public QWidget {
    Q_OBJECT
public:
    TArrowPair(Qt::Orientation orientation, QWidget* parent = nullptr);
    QToolButton* first = nullptr;  // left or up
    QToolButton* second = nullptr; // right or down
};

class TfrmPrintOffset : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPrintOffset(QWidget* parent = nullptr);
    ~TfrmPrintOffset() override;

    // Creates the form when missing, sets the template and shows it modally.
    static void open(int checkTypeId);
    static TfrmPrintOffset* instance();

    int FCheckTypeID = 0;

    void FormShow();
    // Loads the template of the list's current entry into the editors.
    void loadParam();
    void btSaveMoveClick();
    void btPreviewItClick();
    void btPrintItemSetClick();
    void lbHaveALookClick(bool landscape);
    void linkClick();
    // An arrow click: steps of 0.1 mm added to the offset, saved at once.
    void moveBy(QSpinBox* editor, int step);

    QListWidget* listCheckTypeName = nullptr;
    QSpinBox* XMove = nullptr;
    QSpinBox* YMove = nullptr;
    TArrowPair* UpDown1 = nullptr;
    TArrowPair* UpDown2 = nullptr;
    QRadioButton* rdZX = nullptr;
    QRadioButton* rdHX = nullptr;
    QSpinBox* edtPWidth = nullptr;
    QSpinBox* edtPHeight = nullptr;
    QSpinBox* edtTWidth = nullptr;
    QSpinBox* edtTHeight = nullptr;
    QLabel* lbXMoveCm = nullptr;
    QLabel* lbYMoveCm = nullptr;
    QLabel* lbPWidthCm = nullptr;
    QLabel* lbPHeightCm = nullptr;
    QLabel* lbTypeName = nullptr;
    QPushButton* btSaveMove = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* btPreviewIt = nullptr;
    QPushButton* btPrintItemSet = nullptr;
    QLabel* lbHaveALook1 = nullptr;
    QLabel* lbHaveALook2 = nullptr;
    QLabel* lbLink = nullptr;

    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class SaveFrom { Button, Other };
    void save(SaveFrom from);
    void showCentimetres();
    QList<QSpinBox*> editors() const;

    bool m_loading = false;
};
