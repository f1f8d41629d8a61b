#pragma once
// "打印预览": the printed items of one template at real size over centimetre rulers, shifted by the
// whole-print offset, with a grid of the kind's sample data that can be edited.
#include <QDialog>

struct TenthMm;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QSplitter;
class QTableWidget;

// A track of centimetre ticks, 12 pixels thick.
class TRuler : public QWidget {
    Q_OBJECT
public:
    TRuler(Qt::Orientation orientation, int centimetres, int dpi, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Qt::Orientation m_orientation;
    int m_centimetres;
    int m_dpi;
};

class Tfm_PrintPreview : public QDialog {
    Q_OBJECT
public:
    explicit Tfm_PrintPreview(QWidget* parent = nullptr);
    ~Tfm_PrintPreview() override;

    // Creates the preview when missing and shows it modally; a template without a kind shows nothing.
    static void open(int checkTypeId);
    static Tfm_PrintPreview* instance();

    int FCheckTypeID = 0;
    // The screen's pixels per inch the preview converts at.
    int dpi() const { return m_dpi; }

    // Title, items and grid, in this order; false when the template has no kind (the preview closes).
    bool FormShow();
    bool loadTitle();
    void btLoadCheckItemClick();
    void btLoadListDictClick();
    void btEditDataClick();
    void ignoreOffsetClick();
    // Where the item panel stands for an offset: pixels of each.
    void placeItems(TenthMm xMove, TenthMm yMove);

    QLabel* lbTitle = nullptr;
    QPushButton* btEditData = nullptr;
    QCheckBox* cbIgnoreOffset = nullptr;
    QSpinBox* XMove = nullptr;
    QSpinBox* YMove = nullptr;
    QLineEdit* edtXCm = nullptr;
    QLineEdit* edtYCm = nullptr;
    QPushButton* btClose = nullptr;
    QSplitter* Splitter1 = nullptr;
    QTableWidget* gridDict = nullptr;
    QWidget* pnlPreview = nullptr;
    // The part of the preview right of and below the fixed rulers; the item panel moves inside it.
    QWidget* pnlStage = nullptr;
    QWidget* pnlItems = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void drawRulers(QWidget* on, int topCm, int leftCm, bool inner);
    void hideCoveredRulerLabels();
    void fitStage();
    void offsetEdited();
    void dictEdited(int row, int column);

    QString m_kind;
    int m_dpi = 96;
    bool m_loading = false;
    int m_xMove = 0; // the offset shown, 0.1 mm
    int m_yMove = 0;
};
