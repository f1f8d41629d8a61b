#pragma once
// The print-position designer: a template's printed items as boxes on a page of its paper size at true
// scale, moved, stepped and resized with the mouse or number boxes; items chosen by page, list, group or
// label pattern and aligned, sized and spread together. Every change is written to ckControl at once.
#include "core/DesignerBatch.h"
#include "core/ItemLayout.h"
#include "core/Lengths.h"
#include "core/TemplateRepository.h"
#include "platform/PictureFiles.h"

#include <QDialog>
#include <QGraphicsObject>
#include <QHash>

#include <functional>

class QAction;
class QCheckBox;
class QComboBox;
class QGraphicsScene;
class QGraphicsView;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;
class QStackedWidget;
class QStatusBar;
class QTabWidget;
class QWidget;
class TfmTemplateDesigner;

// One painted piece of an item: its name is the box name, its hint (toolTip) the item name.
// Design mode's "预览打印效果" opens the designer; called once at start-up (and by tests that emptied it).
void installPositionDesigner();

class TDesignerBox : public QGraphicsObject {
    Q_OBJECT
public:
    TDesignerBox(const DesignerBox& box, const QFont& font, TfmTemplateDesigner* owner);
    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    QString itemName() const { return toolTip(); }
    QString text() const { return m_text; }
    QSize size() const { return m_size; }
    PagePx left() const { return PagePx(int(pos().x())); }
    PagePx top() const { return PagePx(int(pos().y())); }
    // How far right of the item's position the printer puts this piece (its x term).
    TenthMm xTerm() const { return m_term; }
    const QFont& font() const { return m_font; }
    // Selected: red and opaque; else the normal colour, transparent or not.
    void setLook(bool selected, bool transparent);
    bool isRed() const { return m_red; }
    bool isOpaque() const { return m_opaque; }

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override;

private:
    TfmTemplateDesigner* m_owner;
    QString m_text;
    QSize m_size;
    QFont m_font;
    TenthMm m_term;
    bool m_red = false;
    bool m_opaque = true;
    bool m_pressed = false;
    bool m_dragging = false;
    QPointF m_pressAt;
};

class TfmTemplateDesigner : public QDialog {
    Q_OBJECT
public:
    explicit TfmTemplateDesigner(QWidget* parent = nullptr);
    ~TfmTemplateDesigner() override;

    // The single instance, created on first use; it frees itself on close.
    static TfmTemplateDesigner* instance();
    // Opens the designer modally on a template.
    static int showDesigner(int templateId);

    void setCheckTypeID(int id);
    int checkTypeID() const { return FCheckTypeID; }
    QString kind() const { return m_kind; }

    // The page: surface pixels at the current zoom, and the scale r in millimetres per pixel.
    QSize surfaceSize() const { return m_surface; }
    double scale() const { return m_mmPerPixel; }
    int zoom() const { return m_zoom; }
    PagePx GetPixByMMCent(TenthMm v) const;
    TenthMm GetMMCentByPix(PagePx p) const;
    QGraphicsView* pageView() const { return m_view; }
    QList<TDesignerBox*> boxes() const;
    TDesignerBox* box(const QString& name) const;
    QList<TDesignerBox*> boxesOf(const QString& itemName) const;
    QString statusText(int panel) const;
    const DesignerSelection& selection() const { return m_selection; }
    bool severalMode() const;

    // Painting and the property panel.
    void btloadCheckInfoClick();
    void btLoadCheckItemClick();
    void ARePaintItem(const QString& name, bool selected);
    void rePaintItems(const QStringList& names, bool selected);
    void ALoadDataByCtlName(const QString& name);
    void ASaveCtlDataField(const QString& name, const QString& column, const QString& value);
    void btSaveXYWHClick();
    void btSaveXYClick();
    void setZoom(int percent);

    // Choosing items.
    void paintItem(const QString& name, bool selected);
    void clearPainting();
    void addToSelection(const QString& entryOrName);
    void removeFromSelection(const QString& entryOrName);
    void setSeveralMode(bool several);

    // Mouse on a box (from TDesignerBox).
    void boxPressed(TDesignerBox* box);
    void boxDoubleClicked(TDesignerBox* box);
    bool canDrag(const TDesignerBox* box) const;
    void boxDragged(TDesignerBox* box);
    void boxDropped(TDesignerBox* box);

    QAction* actSelectAll = nullptr;
    QAction* actInvert = nullptr;
    QAction* actClearSelection = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildForm();
    QWidget* buildPropertyPanel();
    QWidget* buildBatchPages();
    void computeScale();
    void clearBoxes();
    void removeBoxesOf(const QString& name);
    void APaintNewItem(const TemplateRepository::DesignerRow& row, const ItemLayoutOptions& options, bool selected,
                       bool styled);
    void setStatus(int panel, const QString& text);
    void fillItemList();
    void refreshSelectedList();
    void applyPanelRule();
    void showPropertyPanel(bool show);
    QString entryForName(const QString& name) const;
    QStringList allEntries() const;
    void repaintChosen();
    void refreshSwitches();
    void moveChosen(const QString& column, int sign, QPushButton* button);
    void runBatch(BatchCommand command);
    void spreadChosen(bool horizontal);
    void selectAllItems();
    void invertSelection();
    void clearSelectionList();
    void chooseGroup(const QString& text);
    void fillGroups();
    void itemListClicked(QListWidgetItem* item);
    void itemListDoubleClicked(QListWidgetItem* item);
    void updateTestData();
    void browsePicture();
    // The guide picture at the page's size.
    void showGuide();
    void toggleFullScreen();
    void setStep(int tenths);
    void reportError(const DbError& e, const QString& prefix, bool inStatus);

    // A number box filled from the database keeps the stored value, which may lie outside its range, until
    // the user changes it; the saves that take several boxes write that value back unchanged.
    void loadSpin(QSpinBox* box, int stored);
    int spinValue(QSpinBox* box) const;
    void spinEdited(QSpinBox* box, const QString& column);
    bool singleEditAllowed() const;
    void saveCurrent(const QString& column, const QString& value, bool repaint = true);

    int FCheckTypeID = 0;
    QString m_kind;
    bool m_shown = false;
    bool m_loading = false;
    int m_zoom = 100;
    TenthMm m_pageWidth{2300};
    TenthMm m_pageLength{1270};
    TenthMm m_paperHeight{1270};
    QSize m_surface;
    double m_mmPerPixel = 0;
    ShownPicture m_guide;
    QSize m_guideAt; // the page size it was last read at
    DesignerSelection m_selection;
    QHash<QSpinBox*, int> m_stored;

    QGraphicsScene* m_scene = nullptr;
    QGraphicsView* m_view = nullptr;
    QGraphicsObject* m_pageItem = nullptr;
    QLabel* LbTitle = nullptr;
    QStatusBar* stateBar1 = nullptr;
    QList<QLabel*> m_panels;
    QWidget* m_sizeBar = nullptr;
    QWidget* m_middle = nullptr;
    QPushButton* m_fullScreen = nullptr;
    QLineEdit* edtPWidth = nullptr;
    QLineEdit* edtPHeight = nullptr;
    QLineEdit* edtPreImage = nullptr;
    QComboBox* cbZoom = nullptr;
    QSlider* StepLenth = nullptr;
    QLabel* m_stepLabel = nullptr;
    QCheckBox* ckTransportColor = nullptr;

    QStackedWidget* m_panelStack = nullptr;
    QSpinBox* edtCtlX = nullptr;
    QSpinBox* edtCtlY = nullptr;
    QSpinBox* edtCtlH = nullptr;
    QSpinBox* edtCtlW = nullptr;
    QComboBox* cbFontName = nullptr;
    QSpinBox* edtFontSize = nullptr;
    QCheckBox* ckBold = nullptr;
    QCheckBox* ckItalic = nullptr;
    QCheckBox* ckUnderLine = nullptr;
    QCheckBox* ckMutiLineOn = nullptr;
    QSpinBox* edtBreakNum = nullptr;
    QSpinBox* edtLineH = nullptr;
    QSpinBox* edtFontSizeBreak = nullptr;
    QList<QWidget*> m_wrapWidgets;
    QCheckBox* ckWidthAveOn = nullptr;
    QSpinBox* edtAveWidth = nullptr;
    QList<QWidget*> m_aveWidgets;
    QLineEdit* edtDefaultValue = nullptr;
    QComboBox* cbTestData = nullptr;

    QListWidget* lstAllCtlNames = nullptr;
    QListWidget* lstSelectedNames = nullptr;
    QRadioButton* m_single = nullptr;
    QRadioButton* m_several = nullptr;
    QComboBox* cbSelGroup = nullptr;

    QTabWidget* m_batchPages = nullptr;
    QComboBox* cbTabFontSize = nullptr;
    QComboBox* cbTabFontName = nullptr;
    QSpinBox* edtIncreaseX = nullptr;
    QSpinBox* edtIncreaseY = nullptr;
};
