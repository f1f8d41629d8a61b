#include "templates/TemplateDesigner.h"

#include "core/Functions.h"
#include "core/Lookups.h"
#include "platform/PrintFonts.h"
#include "platform/PromptService.h"
#include "platform/Services.h"
#include "templates/CheckDesign.h"
#include "templates/PrintOffset.h"

#include <QAction>
#include <QHash>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

QPointer<TfmTemplateDesigner> g_designer;

const QColor kNormalColor(132, 162, 249);
const QString kNoGroup = QStringLiteral("请选择分组");

// The page surface: white paper, the guide picture stretched over it; a click reports its pixel size.
class TDesignerPage : public QGraphicsObject {
public:
    TDesignerPage(std::function<void()> clicked) : m_clicked(std::move(clicked)) { setZValue(-1); }
    QRectF boundingRect() const override { return QRectF(QPointF(0, 0), QSizeF(m_size)); }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override
    {
        painter->fillRect(boundingRect(), Qt::white);
        if (!m_picture.isNull())
            painter->drawPixmap(boundingRect().toRect(), m_picture);
        painter->setPen(Qt::gray);
        painter->drawRect(boundingRect().adjusted(0, 0, -1, -1));
    }
    void setSize(QSize size)
    {
        prepareGeometryChange();
        m_size = size;
    }
    void setPicture(const QPixmap& picture)
    {
        m_picture = picture;
        update();
    }

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && m_clicked)
            m_clicked();
    }

private:
    std::function<void()> m_clicked;
    QSize m_size;
    QPixmap m_picture;
};

// Installed families not starting with "@", in reverse order, and the Windows names the print layer maps.
QStringList designerFonts()
{
    QStringList out;
    const QStringList families = QFontDatabase::families();
    for (auto it = families.crbegin(); it != families.crend(); ++it) {
        if (!it->startsWith(QLatin1Char('@')))
            out << *it;
    }
    for (const QString& name : windowsFontNames()) {
        if (!out.contains(name))
            out << name;
    }
    return out;
}

QString flag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

QString mmText(TenthMm v)
{
    return QString::number(v.value / 10.0);
}

} // namespace

void installPositionDesigner()
{
    TfmCheckDesign::openPositionDesigner = [](int templateId) { TfmTemplateDesigner::showDesigner(templateId); };
}

// ---------------------------------------------------------------------------------------------------------
// Boxes

TDesignerBox::TDesignerBox(const DesignerBox& box, const QFont& font, TfmTemplateDesigner* owner)
    : m_owner(owner), m_text(box.text), m_size(box.width.value, box.height.value), m_font(font), m_term(box.term)
{
    setObjectName(box.name);
    setPos(box.x.value, box.y.value);
}

QRectF TDesignerBox::boundingRect() const
{
    return QRectF(QPointF(0, 0), QSizeF(m_size));
}

void TDesignerBox::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    const QRectF r = boundingRect();
    if (m_opaque)
        painter->fillRect(r, m_red ? QColor(Qt::red) : kNormalColor);
    painter->setFont(m_font);
    painter->setPen(Qt::black);
    painter->drawText(r, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, m_text);
}

void TDesignerBox::setLook(bool selected, bool transparent)
{
    m_red = selected;
    m_opaque = selected || !transparent;
    update();
}

void TDesignerBox::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_owner->boxPressed(this);
    m_pressed = true;
    m_dragging = false;
    m_pressAt = event->scenePos();
    event->accept();
}

void TDesignerBox::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    if (!m_pressed)
        return;
    if (!m_dragging) {
        if ((event->scenePos() - m_pressAt).manhattanLength() < QApplication::startDragDistance()
            || !m_owner->canDrag(this))
            return;
        m_dragging = true;
    }
    // The box's top-left corner follows the pointer over the page.
    const QSizeF page = scene() ? scene()->sceneRect().size() : QSizeF();
    const QPointF at = event->scenePos();
    if (at.x() >= 0 && at.y() >= 0 && at.x() < page.width() && at.y() < page.height()) {
        setPos(std::floor(at.x()), std::floor(at.y()));
        m_owner->boxDragged(this);
    }
}

void TDesignerBox::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    const bool dropped = m_dragging;
    m_pressed = m_dragging = false;
    if (dropped) {
        // The drop repaints the item, which removes this box: not from inside its own event.
        QPointer<TDesignerBox> self(this);
        QPointer<TfmTemplateDesigner> owner(m_owner);
        QTimer::singleShot(0, m_owner, [self, owner] {
            if (self && owner)
                owner->boxDropped(self);
        });
    }
    event->accept();
}

void TDesignerBox::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_owner->boxDoubleClicked(this);
    event->accept();
}

// ---------------------------------------------------------------------------------------------------------
// The form

TfmTemplateDesigner::TfmTemplateDesigner(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fmTemplateDesigner"));
    setWindowTitle(QStringLiteral("打印预览"));
    setAttribute(Qt::WA_DeleteOnClose);
    buildForm();
    setStep(5);
    m_single->setChecked(true);
    setSeveralMode(false);
}

TfmTemplateDesigner::~TfmTemplateDesigner() = default;

TfmTemplateDesigner* TfmTemplateDesigner::instance()
{
    if (!g_designer)
        g_designer = new TfmTemplateDesigner(QApplication::activeWindow());
    return g_designer;
}

int TfmTemplateDesigner::showDesigner(int templateId)
{
    TfmTemplateDesigner* form = instance();
    form->setCheckTypeID(templateId);
    return prompts().execModal(form);
}

void TfmTemplateDesigner::buildForm()
{
    auto* root = new QVBoxLayout(this);
    LbTitle = new QLabel(this);
    LbTitle->setObjectName(QStringLiteral("LbTitle"));
    root->addWidget(LbTitle);

    // Paper size, picture, zoom.
    m_sizeBar = new QWidget(this);
    m_sizeBar->setObjectName(QStringLiteral("pnlPaperSize"));
    auto* bar = new QHBoxLayout(m_sizeBar);
    bar->setContentsMargins(0, 0, 0, 0);
    edtPWidth = new QLineEdit(m_sizeBar);
    edtPWidth->setObjectName(QStringLiteral("edtPWidth"));
    edtPHeight = new QLineEdit(m_sizeBar);
    edtPHeight->setObjectName(QStringLiteral("edtPHeight"));
    auto* saveSize = new QPushButton(QStringLiteral("【保存票据设置】"), m_sizeBar);
    saveSize->setObjectName(QStringLiteral("btSaveXY"));
    edtPreImage = new QLineEdit(m_sizeBar);
    edtPreImage->setObjectName(QStringLiteral("edtPreImage"));
    auto* browse = new QPushButton(QStringLiteral("浏览"), m_sizeBar);
    browse->setObjectName(QStringLiteral("btBrowse"));
    cbZoom = new QComboBox(m_sizeBar);
    cbZoom->setObjectName(QStringLiteral("cbZoom"));
    cbZoom->addItems({QStringLiteral("150"), QStringLiteral("120"), QStringLiteral("100"), QStringLiteral("80"),
                      QStringLiteral("50")});
    cbZoom->setCurrentText(QStringLiteral("100"));
    bar->addWidget(new QLabel(QStringLiteral("原始单据宽度:"), m_sizeBar));
    bar->addWidget(edtPWidth);
    bar->addWidget(new QLabel(QStringLiteral("厘米"), m_sizeBar));
    bar->addWidget(new QLabel(QStringLiteral("高度:"), m_sizeBar));
    bar->addWidget(edtPHeight);
    bar->addWidget(new QLabel(QStringLiteral("厘米"), m_sizeBar));
    bar->addWidget(saveSize);
    bar->addWidget(new QLabel(QStringLiteral("底图源"), m_sizeBar));
    bar->addWidget(edtPreImage);
    bar->addWidget(browse);
    bar->addWidget(cbZoom);
    root->addWidget(m_sizeBar);

    auto* body = new QHBoxLayout;
    root->addLayout(body, 1);

    // The page.
    m_scene = new QGraphicsScene(this);
    m_view = new QGraphicsView(m_scene, this);
    m_view->setObjectName(QStringLiteral("pageView"));
    m_view->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_view->setMinimumSize(400, 300);
    auto* page = new TDesignerPage([this] {
        setStatus(3, QString::number(m_surface.width()) + QStringLiteral(",") + QString::number(m_surface.height()));
    });
    page->setObjectName(QStringLiteral("Image1"));
    m_scene->addItem(page);
    m_pageItem = page;
    body->addWidget(m_view, 1);

    // The middle panel: lists, selection mode, steps, then the property panel or the batch pages.
    m_middle = new QWidget(this);
    m_middle->setObjectName(QStringLiteral("pnlMiddle"));
    auto* middle = new QVBoxLayout(m_middle);
    auto* lists = new QGridLayout;
    lists->addWidget(new QLabel(QStringLiteral("可用的:"), m_middle), 0, 0);
    lists->addWidget(new QLabel(QStringLiteral("选中的:"), m_middle), 0, 1);
    lstAllCtlNames = new QListWidget(m_middle);
    lstAllCtlNames->setObjectName(QStringLiteral("lstAllCtlNames"));
    lstSelectedNames = new QListWidget(m_middle);
    lstSelectedNames->setObjectName(QStringLiteral("lstSelectedNames"));
    lists->addWidget(lstAllCtlNames, 1, 0);
    lists->addWidget(lstSelectedNames, 1, 1);
    middle->addLayout(lists);

    auto* mode = new QGroupBox(QStringLiteral("选取"), m_middle);
    mode->setObjectName(QStringLiteral("RadioGrpSel"));
    auto* modeRow = new QHBoxLayout(mode);
    m_single = new QRadioButton(QStringLiteral("单选"), mode);
    m_several = new QRadioButton(QStringLiteral("多选"), mode);
    m_single->setObjectName(QStringLiteral("rbSingle"));
    m_several->setObjectName(QStringLiteral("rbSeveral"));
    modeRow->addWidget(m_single);
    modeRow->addWidget(m_several);
    modeRow->addWidget(new QLabel(QStringLiteral("分组:"), mode));
    cbSelGroup = new QComboBox(mode);
    cbSelGroup->setObjectName(QStringLiteral("cbSelGroup"));
    cbSelGroup->setEditable(true);
    cbSelGroup->setToolTip(kNoGroup);
    cbSelGroup->addItem(kNoGroup);
    cbSelGroup->installEventFilter(this);
    cbSelGroup->lineEdit()->installEventFilter(this);
    modeRow->addWidget(cbSelGroup);
    modeRow->addWidget(new QLabel(QStringLiteral("例如: 数量*"), mode));
    ckTransportColor = new QCheckBox(QStringLiteral("透明底色"), mode);
    ckTransportColor->setObjectName(QStringLiteral("ckTransportColor"));
    modeRow->addWidget(ckTransportColor);
    middle->addWidget(mode);

    // Step bar and the step buttons.
    auto* steps = new QHBoxLayout;
    StepLenth = new QSlider(Qt::Horizontal, m_middle);
    StepLenth->setObjectName(QStringLiteral("StepLenth"));
    StepLenth->setRange(1, 100);
    m_stepLabel = new QLabel(m_middle);
    m_stepLabel->setObjectName(QStringLiteral("lbStep"));
    steps->addWidget(StepLenth, 1);
    steps->addWidget(m_stepLabel);
    for (int mm : {1, 2, 3, 5, 10}) {
        auto* b = new QToolButton(m_middle);
        b->setText(QString::number(mm));
        b->setAutoRaise(true);
        connect(b, &QToolButton::clicked, this, [this, mm] { StepLenth->setValue(mm * 10); });
        steps->addWidget(b);
    }
    middle->addLayout(steps);
    auto* moves = new QHBoxLayout;
    const struct {
        const char* caption;
        const char* name;
        const char* column;
        int sign;
    } moveButtons[] = {{"上移", "btUp", "CtlY", -1},
                       {"下移", "btDown", "CtlY", 1},
                       {"左移", "btLeft", "CtlX", -1},
                       {"右移", "btRight", "CtlX", 1}};
    for (const auto& m : moveButtons) {
        auto* b = new QPushButton(QString::fromUtf8(m.caption), m_middle);
        b->setObjectName(QLatin1String(m.name));
        const QString column = QLatin1String(m.column);
        const int sign = m.sign;
        connect(b, &QPushButton::clicked, this, [this, column, sign, b] { moveChosen(column, sign, b); });
        moves->addWidget(b);
    }
    middle->addLayout(moves);

    m_panelStack = new QStackedWidget(m_middle);
    m_panelStack->addWidget(buildPropertyPanel());
    m_panelStack->addWidget(buildBatchPages());
    middle->addWidget(m_panelStack, 1);
    body->addWidget(m_middle);

    stateBar1 = new QStatusBar(this);
    stateBar1->setObjectName(QStringLiteral("stateBar1"));
    for (int i = 0; i < 4; ++i) {
        auto* l = new QLabel(stateBar1);
        l->setObjectName(QStringLiteral("stateBar1Panel%1").arg(i));
        stateBar1->addWidget(l, i == 3 ? 1 : 0);
        m_panels << l;
    }
    m_fullScreen = new QPushButton(QStringLiteral("满屏"), stateBar1);
    m_fullScreen->setObjectName(QStringLiteral("btFullScreen"));
    stateBar1->addPermanentWidget(m_fullScreen);
    root->addWidget(stateBar1);

    // Context menus of the two lists.
    actSelectAll = new QAction(QStringLiteral("全选"), this);
    actInvert = new QAction(QStringLiteral("反选"), this);
    actClearSelection = new QAction(QStringLiteral("清空选择"), this);
    connect(actSelectAll, &QAction::triggered, this, [this] { selectAllItems(); });
    connect(actInvert, &QAction::triggered, this, [this] { invertSelection(); });
    connect(actClearSelection, &QAction::triggered, this, [this] { clearSelectionList(); });
    lstAllCtlNames->setContextMenuPolicy(Qt::CustomContextMenu);
    lstSelectedNames->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(lstAllCtlNames, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu(this);
        menu.addAction(actSelectAll);
        menu.addAction(actInvert);
        menu.exec(lstAllCtlNames->viewport()->mapToGlobal(at));
    });
    connect(lstSelectedNames, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu(this);
        menu.addAction(actClearSelection);
        menu.exec(lstSelectedNames->viewport()->mapToGlobal(at));
    });
    for (QListWidget* list : {lstAllCtlNames, lstSelectedNames}) {
        list->installEventFilter(this);
        list->viewport()->installEventFilter(this);
    }

    connect(saveSize, &QPushButton::clicked, this, [this] { btSaveXYClick(); });
    connect(browse, &QPushButton::clicked, this, [this] { browsePicture(); });
    connect(cbZoom, &QComboBox::textActivated, this, [this](const QString& text) {
        bool ok = false;
        const int z = text.toInt(&ok);
        setZoom(ok && z > 0 ? z : 100);
    });
    connect(m_fullScreen, &QPushButton::clicked, this, [this] { toggleFullScreen(); });
    connect(StepLenth, &QSlider::valueChanged, this, [this](int v) { setStep(v); });
    connect(m_several, &QRadioButton::toggled, this, [this](bool on) { setSeveralMode(on); });
    connect(ckTransportColor, &QCheckBox::toggled, this, [this] {
        clearPainting();
        for (const QString& n : m_selection.names())
            paintItem(n, true);
    });
    connect(lstAllCtlNames, &QListWidget::itemClicked, this, [this](QListWidgetItem* it) { itemListClicked(it); });
    connect(lstAllCtlNames, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* it) { itemListDoubleClicked(it); });
    connect(cbSelGroup, &QComboBox::textActivated, this, [this](const QString& text) { chooseGroup(text); });
    connect(cbSelGroup->lineEdit(), &QLineEdit::returnPressed, this,
            [this] { chooseGroup(cbSelGroup->currentText()); });
}

QWidget* TfmTemplateDesigner::buildPropertyPanel()
{
    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("pnlProperty"));
    auto* grid = new QGridLayout(panel);
    int row = 0;
    auto spin = [panel](const char* name, int low, int high) {
        auto* s = new QSpinBox(panel);
        s->setObjectName(QLatin1String(name));
        s->setRange(low, high);
        return s;
    };
    auto addRow = [&](const char* caption, QWidget* w, const char* unit) {
        grid->addWidget(new QLabel(QString::fromUtf8(caption), panel), row, 0);
        grid->addWidget(w, row, 1);
        if (unit)
            grid->addWidget(new QLabel(QString::fromUtf8(unit), panel), row, 2);
        ++row;
    };
    edtCtlX = spin("edtCtlX", 0, 3000);
    edtCtlY = spin("edtCtlY", 0, 3000);
    edtCtlH = spin("edtCtlH", 0, 3000);
    edtCtlW = spin("edtCtlW", 0, 3000);
    addRow("距左:", edtCtlX, "0.1mm");
    addRow("距顶:", edtCtlY, "0.1mm");
    addRow("区域高:", edtCtlH, "0.1mm");
    addRow("区域宽:", edtCtlW, "0.1mm");
    auto* saveBoxes = new QPushButton(QStringLiteral("【保存项目设置】"), panel);
    saveBoxes->setObjectName(QStringLiteral("btSaveXYWH"));
    grid->addWidget(saveBoxes, row++, 0, 1, 3);

    cbFontName = new QComboBox(panel);
    cbFontName->setObjectName(QStringLiteral("cbFontName"));
    cbFontName->addItems(designerFonts());
    // No item chosen: no face shown.
    cbFontName->setCurrentIndex(-1);
    addRow("打印字体:", cbFontName, nullptr);
    edtFontSize = spin("edtFontSize", 6, 20);
    addRow("字号:", edtFontSize, nullptr);
    auto* styles = new QHBoxLayout;
    ckBold = new QCheckBox(QStringLiteral("粗体"), panel);
    ckBold->setObjectName(QStringLiteral("ckBold"));
    ckItalic = new QCheckBox(QStringLiteral("斜体"), panel);
    ckItalic->setObjectName(QStringLiteral("ckItalic"));
    ckUnderLine = new QCheckBox(QStringLiteral("下划线"), panel);
    ckUnderLine->setObjectName(QStringLiteral("ckUnderLine"));
    styles->addWidget(ckBold);
    styles->addWidget(ckItalic);
    styles->addWidget(ckUnderLine);
    grid->addLayout(styles, row++, 0, 1, 3);

    ckMutiLineOn = new QCheckBox(panel);
    ckMutiLineOn->setObjectName(QStringLiteral("ckMutiLineOn"));
    edtBreakNum = spin("edtBreakNum", 1, 200);
    grid->addWidget(ckMutiLineOn, row, 0, 1, 2);
    grid->addWidget(edtBreakNum, row++, 2);
    edtLineH = spin("edtLineH", 25, 200);
    auto* lineLabel = new QLabel(QStringLiteral("行高:"), panel);
    grid->addWidget(lineLabel, row, 0);
    grid->addWidget(edtLineH, row, 1);
    auto* lineUnit = new QLabel(QStringLiteral("0.1mm"), panel);
    grid->addWidget(lineUnit, row++, 2);
    edtFontSizeBreak = spin("edtFontSizeBreak", 6, 20);
    auto* breakLabel = new QLabel(QStringLiteral("换行字号:"), panel);
    grid->addWidget(breakLabel, row, 0);
    grid->addWidget(edtFontSizeBreak, row++, 1);
    m_wrapWidgets = {edtBreakNum, edtLineH, lineLabel, lineUnit, edtFontSizeBreak, breakLabel};

    ckWidthAveOn = new QCheckBox(panel);
    ckWidthAveOn->setObjectName(QStringLiteral("ckWidthAveOn"));
    grid->addWidget(ckWidthAveOn, row++, 0, 1, 3);
    edtAveWidth = spin("edtAveWidth", 20, 200);
    auto* aveLabel = new QLabel(QStringLiteral("字宽:"), panel);
    auto* aveUnit = new QLabel(QStringLiteral("(0.1mm)"), panel);
    grid->addWidget(aveLabel, row, 0);
    grid->addWidget(edtAveWidth, row, 1);
    grid->addWidget(aveUnit, row++, 2);
    m_aveWidgets = {edtAveWidth, aveLabel, aveUnit};

    edtDefaultValue = new QLineEdit(panel);
    edtDefaultValue->setObjectName(QStringLiteral("edtDefaultValue"));
    addRow("默认值：", edtDefaultValue, nullptr);
    cbTestData = new QComboBox(panel);
    cbTestData->setObjectName(QStringLiteral("cbTestData"));
    cbTestData->setEditable(true);
    cbTestData->addItems({QStringLiteral("示例商贸有限公司"), QStringLiteral("100000"), QStringLiteral("00000000"),
                          QStringLiteral("北京市示例区示例路1号"), QStringLiteral("签收前请确认包装完好，本人签收！")});
    for (int d = 1; d <= 10; ++d)
        cbTestData->addItem(QString::number(d % 10));
    cbTestData->setCurrentText(QString());
    addRow("测试数据：", cbTestData, nullptr);
    auto* updateTest = new QPushButton(QStringLiteral("更新测试"), panel);
    updateTest->setObjectName(QStringLiteral("btUpdateTest"));
    grid->addWidget(updateTest, row++, 0, 1, 3);
    grid->setRowStretch(row, 1);

    // Each box saves its column for the current item at once.
    const QList<std::pair<QSpinBox*, QString>> columns = {
        {edtCtlX, QStringLiteral("CtlX")},           {edtCtlY, QStringLiteral("CtlY")},
        {edtCtlH, QStringLiteral("CtlH")},           {edtCtlW, QStringLiteral("CtlW")},
        {edtFontSize, QStringLiteral("CtlFontSize")}, {edtBreakNum, QStringLiteral("BreakNum")},
        {edtLineH, QStringLiteral("CtlLH")},         {edtFontSizeBreak, QStringLiteral("BreakFontSize")},
        {edtAveWidth, QStringLiteral("FitParam")}};
    for (const auto& [box, column] : columns) {
        QSpinBox* b = box;
        const QString c = column;
        connect(b, &QSpinBox::valueChanged, this, [this, b, c] { spinEdited(b, c); });
    }
    connect(cbFontName, &QComboBox::currentTextChanged, this, [this](const QString& face) {
        if (singleEditAllowed())
            saveCurrent(QStringLiteral("CtlFontName"), face.isEmpty() ? TemplateNames::kDefaultFont : face);
    });
    const QList<std::pair<QCheckBox*, QString>> flags = {
        {ckBold, QStringLiteral("Bold")}, {ckItalic, QStringLiteral("Italic")}, {ckUnderLine, QStringLiteral("UnderLine")}};
    for (const auto& [box, column] : flags) {
        QCheckBox* b = box;
        const QString c = column;
        connect(b, &QCheckBox::toggled, this, [this, c](bool on) {
            if (singleEditAllowed())
                saveCurrent(c, flag(on));
        });
    }
    connect(ckMutiLineOn, &QCheckBox::toggled, this, [this](bool on) {
        refreshSwitches();
        if (!singleEditAllowed())
            return;
        if (on) {
            saveCurrent(QStringLiteral("BreakNum"), QString::number(spinValue(edtBreakNum)), false);
            saveCurrent(QStringLiteral("BreakFontSize"), QString::number(spinValue(edtFontSizeBreak)), false);
            saveCurrent(QStringLiteral("CtlLH"), QString::number(spinValue(edtLineH)));
        } else {
            saveCurrent(QStringLiteral("BreakNum"), QString());
        }
    });
    connect(ckWidthAveOn, &QCheckBox::toggled, this, [this](bool on) {
        refreshSwitches();
        if (!singleEditAllowed())
            return;
        if (on) {
            saveCurrent(QStringLiteral("FitParam"), QString::number(spinValue(edtAveWidth)));
            prompts().inform(QStringLiteral("等宽打印勾选后，需要修改字宽后才生效（大于25=2.5mm）！"));
        } else {
            saveCurrent(QStringLiteral("FitParam"), QString());
        }
    });
    connect(edtDefaultValue, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (singleEditAllowed())
            saveCurrent(QStringLiteral("InitValue"), text, false);
    });
    connect(saveBoxes, &QPushButton::clicked, this, [this] { btSaveXYWHClick(); });
    connect(updateTest, &QPushButton::clicked, this, [this] { updateTestData(); });
    refreshSwitches();
    return panel;
}

QWidget* TfmTemplateDesigner::buildBatchPages()
{
    m_batchPages = new QTabWidget;
    m_batchPages->setObjectName(QStringLiteral("pgBatch"));

    auto* sizePage = new QWidget;
    auto* sizeRow = new QHBoxLayout(sizePage);
    cbTabFontSize = new QComboBox(sizePage);
    cbTabFontSize->setObjectName(QStringLiteral("cbTabFontSize"));
    for (int s = 8; s <= 20; ++s)
        cbTabFontSize->addItem(QString::number(s));
    cbTabFontSize->setCurrentText(QStringLiteral("11"));
    auto* applySize = new QPushButton(QStringLiteral("批量应用"), sizePage);
    applySize->setObjectName(QStringLiteral("btApplyFontSize"));
    sizeRow->addWidget(new QLabel(QStringLiteral("字号:"), sizePage));
    sizeRow->addWidget(cbTabFontSize);
    sizeRow->addWidget(applySize);
    m_batchPages->addTab(sizePage, QStringLiteral("批量改字号"));

    auto* fontPage = new QWidget;
    auto* fontRow = new QHBoxLayout(fontPage);
    cbTabFontName = new QComboBox(fontPage);
    cbTabFontName->setObjectName(QStringLiteral("cbTabFontName"));
    auto* applyFont = new QPushButton(QStringLiteral("批量应用"), fontPage);
    applyFont->setObjectName(QStringLiteral("btApplyFontName"));
    fontRow->addWidget(new QLabel(QStringLiteral("字体:"), fontPage));
    fontRow->addWidget(cbTabFontName);
    fontRow->addWidget(applyFont);
    m_batchPages->addTab(fontPage, QStringLiteral("批量改字体"));

    auto* alignPage = new QWidget;
    auto* alignGrid = new QGridLayout(alignPage);
    const struct {
        const char* caption;
        const char* name;
        BatchCommand command;
    } commands[] = {{"最左对齐", "btAlignLeft", BatchCommand::AlignLeft},
                    {"最右对齐", "btAlignRight", BatchCommand::AlignRight},
                    {"最顶对齐", "btAlignTop", BatchCommand::AlignTop},
                    {"最底对齐", "btAlignBottom", BatchCommand::AlignBottom},
                    {"等宽-最宽", "btWidest", BatchCommand::Widest},
                    {"等高-最高", "btTallest", BatchCommand::Tallest},
                    {"等宽-最窄", "btNarrowest", BatchCommand::Narrowest},
                    {"等高-最矮", "btShortest", BatchCommand::Shortest},
                    {"+宽", "btWider", BatchCommand::Wider},
                    {"-宽", "btNarrower", BatchCommand::Narrower},
                    {"+高", "btTaller", BatchCommand::Taller},
                    {"-高", "btShorter", BatchCommand::Shorter}};
    int i = 0;
    for (const auto& c : commands) {
        auto* b = new QPushButton(QString::fromUtf8(c.caption), alignPage);
        b->setObjectName(QLatin1String(c.name));
        const BatchCommand command = c.command;
        connect(b, &QPushButton::clicked, this, [this, command] { runBatch(command); });
        alignGrid->addWidget(b, i / 4, i % 4);
        ++i;
    }
    m_batchPages->addTab(alignPage, QStringLiteral("批量对齐、大小"));

    auto* spreadPage = new QWidget;
    auto* spreadGrid = new QGridLayout(spreadPage);
    edtIncreaseX = new QSpinBox(spreadPage);
    edtIncreaseX->setObjectName(QStringLiteral("edtIncreaseX"));
    edtIncreaseX->setRange(20, 1000);
    edtIncreaseX->setValue(40);
    edtIncreaseY = new QSpinBox(spreadPage);
    edtIncreaseY->setObjectName(QStringLiteral("edtIncreaseY"));
    edtIncreaseY->setRange(20, 1000);
    edtIncreaseY->setValue(50);
    auto* spreadX = new QPushButton(QStringLiteral("批量应用-横向"), spreadPage);
    spreadX->setObjectName(QStringLiteral("btSpreadX"));
    auto* spreadY = new QPushButton(QStringLiteral("批量应用-纵向"), spreadPage);
    spreadY->setObjectName(QStringLiteral("btSpreadY"));
    spreadGrid->addWidget(new QLabel(QStringLiteral("递增宽度:"), spreadPage), 0, 0);
    spreadGrid->addWidget(edtIncreaseX, 0, 1);
    spreadGrid->addWidget(new QLabel(QStringLiteral("0.1mm"), spreadPage), 0, 2);
    spreadGrid->addWidget(spreadX, 0, 3);
    spreadGrid->addWidget(new QLabel(QStringLiteral("递增高度:"), spreadPage), 1, 0);
    spreadGrid->addWidget(edtIncreaseY, 1, 1);
    spreadGrid->addWidget(new QLabel(QStringLiteral("0.1mm"), spreadPage), 1, 2);
    spreadGrid->addWidget(spreadY, 1, 3);
    m_batchPages->addTab(spreadPage, QStringLiteral("批量纵向分布"));

    connect(applySize, &QPushButton::clicked, this, [this] { runBatch(BatchCommand::FontSize); });
    connect(applyFont, &QPushButton::clicked, this, [this] { runBatch(BatchCommand::FontName); });
    connect(spreadX, &QPushButton::clicked, this, [this] { spreadChosen(true); });
    connect(spreadY, &QPushButton::clicked, this, [this] { spreadChosen(false); });
    connect(m_batchPages, &QTabWidget::currentChanged, this, [this, fontPage](int) {
        if (m_batchPages->currentWidget() != fontPage)
            return;
        const QString keep = cbTabFontName->currentText();
        cbTabFontName->clear();
        for (int k = 0; k < cbFontName->count(); ++k)
            cbTabFontName->addItem(cbFontName->itemText(k));
        cbTabFontName->setCurrentIndex(cbTabFontName->findText(keep));
    });
    return m_batchPages;
}

void TfmTemplateDesigner::setCheckTypeID(int id)
{
    FCheckTypeID = id;
    m_kind.clear();
    try {
        Lookups().loadCheckTypeFirstNameByID(QString::number(id), m_kind);
    } catch (const DbError& e) {
        setStatus(3, e.message());
    }
    setStatus(0, m_kind);
}

void TfmTemplateDesigner::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    QString fullName;
    try {
        Lookups().loadCheckTypeFullNameByID(QString::number(FCheckTypeID), fullName);
    } catch (const DbError&) {
        fullName.clear();
    }
    if (m_kind.isEmpty() || fullName.isEmpty()) {
        prompts().inform(QStringLiteral("没有找到对应的单据信息~"));
        QTimer::singleShot(0, this, [this] { close(); });
        return;
    }
    LbTitle->setText(QStringLiteral("【") + fullName + QStringLiteral("】打印设置"));
    btloadCheckInfoClick();
    btLoadCheckItemClick();
    fillItemList();
}

// ---------------------------------------------------------------------------------------------------------
// Page and scale

PagePx TfmTemplateDesigner::GetPixByMMCent(TenthMm v) const
{
    return tenthsToPage(v, m_mmPerPixel);
}

TenthMm TfmTemplateDesigner::GetMMCentByPix(PagePx p) const
{
    return pageToTenths(p, m_mmPerPixel);
}

void TfmTemplateDesigner::computeScale()
{
    const int dpi = m_view->logicalDpiX();
    const auto pixels = [&](TenthMm length) {
        return int(std::nearbyint(length.millimetres() / 25.4 * dpi * m_zoom / 100.0));
    };
    m_surface = QSize(qMax(1, pixels(m_pageWidth)), qMax(1, pixels(m_pageLength)));
    m_mmPerPixel = m_pageWidth.millimetres() / m_surface.width();
    static_cast<TDesignerPage*>(m_pageItem)->setSize(m_surface);
    m_scene->setSceneRect(QRectF(QPointF(0, 0), QSizeF(m_surface)));
}

void TfmTemplateDesigner::btloadCheckInfoClick()
{
    try {
        const std::optional<TemplateRecord> t = TemplateRepository().load(FCheckTypeID);
        if (t) {
            const TenthMm width = t->paperWidth();
            m_paperHeight = t->paperHeight();
            edtCtlY->setMaximum(qMax(0, m_paperHeight.value - 5));
            edtPWidth->setText(QString::number(width.value / 100.0));
            edtPHeight->setText(QString::number(m_paperHeight.value / 100.0));
            m_pageWidth = width;
            m_pageLength = m_paperHeight;
            setStatus(0, m_kind + QStringLiteral("[") + mmText(m_pageWidth) + QStringLiteral(",")
                             + mmText(m_pageLength) + QStringLiteral("]"));
            if (!t->preImgUrl.isEmpty())
                edtPreImage->setText(t->preImgUrl);
        }
    } catch (const DbError& e) {
        setStatus(3, e.message());
    }
    computeScale();
}

void TfmTemplateDesigner::setZoom(int percent)
{
    m_zoom = percent;
    if (cbZoom->currentText() != QString::number(percent))
        cbZoom->setCurrentText(QString::number(percent));
    btLoadCheckItemClick();
}

QList<TDesignerBox*> TfmTemplateDesigner::boxes() const
{
    QList<TDesignerBox*> out;
    for (QGraphicsItem* item : m_scene->items(Qt::AscendingOrder)) {
        if (auto* b = dynamic_cast<TDesignerBox*>(item))
            out << b;
    }
    return out;
}

TDesignerBox* TfmTemplateDesigner::box(const QString& name) const
{
    for (TDesignerBox* b : boxes()) {
        if (b->objectName() == name)
            return b;
    }
    return nullptr;
}

QList<TDesignerBox*> TfmTemplateDesigner::boxesOf(const QString& itemName) const
{
    QList<TDesignerBox*> out;
    for (TDesignerBox* b : boxes()) {
        if (b->itemName().compare(itemName, Qt::CaseInsensitive) == 0)
            out << b;
    }
    return out;
}

void TfmTemplateDesigner::clearBoxes()
{
    for (TDesignerBox* b : boxes()) {
        m_scene->removeItem(b);
        b->deleteLater();
    }
}

void TfmTemplateDesigner::removeBoxesOf(const QString& name)
{
    for (TDesignerBox* b : boxesOf(name)) {
        m_scene->removeItem(b);
        b->deleteLater();
    }
}

QString TfmTemplateDesigner::statusText(int panel) const
{
    return panel >= 0 && panel < m_panels.size() ? m_panels.at(panel)->text() : QString();
}

void TfmTemplateDesigner::setStatus(int panel, const QString& text)
{
    if (panel >= 0 && panel < m_panels.size())
        m_panels.at(panel)->setText(text);
}

void TfmTemplateDesigner::reportError(const DbError& e, const QString& prefix, bool inStatus)
{
    if (inStatus)
        setStatus(3, prefix + e.message());
    else
        prompts().inform(prefix + e.message(), QString(), PromptIcon::Warning);
}

// ---------------------------------------------------------------------------------------------------------
// Property panel

void TfmTemplateDesigner::loadSpin(QSpinBox* box, int stored)
{
    box->setValue(stored);
    m_stored.insert(box, stored);
}

int TfmTemplateDesigner::spinValue(QSpinBox* box) const
{
    return m_stored.value(box, box->value());
}

bool TfmTemplateDesigner::singleEditAllowed() const
{
    return !m_loading && m_selection.size() <= 1;
}

void TfmTemplateDesigner::spinEdited(QSpinBox* box, const QString& column)
{
    if (m_loading)
        return;
    m_stored.remove(box);
    if (singleEditAllowed())
        saveCurrent(column, QString::number(box->value()));
}

void TfmTemplateDesigner::saveCurrent(const QString& column, const QString& value, bool repaint)
{
    const QString name = m_selection.current();
    ASaveCtlDataField(name, column, value);
    if (repaint && !name.isEmpty())
        ARePaintItem(name, true);
}

void TfmTemplateDesigner::ALoadDataByCtlName(const QString& name)
{
    std::optional<TemplateRepository::DesignerRow> row;
    try {
        row = TemplateRepository().designerRow(FCheckTypeID, m_kind, name);
    } catch (const DbError& e) {
        reportError(e, QString(), true);
        return;
    }
    if (!row)
        return;
    m_loading = true;
    const auto done = qScopeGuard([this] {
        m_loading = false;
        refreshSwitches();
    });
    const TemplateItem& it = row->item;
    m_stored.clear();
    loadSpin(edtCtlX, it.ctlX.value);
    loadSpin(edtCtlY, it.ctlY.value);
    loadSpin(edtFontSize, it.fontSize);
    loadSpin(edtCtlW, it.ctlW == TenthMm(0) ? GetMMCentByPix(pageFromScreen(it.srcW)).value : it.ctlW.value);
    loadSpin(edtCtlH, it.ctlH == TenthMm(0) ? GetMMCentByPix(pageFromScreen(it.srcH)).value : it.ctlH.value);
    const QString face = it.fontName();
    if (cbFontName->findText(face) < 0)
        cbFontName->addItem(face);
    cbFontName->setCurrentText(face);
    ckBold->setChecked(it.isBold());
    ckItalic->setChecked(it.isItalic());
    ckUnderLine->setChecked(it.isUnderLine());
    const bool wraps = !it.breakNum.isEmpty();
    ckMutiLineOn->setChecked(wraps);
    if (wraps)
        loadSpin(edtBreakNum, textToInt(it.breakNum).value_or(0));
    else
        loadSpin(edtBreakNum, 50);
    loadSpin(edtFontSizeBreak, wraps ? it.storedBreakFontSize : it.fontSize);
    loadSpin(edtLineH, it.storedLineStep <= TenthMm(0) ? 50 : it.storedLineStep.value);
    const bool cells = !it.fitParam.isEmpty();
    ckWidthAveOn->setChecked(cells);
    if (cells)
        loadSpin(edtAveWidth, textToInt(it.fitParam).value_or(edtAveWidth->minimum()));
    else
        loadSpin(edtAveWidth, edtAveWidth->minimum());
    cbTestData->setCurrentText(row->dict.ctlData);
    edtDefaultValue->setText(it.initValue);
}

void TfmTemplateDesigner::refreshSwitches()
{
    const bool wraps = ckMutiLineOn->isChecked();
    ckMutiLineOn->setText(wraps ? QStringLiteral("需换行,超过     汉字换行打印.") : QStringLiteral("无需换行打印."));
    for (QWidget* w : m_wrapWidgets)
        w->setVisible(wraps);
    const bool cells = ckWidthAveOn->isChecked();
    ckWidthAveOn->setText(cells ? QStringLiteral("需等宽打印,") : QStringLiteral("无需等宽打印."));
    for (QWidget* w : m_aveWidgets)
        w->setVisible(cells);
}

void TfmTemplateDesigner::ASaveCtlDataField(const QString& name, const QString& column, const QString& value)
{
    if (name.isEmpty() || column.isEmpty())
        return;
    try {
        switch (TemplateRepository().saveItemColumn(FCheckTypeID, name, column, value)) {
        case TemplateRepository::ColumnSave::Saved:
            setStatus(3, name + QStringLiteral(":") + column + QStringLiteral("=") + value + QStringLiteral("属性保存成功~"));
            break;
        case TemplateRepository::ColumnSave::Duplicate:
            prompts().inform(QStringLiteral("保存出错,同一个项目多条记录=！") + name + QStringLiteral(",")
                             + QString::number(FCheckTypeID));
            break;
        case TemplateRepository::ColumnSave::Unchanged:
        case TemplateRepository::ColumnSave::Missing:
            break;
        }
    } catch (const DbError& e) {
        reportError(e, QStringLiteral("保存错误"), false);
    }
}

void TfmTemplateDesigner::btSaveXYWHClick()
{
    if (m_selection.size() >= 2) {
        setStatus(3, QStringLiteral("单选一个项目才可以保存！"));
        return;
    }
    const QString name = m_selection.current();
    ASaveCtlDataField(name, QStringLiteral("CtlY"), QString::number(spinValue(edtCtlY)));
    ASaveCtlDataField(name, QStringLiteral("CtlX"), QString::number(spinValue(edtCtlX)));
    ASaveCtlDataField(name, QStringLiteral("CtlW"), QString::number(spinValue(edtCtlW)));
    ASaveCtlDataField(name, QStringLiteral("CtlH"), QString::number(spinValue(edtCtlH)));
}

void TfmTemplateDesigner::btSaveXYClick()
{
    bool okHeight = false, okWidth = false;
    const double height = edtPHeight->text().trimmed().toDouble(&okHeight);
    if (!okHeight) {
        prompts().inform(QStringLiteral("'") + edtPHeight->text() + QStringLiteral("' is not a valid floating point value"),
                         QString(), PromptIcon::Critical);
        return;
    }
    const int heightMm = int(std::nearbyint(height * 10));
    if (heightMm > 320) {
        prompts().inform(QStringLiteral("失败，票据最高不能大于32厘米。"));
        return;
    }
    const double width = edtPWidth->text().trimmed().toDouble(&okWidth);
    if (!okWidth) {
        prompts().inform(QStringLiteral("'") + edtPWidth->text() + QStringLiteral("' is not a valid floating point value"),
                         QString(), PromptIcon::Critical);
        return;
    }
    const int widthMm = int(std::nearbyint(width * 10));
    if (widthMm > 300) {
        prompts().inform(QStringLiteral("失败，票据最宽不能大于30厘米。"));
        return;
    }
    try {
        if (TemplateRepository().setPaperSize(FCheckTypeID, TenthMm(int(std::nearbyint(width * 100))),
                                              TenthMm(int(std::nearbyint(height * 100))))) {
            prompts().inform(QStringLiteral("底图实际长和宽保存成功！"));
            m_pageLength = TenthMm(heightMm * 10);
            m_pageWidth = TenthMm(widthMm * 10);
            btLoadCheckItemClick();
        }
    } catch (const DbError& e) {
        reportError(e, QString(), false);
        return;
    }
    // The whole-print settings show the paper size too.
    if (TfrmPrintOffset* offset = TfrmPrintOffset::instance(); offset && offset->isVisible())
        offset->loadParam();
}

// ---------------------------------------------------------------------------------------------------------
// Steps and drags

void TfmTemplateDesigner::setStep(int tenths)
{
    if (StepLenth->value() != tenths)
        StepLenth->setValue(tenths);
    m_stepLabel->setText(QString::number(tenths * 0.1) + QStringLiteral("mm"));
    for (QSpinBox* b : {edtCtlX, edtCtlY, edtCtlW, edtCtlH})
        b->setSingleStep(tenths);
}

void TfmTemplateDesigner::moveChosen(const QString& column, int sign, QPushButton* button)
{
    const QStringList names = m_selection.names();
    if (names.isEmpty())
        return;
    button->setEnabled(false);
    const auto enable = qScopeGuard([button] { button->setEnabled(true); });
    const int delta = sign * StepLenth->value();
    QStringList missing;
    try {
        TemplateRepository().increaseItems(FCheckTypeID, names, column, delta, &missing);
    } catch (const DbError& e) {
        reportError(e, QStringLiteral("移动项目,修改错误！"), false);
        return;
    }
    for (const QString& n : missing)
        prompts().inform(QStringLiteral("修改错误！") + QStringLiteral("update ckControl set %1=%1+%2 where CheckTypeId=%3 and CtlName='%4'")
                                                          .arg(column, QString::number(delta), QString::number(FCheckTypeID), n));
    repaintChosen();
    if (m_selection.size() == 1)
        ALoadDataByCtlName(m_selection.current());
}

bool TfmTemplateDesigner::canDrag(const TDesignerBox* box) const
{
    return m_selection.size() == 1 && box->isRed();
}

void TfmTemplateDesigner::boxDragged(TDesignerBox* box)
{
    m_loading = true;
    // The box shows where the printer puts the text, its x term to the right of the item's position.
    edtCtlX->setValue((GetMMCentByPix(box->left()) - box->xTerm()).value);
    edtCtlY->setValue(GetMMCentByPix(box->top()).value);
    m_loading = false;
    m_stored.remove(edtCtlX);
    m_stored.remove(edtCtlY);
    setStatus(3, QStringLiteral("Image1 DragOver!"));
}

void TfmTemplateDesigner::boxDropped(TDesignerBox* box)
{
    setStatus(3, QStringLiteral("End Control Drag!"));
    const QString name = box->itemName();
    btSaveXYWHClick();
    ARePaintItem(name, true);
}

// ---------------------------------------------------------------------------------------------------------
// Choosing items

bool TfmTemplateDesigner::severalMode() const
{
    return m_several->isChecked();
}

QString TfmTemplateDesigner::entryForName(const QString& name) const
{
    std::optional<QString> label;
    try {
        label = TemplateRepository().dictLabel(m_kind, name);
    } catch (const DbError&) {
    }
    return (label ? *label : QStringLiteral("错误")) + QStringLiteral("=") + name;
}

QStringList TfmTemplateDesigner::allEntries() const
{
    QStringList out;
    for (int i = 0; i < lstAllCtlNames->count(); ++i)
        out << lstAllCtlNames->item(i)->text();
    return out;
}

void TfmTemplateDesigner::addToSelection(const QString& entryOrName)
{
    const QString entry = entryOrName.contains(QLatin1Char('=')) ? entryOrName : entryForName(entryOrName);
    m_selection.add(entry, severalMode());
    refreshSelectedList();
}

void TfmTemplateDesigner::removeFromSelection(const QString& entryOrName)
{
    m_selection.remove(entryOrName);
    refreshSelectedList();
}

void TfmTemplateDesigner::refreshSelectedList()
{
    lstSelectedNames->clear();
    lstSelectedNames->addItems(m_selection.entries());
}

void TfmTemplateDesigner::showPropertyPanel(bool show)
{
    m_panelStack->setCurrentIndex(show ? 0 : 1);
}

void TfmTemplateDesigner::applyPanelRule()
{
    showPropertyPanel(m_selection.size() < 2);
}

void TfmTemplateDesigner::setSeveralMode(bool several)
{
    if (m_several->isChecked() != several) {
        // The radio button's own signal comes back here.
        (several ? m_several : m_single)->setChecked(true);
        return;
    }
    if (several) {
        cbSelGroup->setEnabled(true);
        showPropertyPanel(false);
    } else {
        m_selection.clear();
        refreshSelectedList();
        cbSelGroup->setCurrentIndex(cbSelGroup->count() - 1);
        showPropertyPanel(true);
        cbSelGroup->setEnabled(false);
    }
    clearPainting();
}

void TfmTemplateDesigner::boxPressed(TDesignerBox* box)
{
    const QString name = box->itemName();
    if (!severalMode()) {
        for (TDesignerBox* b : boxes())
            b->setLook(false, ckTransportColor->isChecked());
        m_selection.clear();
    }
    if (box->isRed()) {
        removeFromSelection(name);
        paintItem(name, false);
    } else {
        paintItem(name, true);
        addToSelection(name);
        if (m_selection.size() == 1)
            ALoadDataByCtlName(name);
    }
    refreshSelectedList();
    applyPanelRule();
}

void TfmTemplateDesigner::boxDoubleClicked(TDesignerBox* box)
{
    const QString name = box->itemName();
    if (severalMode()) {
        for (TDesignerBox* b : boxes())
            b->setLook(false, ckTransportColor->isChecked());
        m_selection.clear();
        showPropertyPanel(true);
    }
    addToSelection(name);
    paintItem(name, true);
    ALoadDataByCtlName(name);
}

void TfmTemplateDesigner::fillItemList()
{
    lstAllCtlNames->clear();
    if (m_kind.isEmpty())
        return;
    try {
        for (const TemplateRepository::DesignerRow& row : TemplateRepository().designerRows(FCheckTypeID, m_kind, true))
            lstAllCtlNames->addItem(row.item.ctlCName + QStringLiteral("=") + row.item.ctlName);
    } catch (const DbError& e) {
        prompts().inform(e.message(), QString(), PromptIcon::Warning);
    }
}

void TfmTemplateDesigner::itemListClicked(QListWidgetItem* item)
{
    if (!item || !m_selection.isEmpty())
        return;
    addToSelection(item->text());
    applyPanelRule();
}

void TfmTemplateDesigner::itemListDoubleClicked(QListWidgetItem* item)
{
    if (!item)
        return;
    const QString entry = item->text();
    const QString name = designerEntryName(entry);
    addToSelection(entry);
    if (severalMode()) {
        paintItem(name, true);
    } else {
        clearPainting();
        paintItem(name, true);
        showPropertyPanel(true);
        ALoadDataByCtlName(name);
    }
    applyPanelRule();
}

void TfmTemplateDesigner::selectAllItems()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    const QStringList all = allEntries();
    setSeveralMode(true);
    m_selection.replace(all);
    refreshSelectedList();
    for (const QString& e : all)
        paintItem(designerEntryName(e), true);
    applyPanelRule();
}

void TfmTemplateDesigner::invertSelection()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    const QStringList all = allEntries();
    const QStringList chosen = m_selection.inverted(all);
    if (chosen.size() > 1)
        setSeveralMode(true);
    m_selection.replace(chosen);
    refreshSelectedList();
    for (const QString& e : all)
        paintItem(designerEntryName(e), m_selection.contains(e));
    applyPanelRule();
}

void TfmTemplateDesigner::clearSelectionList()
{
    m_selection.clear();
    refreshSelectedList();
    clearPainting();
}

void TfmTemplateDesigner::fillGroups()
{
    try {
        const QStringList groups = TemplateRepository().dictGroups(m_kind);
        cbSelGroup->clear();
        cbSelGroup->addItems(groups);
        cbSelGroup->addItem(kNoGroup);
        cbSelGroup->setCurrentIndex(cbSelGroup->count() - 1);
    } catch (const DbError& e) {
        reportError(e, QStringLiteral("分组获取失败"), true);
    }
}

void TfmTemplateDesigner::chooseGroup(const QString& text)
{
    if (text.isEmpty() || text == kNoGroup)
        return;
    QList<std::pair<QString, QString>> items;
    try {
        items = TemplateRepository().groupItems(m_kind, text);
    } catch (const DbError& e) {
        reportError(e, QStringLiteral("分组获取失败"), true);
        return;
    }
    setSeveralMode(true);
    if (items.isEmpty())
        return;
    QStringList entries;
    for (const auto& [label, name] : items)
        entries << label + QStringLiteral("=") + name;
    m_selection.replace(entries);
    refreshSelectedList();
    applyPanelRule();
    clearPainting();
    for (const QString& n : m_selection.names())
        paintItem(n, true);
}

// ---------------------------------------------------------------------------------------------------------
// Batch commands

void TfmTemplateDesigner::runBatch(BatchCommand command)
{
    const QStringList names = m_selection.names();
    if (names.isEmpty())
        return;
    const BatchSpec& spec = batchSpec(command);
    QString value;
    if (command == BatchCommand::FontName) {
        value = cbTabFontName->currentText();
        if (value.isEmpty()) {
            prompts().inform(QStringLiteral("字体必须选择"));
            cbTabFontName->setFocus();
            return;
        }
    } else if (command == BatchCommand::FontSize) {
        value = cbTabFontSize->currentText();
    }
    TemplateRepository repo;
    DesignerBatch::Result r;
    try {
        r = DesignerBatch(repo, FCheckTypeID).run(command, names, StepLenth->value(), value);
    } catch (const DbError& e) {
        reportError(e, QStringLiteral("Error:"), false);
        return;
    }
    for (const QString& n : r.refused)
        prompts().inform(n + QStringLiteral("的") + spec.column + QStringLiteral("更新失败！"));
    repaintChosen();
    setStatus(3, batchStatus(r.changed, spec.successText));
}

void TfmTemplateDesigner::spreadChosen(bool horizontal)
{
    const QStringList names = m_selection.names();
    if (names.size() < 2)
        return;
    const QString column = horizontal ? QStringLiteral("CtlX") : QStringLiteral("CtlY");
    TemplateRepository repo;
    std::optional<int> changed;
    try {
        changed = DesignerBatch(repo, FCheckTypeID)
                      .spread(names, column, (horizontal ? edtIncreaseX : edtIncreaseY)->value());
    } catch (const DbError&) {
        return;
    }
    if (!changed) {
        setStatus(3, horizontal ? QStringLiteral("没有找到第一个项目的距左参数,中断分布动作！")
                                : QStringLiteral("没有找到第一个项目的距顶参数,中断分布动作！"));
        return;
    }
    setStatus(3, batchStatus(*changed, QStringLiteral("个等宽分布修改成功！")));
    repaintChosen();
}

// ---------------------------------------------------------------------------------------------------------
// The rest of the form

void TfmTemplateDesigner::updateTestData()
{
    const QString name = m_selection.current();
    try {
        if (TemplateRepository().setSampleData(m_kind, name, trimText(cbTestData->currentText())) == 1) {
            prompts().inform(QStringLiteral("更新成功！"));
            ARePaintItem(name, true);
        } else {
            setStatus(3, QStringLiteral("测试值更新失败.没有有效的行！"));
        }
    } catch (const DbError& e) {
        reportError(e, QStringLiteral("更新失败！"), false);
    }
}

void TfmTemplateDesigner::browsePicture()
{
    const QString file = prompts().openFileName(QStringLiteral("浏览"), QCoreApplication::applicationDirPath(),
                                                QStringLiteral("图片 (*.jpg *.jpeg *.bmp)"));
    if (file.isEmpty())
        return;
    // A guide only: not saved, and a picture that does not load shows nothing.
    m_picture = QPixmap(file);
    static_cast<TDesignerPage*>(m_pageItem)->setPicture(m_picture);
}

void TfmTemplateDesigner::toggleFullScreen()
{
    const bool full = m_fullScreen->text() == QStringLiteral("满屏");
    LbTitle->setVisible(!full);
    m_sizeBar->setVisible(!full);
    m_middle->setVisible(!full);
    if (full)
        showMaximized();
    else
        showNormal();
    m_fullScreen->setText(full ? QStringLiteral("返回") : QStringLiteral("满屏"));
}

bool TfmTemplateDesigner::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == cbSelGroup || watched == cbSelGroup->lineEdit()) && event->type() == QEvent::FocusIn
        && cbSelGroup->count() <= 1)
        fillGroups();
    QListWidget* list = nullptr;
    for (QListWidget* l : {lstAllCtlNames, lstSelectedNames}) {
        if (watched == l || watched == l->viewport())
            list = l;
    }
    if (list && event->type() == QEvent::Wheel) {
        const auto* wheel = static_cast<QWheelEvent*>(event);
        const int step = wheel->angleDelta().y() < 0 ? 1 : -1;
        const int row = qBound(0, list->currentRow() + step, list->count() - 1);
        if (list->count() > 0)
            list->setCurrentRow(row);
        return true;
    }
    if (watched == lstSelectedNames && event->type() == QEvent::FocusOut)
        applyPanelRule();
    return QDialog::eventFilter(watched, event);
}
