// The print-position designer's controls: the paper bar, the page, the middle panel with its lists, steps,
// property panel and batch pages, and the status bar.
#include "templates/TemplateDesigner.h"

#include "platform/PrintFonts.h"
#include "platform/PromptService.h"
#include "platform/Services.h"
#include "templates/DesignerPage.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Installed families not starting with "@", in reverse order, and the Windows names the print layer maps.
QStringList designerFonts()
{
    QStringList out;
    const QStringList families = QFontDatabase::families();
    for (auto it = families.crbegin(); it != families.crend(); ++it) {
        // On Windows a family name that starts with "@" is the rotated variant for vertical text,
        // so it would only double the upright face in the list.
        if (!it->startsWith(QLatin1Char('@')))
            out << *it;
    }
    // The mapped names go after the installed ones and only where they are missing, so a face that
    // is both installed and mapped is not listed a second time.
    for (const QString& name : windowsFontNames()) {
        if (!out.contains(name))
            out << name;
    }
    return out;
}

// saveCurrent takes each column value as text, so a check box state is turned into "1" or "0"
// before it is saved.
QString flag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

// Builds the controls from top to bottom and connects most signals at the end, so the starting
// values set on the way (zoom 100, the slider range) do not run the handlers. The handlers use the
// member pointers filled in here, so a control must exist before anything can trigger a handler
// that reads it. Each widget gets a parent or is adopted by a layout or container, so nothing here
// needs deleting by hand.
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
    // Width and height are typed in centimetres, while the page members hold tenths of a
    // millimetre: a width of 23 cm corresponds to 2300 in m_pageWidth.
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
    // The combo is not editable, so this selects the matching entry and does nothing if "100" is
    // no longer in the list above. Without it the first entry, 150, would show.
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
    // The stretch of 1 gives all spare height to the page and the middle panel; the title, paper
    // bar and status bar keep their natural height.
    root->addLayout(body, 1);

    // The page.
    m_scene = new QGraphicsScene(this);
    // The view only shows the scene and does not own it; the dialog is the parent of both.
    m_view = new QGraphicsView(m_scene, this);
    m_view->setObjectName(QStringLiteral("pageView"));
    // A view centres a scene smaller than itself by default. Anchoring it top left keeps the page
    // corner in place when the zoom makes the page smaller than the window.
    m_view->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_view->setMinimumSize(400, 300);
    // The callback reads m_surface when it runs, not when the page is built, so after a zoom it
    // reports the current pixel size. A surface of 800 by 450 is shown as "800,450" in the last
    // status panel.
    auto* page = new TDesignerPage([this] {
        setStatus(3, QString::number(m_surface.width()) + QStringLiteral(",") + QString::number(m_surface.height()));
    });
    page->setObjectName(QStringLiteral("Image1"));
    // From here the scene owns the page and m_pageItem is a borrowed pointer. Calling clear() on
    // the scene would delete the page along with the boxes and leave m_pageItem dangling.
    m_scene->addItem(page);
    m_pageItem = page;
    body->addWidget(m_view, 1);

    // The middle panel: lists, selection mode, steps, then the property panel or the batch pages.
    m_middle = new QWidget(this);
    m_middle->setObjectName(QStringLiteral("pnlMiddle"));
    auto* middle = new QVBoxLayout(m_middle);
    // The panel stands in the form's own margins; its rows are tight enough for a 768-pixel screen.
    middle->setContentsMargins(0, 0, 0, 0);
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
    // Must come before the lineEdit() calls below, because a combo box has a line edit only while
    // it is editable. Editing is what lets the user type a pattern such as 数量* instead of picking
    // a group.
    cbSelGroup->setEditable(true);
    cbSelGroup->setToolTip(kNoDesignerGroup);
    cbSelGroup->addItem(kNoDesignerGroup);
    // An event filter sees only the events of the object it is installed on. The combo box and its
    // inner line edit are separate objects, so both need it.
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
    // The slider counts in tenths of a millimetre, so the step runs from 0.1 mm to 10 mm.
    StepLenth->setRange(1, 100);
    m_stepLabel = new QLabel(m_middle);
    m_stepLabel->setObjectName(QStringLiteral("lbStep"));
    steps->addWidget(StepLenth, 1);
    steps->addWidget(m_stepLabel);
    // Shortcuts in whole millimetres: the button 3 sets the slider to 30. They go through the
    // slider so that its valueChanged handler applies the step in one place. The last button gives
    // 100, exactly the slider's maximum; a larger entry would be cut back to it.
    for (int mm : {1, 2, 3, 5, 10}) {
        auto* b = new QToolButton(m_middle);
        b->setText(QString::number(mm));
        b->setAutoRaise(true);
        connect(b, &QToolButton::clicked, this, [this, mm] { StepLenth->setValue(mm * 10); });
        steps->addWidget(b);
    }
    middle->addLayout(steps);
    auto* moves = new QHBoxLayout;
    // One row per direction. The sign follows page coordinates, where Y grows downwards: moving up
    // lowers CtlY and moving left lowers CtlX.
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
        // The click handler outlives this function, while the table and the loop variable do not.
        // The column and sign are therefore copied out and captured by value, never through m.
        const QString column = QLatin1String(m.column);
        const int sign = m.sign;
        connect(b, &QPushButton::clicked, this, [this, column, sign, b] { moveChosen(column, sign, b); });
        moves->addWidget(b);
    }
    middle->addLayout(moves);

    // Pages are numbered in the order they are added: the property panel is 0 and the batch pages
    // are 1. Code that switches by index depends on this order. The stack also takes ownership of
    // both widgets, which are created without a parent.
    m_panelStack = new QStackedWidget(m_middle);
    m_panelStack->addWidget(buildPropertyPanel());
    m_panelStack->addWidget(buildBatchPages());
    middle->addWidget(m_panelStack, 1);
    body->addWidget(m_middle);

    stateBar1 = new QStatusBar(this);
    stateBar1->setObjectName(QStringLiteral("stateBar1"));
    // The position in m_panels is the panel number, so labels must be appended in display order.
    // Only the last one stretches, which leaves the widest space for panel 3.
    for (int i = 0; i < 4; ++i) {
        auto* l = new QLabel(stateBar1);
        l->setObjectName(QStringLiteral("stateBar1Panel%1").arg(i));
        stateBar1->addWidget(l, i == 3 ? 1 : 0);
        m_panels << l;
    }
    m_fullScreen = new QPushButton(QStringLiteral("满屏"), stateBar1);
    m_fullScreen->setObjectName(QStringLiteral("btFullScreen"));
    // A permanent widget sits at the right end and is not hidden by temporary status messages, so
    // the button stays reachable.
    stateBar1->addPermanentWidget(m_fullScreen);
    root->addWidget(stateBar1);

    // Context menus of the two lists.
    actSelectAll = new QAction(QStringLiteral("全选"), this);
    actInvert = new QAction(QStringLiteral("反选"), this);
    actClearSelection = new QAction(QStringLiteral("清空选择"), this);
    connect(actSelectAll, &QAction::triggered, this, [this] { selectAllItems(); });
    connect(actInvert, &QAction::triggered, this, [this] { invertSelection(); });
    connect(actClearSelection, &QAction::triggered, this, [this] { clearSelectionList(); });
    // The customContextMenuRequested signal is emitted only under this policy; without it the two
    // handlers below would never run.
    lstAllCtlNames->setContextMenuPolicy(Qt::CustomContextMenu);
    lstSelectedNames->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(lstAllCtlNames, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // The menu lives on the stack, and exec() blocks until it is closed. Destroying it does
        // not delete the actions, because it does not own them.
        QMenu menu(this);
        menu.addAction(actSelectAll);
        menu.addAction(actInvert);
        // For a scrolling widget such as a list the position is given in viewport coordinates.
        // Mapping it through the list itself would shift the menu by the frame width.
        menu.exec(lstAllCtlNames->viewport()->mapToGlobal(at));
    });
    connect(lstSelectedNames, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu(this);
        menu.addAction(actClearSelection);
        menu.exec(lstSelectedNames->viewport()->mapToGlobal(at));
    });
    // Key events arrive at the list and mouse events at its viewport, so the filter goes on both
    // to see either kind.
    for (QListWidget* list : {lstAllCtlNames, lstSelectedNames}) {
        list->installEventFilter(this);
        list->viewport()->installEventFilter(this);
    }

    connect(saveSize, &QPushButton::clicked, this, [this] { btSaveXYClick(); });
    connect(browse, &QPushButton::clicked, this, [this] { browsePicture(); });
    // The textActivated signal comes only from a choice by the user, so setting the combo from
    // code does not start another zoom. Text that is not a positive whole number falls back to
    // 100.
    connect(cbZoom, &QComboBox::textActivated, this, [this](const QString& text) {
        bool ok = false;
        const int z = text.toInt(&ok);
        setZoom(ok && z > 0 ? z : 100);
    });
    connect(m_fullScreen, &QPushButton::clicked, this, [this] { toggleFullScreen(); });
    connect(StepLenth, &QSlider::valueChanged, this, [this](int v) { setStep(v); });
    // One connection covers both modes. The two radio buttons share a parent and exclude each
    // other, so choosing the single mode switches this one off and calls setSeveralMode(false).
    connect(m_several, &QRadioButton::toggled, this, [this](bool on) { setSeveralMode(on); });
    // Transparency applies to boxes that are not selected, while selected ones are red and opaque.
    // All marks are therefore cleared first and the chosen items painted again. The loop relies on
    // clearPainting leaving m_selection as it was.
    connect(ckTransportColor, &QCheckBox::toggled, this, [this] {
        clearPainting();
        for (const QString& n : m_selection.names())
            paintItem(n, true);
    });
    connect(lstAllCtlNames, &QListWidget::itemClicked, this, [this](QListWidgetItem* it) { itemListClicked(it); });
    connect(lstAllCtlNames, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* it) { itemListDoubleClicked(it); });
    connect(cbSelGroup, &QComboBox::textActivated, this, [this](const QString& text) { chooseGroup(text); });
    // Covers a pattern that was typed and confirmed with Enter, next to the connection above for
    // an entry picked from the list.
    connect(cbSelGroup->lineEdit(), &QLineEdit::returnPressed, this,
            [this] { chooseGroup(cbSelGroup->currentText()); });
}

// Lays out the fields of one item and ties each to its ckControl column. Values and ranges are set
// before the signals are connected, so building the panel saves nothing. The font, style, switch
// and default value handlers ask singleEditAllowed before they write; the number boxes leave that
// decision to spinEdited.
QWidget* TfmTemplateDesigner::buildPropertyPanel()
{
    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("pnlProperty"));
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(4);
    int row = 0;
    // A spin box forces its value into this range: a stored line height of 10 would appear as 25
    // in edtLineH. This is why stored values are kept apart in m_stored, and why saves of several
    // boxes should read spinValue and not value().
    auto spin = [panel](const char* name, int low, int high) {
        auto* s = new QSpinBox(panel);
        s->setObjectName(QLatin1String(name));
        s->setRange(low, high);
        return s;
    };
    // Captures row by reference and advances it, so it can be mixed with the rows placed by hand
    // below. Those must advance row exactly once, on the last widget of the row, or later fields
    // would overlap.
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
    // The switch and its character count share one row, so row moves on only with the second
    // widget.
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
    // The wrap fields are collected with their labels and unit so they can be handled as one
    // group. The switch itself stays out, since it must remain usable while wrapping is off.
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
    // The same grouping for the character width, again without its switch.
    m_aveWidgets = {edtAveWidth, aveLabel, aveUnit};

    edtDefaultValue = new QLineEdit(panel);
    edtDefaultValue->setObjectName(QStringLiteral("edtDefaultValue"));
    addRow("默认值：", edtDefaultValue, nullptr);
    cbTestData = new QComboBox(panel);
    cbTestData->setObjectName(QStringLiteral("cbTestData"));
    cbTestData->setEditable(true);
    cbTestData->addItems({QStringLiteral("示例商贸有限公司"), QStringLiteral("100000"), QStringLiteral("00000000"),
                          QStringLiteral("北京市示例区示例路1号"), QStringLiteral("签收前请确认包装完好，本人签收！")});
    // The remainder puts the digits in keyboard order: 1 to 9, and then 10 % 10 = 0 as the last
    // entry.
    for (int d = 1; d <= 10; ++d)
        cbTestData->addItem(QString::number(d % 10));
    // Filling an empty combo box selects its first entry, so the text is cleared to keep the first
    // sample from looking like the item's own test data.
    cbTestData->setCurrentText(QString());
    addRow("测试数据：", cbTestData, nullptr);
    auto* updateTest = new QPushButton(QStringLiteral("更新测试"), panel);
    updateTest->setObjectName(QStringLiteral("btUpdateTest"));
    grid->addWidget(updateTest, row++, 0, 1, 3);
    // By now row is the first unused row. Giving it the stretch lets it take the spare height, so
    // the fields stay packed at the top.
    grid->setRowStretch(row, 1);

    // Each box saves its column for the current item at once.
    const QList<std::pair<QSpinBox*, QString>> columns = {
        {edtCtlX, QStringLiteral("CtlX")},           {edtCtlY, QStringLiteral("CtlY")},
        {edtCtlH, QStringLiteral("CtlH")},           {edtCtlW, QStringLiteral("CtlW")},
        {edtFontSize, QStringLiteral("CtlFontSize")}, {edtBreakNum, QStringLiteral("BreakNum")},
        {edtLineH, QStringLiteral("CtlLH")},         {edtFontSizeBreak, QStringLiteral("BreakFontSize")},
        {edtAveWidth, QStringLiteral("FitParam")}};
    for (const auto& [box, column] : columns) {
        // Plain copies, because lambdas could not capture structured bindings before C++20 and the
        // list itself ends with this function.
        QSpinBox* b = box;
        const QString c = column;
        // The signal also fires when code sets a new value, not only on typing. This connection
        // does not tell loading from editing; the box is passed along so that spinEdited can look
        // up its stored value.
        connect(b, &QSpinBox::valueChanged, this, [this, b, c] { spinEdited(b, c); });
    }
    // The text becomes empty when no entry is selected. The default font name is then saved, so
    // the column never receives an empty face from here.
    connect(cbFontName, &QComboBox::currentTextChanged, this, [this](const QString& face) {
        if (singleEditAllowed())
            saveCurrent(QStringLiteral("CtlFontName"), face.isEmpty() ? TemplateNames::kDefaultFont : face);
    });
    const QList<std::pair<QCheckBox*, QString>> flags = {
        {ckBold, QStringLiteral("Bold")}, {ckItalic, QStringLiteral("Italic")}, {ckUnderLine, QStringLiteral("UnderLine")}};
    for (const auto& [box, column] : flags) {
        QCheckBox* b = box;
        const QString c = column;
        // The toggled signal also fires when code changes the check box, which is why the handler
        // checks singleEditAllowed before it saves.
        connect(b, &QCheckBox::toggled, this, [this, c](bool on) {
            if (singleEditAllowed())
                saveCurrent(c, flag(on));
        });
    }
    connect(ckMutiLineOn, &QCheckBox::toggled, this, [this](bool on) {
        // Runs before the check below, so the dependent fields follow the switch even when saving
        // is not allowed.
        refreshSwitches();
        if (!singleEditAllowed())
            return;
        if (on) {
            // Wrapping needs three columns. The first two saves skip the repaint and the last one
            // does it, so the item is drawn once, with all three values in place. With 12, 9 and
            // 40 in the boxes, BreakNum gets 12, BreakFontSize 9 and CtlLH 40, followed by one
            // repaint. Keep the repainting save last if a column is added.
            saveCurrent(QStringLiteral("BreakNum"), QString::number(spinValue(edtBreakNum)), false);
            saveCurrent(QStringLiteral("BreakFontSize"), QString::number(spinValue(edtFontSizeBreak)), false);
            saveCurrent(QStringLiteral("CtlLH"), QString::number(spinValue(edtLineH)));
        } else {
            // Only BreakNum is emptied to turn wrapping off. The line height and the wrap font
            // size keep their saved values.
            saveCurrent(QStringLiteral("BreakNum"), QString());
        }
    });
    connect(ckWidthAveOn, &QCheckBox::toggled, this, [this](bool on) {
        refreshSwitches();
        if (!singleEditAllowed())
            return;
        if (on) {
            // Here one column is both switch and value: FitParam holds the character width while
            // even spacing is on and is emptied when it is off. The notice follows the save and,
            // like it, is skipped when editing is not allowed.
            saveCurrent(QStringLiteral("FitParam"), QString::number(spinValue(edtAveWidth)));
            prompts().inform(QStringLiteral("等宽打印勾选后，需要修改字宽后才生效（大于25=2.5mm）！"));
        } else {
            saveCurrent(QStringLiteral("FitParam"), QString());
        }
    });
    // Saves the whole text after every change: typing "ab" saves "a" and then "ab". The repaint is
    // turned off for these saves.
    connect(edtDefaultValue, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (singleEditAllowed())
            saveCurrent(QStringLiteral("InitValue"), text, false);
    });
    connect(saveBoxes, &QPushButton::clicked, this, [this] { btSaveXYWHClick(); });
    connect(updateTest, &QPushButton::clicked, this, [this] { updateTestData(); });
    // Neither switch has toggled yet, so the dependent fields are brought into line with the
    // unchecked boxes once by hand. It has to come after the switches and their groups have been
    // created.
    refreshSwitches();
    return panel;
}

// Builds the tabs that act on all chosen items together. Nothing is saved while values are edited
// here; only the buttons start a change, through runBatch or spreadChosen, which can read the
// boxes at that moment.
QWidget* TfmTemplateDesigner::buildBatchPages()
{
    m_batchPages = new QTabWidget;
    m_batchPages->setObjectName(QStringLiteral("pgBatch"));

    auto* sizePage = new QWidget;
    auto* sizeRow = new QHBoxLayout(sizePage);
    cbTabFontSize = new QComboBox(sizePage);
    cbTabFontSize->setObjectName(QStringLiteral("cbTabFontSize"));
    // Sizes are offered from 8 to 20, a narrower range than the 6 to 20 of the single-item field,
    // with 11 selected at the start.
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
    // Stays empty here and is filled from cbFontName when its tab is opened.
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
    // The order of the rows is also the button layout, four to a line: alignment first, then equal
    // sizes, then stepwise sizes. Inserting a row moves every button after it.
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
        // Copied for the same reason as in the step buttons: the table is gone by the time a
        // button is clicked.
        const BatchCommand command = c.command;
        connect(b, &QPushButton::clicked, this, [this, command] { runBatch(command); });
        // The fourth button (i = 3) lands in row 0, column 3, and the fifth (i = 4) starts row 1
        // at column 0.
        alignGrid->addWidget(b, i / 4, i % 4);
        ++i;
    }
    m_batchPages->addTab(alignPage, QStringLiteral("批量对齐、大小"));

    auto* spreadPage = new QWidget;
    auto* spreadGrid = new QGridLayout(spreadPage);
    edtIncreaseX = new QSpinBox(spreadPage);
    edtIncreaseX->setObjectName(QStringLiteral("edtIncreaseX"));
    // In tenths of a millimetre, so the increment runs from 2 mm to 100 mm and starts at 4 mm
    // across; the vertical box below starts at 5 mm.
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
    // Copies the font list afresh each time the font tab is opened, so both combos offer the same
    // faces. It needs cbFontName only when it runs, not while the tabs are being built.
    connect(m_batchPages, &QTabWidget::currentChanged, this, [this, fontPage](int) {
        if (m_batchPages->currentWidget() != fontPage)
            return;
        // Clearing the list loses the current choice, so its text is kept and looked up again
        // afterwards. On the first visit the text is empty, findText returns -1 and no face is
        // selected; the same happens if the earlier face is no longer listed.
        const QString keep = cbTabFontName->currentText();
        cbTabFontName->clear();
        for (int k = 0; k < cbFontName->count(); ++k)
            cbTabFontName->addItem(cbFontName->itemText(k));
        cbTabFontName->setCurrentIndex(cbTabFontName->findText(keep));
    });
    return m_batchPages;
}
