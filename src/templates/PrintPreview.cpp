/*
 * Shows how one template will print: its items stand as labels on a panel that is moved by the
 * whole-print offset in front of fixed centimetre rulers. open() sets the id and runs FormShow(),
 * which checks the template, builds the labels and fills a table with the texts they show. An edit
 * in that table is written to the repository and the labels are built again, while an edit of the
 * offset just moves the panel. Positions come in tenths of a millimetre and are turned into pixels
 * with m_dpi. m_loading marks changes made by code, so that they are not taken for the user's.
 */
#include "templates/PrintPreview.h"

#include "core/Functions.h"
#include "core/ItemLayout.h"
#include "core/RulerLabels.h"
#include "core/TemplateRepository.h"
#include "platform/PromptService.h"
#include "platform/Services.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>

using namespace Qt::StringLiterals;

// Turns null when the form deletes itself on close, so the next open() builds a fresh one.
static QPointer<Tfm_PrintPreview> g_printPreview;

namespace {

// Labels and items sit inside the rulers.
constexpr int kRulerInset = 12;
// Where the item panel's stage starts in the preview: right of the fixed left ruler and its labels, below the
// fixed top ruler and its labels, so the item panel's own rulers lie beside the fixed ones, never on them.
constexpr int kStageLeft = 40;
// The fixed left labels start at 14 and are 25 wide, ending at 39; the top ones start at 12 and
// are 11 high, ending at 23. The stage begins just past both, so a change of label size or place
// has to be followed here.
constexpr int kStageTop = 24;

// A centimetre is 100 tenths of a millimetre, so 15 cm is converted as 1500.
int cmPixels(int centimetres, int dpi)
{
    return tenthsToScreen(TenthMm(100 * centimetres), dpi).value;
}

QLabel* rulerLabel(const QString& text, int left, int top, int width, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setGeometry(left, top, width, 11);
    // "ruler" spares the label when the items are cleared away, and "rulerLabel" tells it from the
    // ruler itself when covered labels are hidden. The font is sized in pixels to fit the fixed
    // height of 11.
    l->setProperty("ruler", true);
    l->setProperty("rulerLabel", true);
    QFont f = l->font();
    f.setPixelSize(9);
    l->setFont(f);
    return l;
}

// One ruler's labels, each as wide as its text, none past the panel's edge nor on another.
void placeLabels(const QList<QLabel*>& labels, bool horizontal, int limit)
{
    // Works along one axis: sideways the label's width is first fitted to its text, downwards its
    // fixed height counts. The other coordinate is left alone.
    QList<RulerLabel> spans;
    for (QLabel* l : labels) {
        const int extent = horizontal ? l->fontMetrics().horizontalAdvance(l->text()) + 2 : l->height();
        if (horizontal)
            l->resize(extent, l->height());
        spans << RulerLabel{horizontal ? l->x() : l->y(), horizontal ? extent : l->height()};
    }
    const QList<RulerLabel> placed = placeRulerLabels(spans, limit, horizontal ? 2 : 0);
    // The results are matched to the labels by index, so placed must keep the order of spans.
    for (int i = 0; i < labels.size(); ++i) {
        QLabel* l = labels[i];
        if (horizontal)
            l->move(placed[i].at, l->y());
        else
            l->move(l->x(), placed[i].at);
        // The decision is also kept as a property, because hideCoveredRulerLabels() changes
        // visibility later and must not bring back a label that was dropped here.
        l->setProperty("placed", placed[i].shown);
        l->setVisible(placed[i].shown);
    }
}

} // namespace

TRuler::TRuler(Qt::Orientation orientation, int centimetres, int dpi, QWidget* parent)
    : QWidget(parent), m_orientation(orientation), m_centimetres(centimetres), m_dpi(dpi)
{
    setProperty("ruler", true);
    // The scale is longer than its centimetres by an inset at either end, which leaves room for
    // the first and last ticks.
    const int length = cmPixels(centimetres, dpi) + 2 * kRulerInset;
    if (orientation == Qt::Horizontal)
        resize(length, 12);
    else
        resize(12, length);
}

void TRuler::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0xF0, 0xF0, 0xF0));
    p.setPen(Qt::black);
    // Ticks on both sides at each millimetre, longer at each half and whole centimetre.
    for (int mm = 0; mm <= 10 * m_centimetres; ++mm) {
        // The ruler stands 6 (top) or 7 (left) pixels in; its ticks line up with the labels' places.
        const int at = tenthsToScreen(TenthMm(10 * mm), m_dpi).value + kRulerInset - (m_orientation == Qt::Horizontal ? 6 : 7);
        // For example, 20 mm gets a tick of 5 pixels, 25 mm one of 3 and 23 mm one of 2. The ruler
        // is 12 pixels thick, so the ticks of the far side run back from pixel 11.
        const int tick = mm % 10 == 0 ? 5 : (mm % 5 == 0 ? 3 : 2);
        if (m_orientation == Qt::Horizontal) {
            p.drawLine(at, 0, at, tick);
            p.drawLine(at, 11 - tick, at, 11);
        } else {
            p.drawLine(0, at, tick, at);
            p.drawLine(11 - tick, at, 11, at);
        }
    }
}

// The order counts: m_dpi is needed for each size below, and the panels need their sizes before
// rulers are drawn on them.
Tfm_PrintPreview::Tfm_PrintPreview(QWidget* parent) : QDialog(parent)
{
    setObjectName(u"fm_PrintPreview"_s);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(u"打印预览"_s);
    resize(1100, 700);
    // The horizontal resolution is used for both axes, so a centimetre is equally long across and
    // down.
    m_dpi = logicalDpiX();
    auto* main = new QVBoxLayout(this);
    lbTitle = new QLabel(this);
    lbTitle->setObjectName(u"lbTitle"_s);
    main->addWidget(lbTitle);
    auto* bar = new QHBoxLayout;
    btEditData = new QPushButton(u"修改预览数据"_s, this);
    btEditData->setObjectName(u"btEditData"_s);
    cbIgnoreOffset = new QCheckBox(u"忽略整体偏移预览"_s, this);
    cbIgnoreOffset->setObjectName(u"cbIgnoreOffset"_s);
    XMove = new QSpinBox(this);
    XMove->setObjectName(u"XMove"_s);
    YMove = new QSpinBox(this);
    YMove->setObjectName(u"YMove"_s);
    for (QSpinBox* box : {XMove, YMove}) {
        // The range is 15 cm either way, and one step is 0.5 mm.
        box->setRange(-1500, 1500);
        box->setSingleStep(5);
    }
    edtXCm = new QLineEdit(this);
    edtXCm->setObjectName(u"edtXCm"_s);
    edtYCm = new QLineEdit(this);
    edtYCm->setObjectName(u"edtYCm"_s);
    for (QLineEdit* e : {edtXCm, edtYCm}) {
        e->setReadOnly(true);
        e->setFixedWidth(50);
    }
    btClose = new QPushButton(u"关  闭"_s, this);
    btClose->setObjectName(u"btClose"_s);
    bar->addWidget(btEditData);
    bar->addWidget(cbIgnoreOffset);
    bar->addWidget(new QLabel(u"整体打印右移："_s, this));
    bar->addWidget(XMove);
    bar->addWidget(edtXCm);
    bar->addWidget(new QLabel(u"整体打印下移："_s, this));
    bar->addWidget(YMove);
    bar->addWidget(edtYCm);
    bar->addStretch(1);
    bar->addWidget(btClose);
    main->addLayout(bar);

    Splitter1 = new QSplitter(this);
    Splitter1->setObjectName(u"Splitter1"_s);
    gridDict = new QTableWidget(0, 4, Splitter1);
    gridDict->setObjectName(u"gridDict"_s);
    gridDict->setHorizontalHeaderLabels({u"ID"_s, u"CtlName"_s, u"项目名"_s, u"内容"_s});
    // The two hidden columns are still needed: dictEdited() takes the row's id from column 0.
    gridDict->setColumnHidden(0, true);
    gridDict->setColumnHidden(1, true);
    gridDict->setColumnWidth(2, 80);
    gridDict->setColumnWidth(3, 400);
    gridDict->installEventFilter(this);
    gridDict->hide();
    pnlPreview = new QWidget(Splitter1);
    pnlPreview->setObjectName(u"pnlPreview"_s);
    // The minimum holds the 15 by 10 cm scale plus a margin. drawRulers() also takes it as the
    // limit for the labels, since the panel has not been laid out yet.
    pnlPreview->setMinimumSize(cmPixels(15, m_dpi) + 40 + kStageLeft, cmPixels(10, m_dpi) + 40 + kStageTop);
    pnlPreview->installEventFilter(this);
    // The stage clips the item panel: moved up or left, its rulers go under its edge, not onto the fixed ones.
    pnlStage = new QWidget(pnlPreview);
    pnlStage->setObjectName(u"pnlStage"_s);
    pnlStage->move(kStageLeft, kStageTop);
    pnlItems = new QWidget(pnlStage);
    pnlItems->setObjectName(u"pnlItems"_s);
    // Has to come before drawRulers(): this panel has no minimum size, so its actual size is the
    // limit for its labels.
    pnlItems->resize(cmPixels(24, m_dpi) + 2 * kRulerInset, cmPixels(20, m_dpi) + 2 * kRulerInset);
    main->addWidget(Splitter1, 1);
    drawRulers(pnlPreview, 15, 10, false);
    drawRulers(pnlItems, 24, 20, true);
    // Needs the rulers in place, since it also settles which of the item panel's labels show.
    fitStage();

    // Enter in an editor is the editor's; no button is pressed by it.
    for (QPushButton* b : findChildren<QPushButton*>())
        b->setAutoDefault(false);
    connect(btEditData, &QPushButton::clicked, this, [this] { btEditDataClick(); });
    connect(cbIgnoreOffset, &QCheckBox::clicked, this, [this] { ignoreOffsetClick(); });
    connect(XMove, &QSpinBox::valueChanged, this, [this] { offsetEdited(); });
    connect(YMove, &QSpinBox::valueChanged, this, [this] { offsetEdited(); });
    connect(btClose, &QPushButton::clicked, this, [this] { close(); });
    // cellChanged is also emitted when code fills the table, which is why dictEdited() looks at
    // m_loading.
    connect(gridDict, &QTableWidget::cellChanged, this, [this](int row, int column) { dictEdited(row, column); });
}

Tfm_PrintPreview::~Tfm_PrintPreview() = default;

Tfm_PrintPreview* Tfm_PrintPreview::instance()
{
    return g_printPreview;
}

void Tfm_PrintPreview::open(int checkTypeId)
{
    if (!g_printPreview)
        g_printPreview = new Tfm_PrintPreview;
    g_printPreview->FCheckTypeID = checkTypeId;
    // loadTitle() has already told the user why, so the form is closed without being shown, and
    // that also frees it.
    if (!g_printPreview->FormShow()) {
        g_printPreview->close();
        return;
    }
    prompts().execModal(g_printPreview);
}

// Draws the two rulers and their numbers on a panel. With inner set the scale starts at the
// panel's own corner, otherwise at the stage's.
void Tfm_PrintPreview::drawRulers(QWidget* on, int topCm, int leftCm, bool inner)
{
    // The fixed rulers' scales start where the stage does, so at no offset both read alike.
    const int alongX = inner ? 0 : kStageLeft;
    const int alongY = inner ? 0 : kStageTop;
    auto* top = new TRuler(Qt::Horizontal, topCm, m_dpi, on);
    // The zero tick lies 6 pixels inside the top ruler. On the item panel that is 6 + 6 = 12,
    // where items have their zero too. On the fixed ruler it is 46 + 6 = 52, the same place as the
    // stage's 40 plus 12.
    top->move(6 + alongX, 0);
    auto* left = new TRuler(Qt::Vertical, leftCm, m_dpi, on);
    left->move(0, 7 + alongY);
    QList<QLabel*> across, down;
    for (int n = 0; n <= topCm; ++n) {
        const int at = cmPixels(n, m_dpi) + kRulerInset - 5 + alongX;
        // On the item panel the first label would start at 12 - 5 = 7, on top of the left ruler,
        // which is 12 wide; 12 more pixels take it clear. The fixed one starts at 47 and needs no
        // shift.
        if (n == 0)
            across << rulerLabel(u"0cm"_s, at + (inner ? 12 : 0), 12, 25, on);
        else if (n == topCm && !inner)
            across << rulerLabel(QString::number(n) + u"cm(整体偏移)"_s, at, 12, 90, on);
        else
            across << rulerLabel(QString::number(n), at, 12, 25, on);
    }
    // Starts at 1, because the zero is already named by the "0cm" label of the top ruler.
    for (int n = 1; n <= leftCm; ++n)
        down << rulerLabel(QString::number(n), 14, cmPixels(n, m_dpi) + kRulerInset - 5 + alongY, 25, on);
    const int width = on->minimumWidth() > 0 ? on->minimumWidth() : on->width();
    const int height = on->minimumHeight() > 0 ? on->minimumHeight() : on->height();
    placeLabels(across, true, width);
    placeLabels(down, false, height);
}

void Tfm_PrintPreview::fitStage()
{
    // A panel smaller than the stage's corner would give a negative size, so each side stops at 0.
    pnlStage->resize(std::max(0, pnlPreview->width() - kStageLeft), std::max(0, pnlPreview->height() - kStageTop));
    hideCoveredRulerLabels();
}

void Tfm_PrintPreview::hideCoveredRulerLabels()
{
    // An item panel's label shows whole or not at all: one the stage's edge would cut is left out.
    const QRect room = pnlStage->rect();
    // The labels' places are relative to the item panel, and the shift turns them into stage
    // coordinates. A label at x 19 on a panel moved by -20 starts at -1 and is hidden. Item labels
    // lack the property and are skipped, so the edge may cut them.
    const QPoint shift = pnlItems->pos();
    for (QObject* child : pnlItems->children()) {
        auto* l = qobject_cast<QLabel*>(child);
        if (!l || !l->property("rulerLabel").toBool())
            continue;
        l->setVisible(l->property("placed").toBool() && room.contains(l->geometry().translated(shift)));
    }
}

// The title comes first: it finds out whether the template exists and sets m_kind, by which the
// table is filled.
bool Tfm_PrintPreview::FormShow()
{
    if (!loadTitle())
        return false;
    btLoadCheckItemClick();
    btLoadListDictClick();
    return true;
}

bool Tfm_PrintPreview::loadTitle()
{
    std::optional<TemplateRecord> r;
    try {
        r = TemplateRepository().load(FCheckTypeID);
    } catch (const std::exception&) {
    }
    // A failed read, a missing record and an empty kind all end in the same message. Past this
    // check r is sure to hold a record, as the kind came from it.
    m_kind = r ? r->kind() : QString();
    if (m_kind.isEmpty()) {
        prompts().inform(u"没有找到对应的单据信息~"_s);
        return false;
    }
    lbTitle->setText(u"【"_s + r->typeName + u"】打印预览"_s);
    return true;
}

// Rebuilds the labels from the repository. It runs when the form opens, after a text was changed
// in the table and when the table loses the focus.
void Tfm_PrintPreview::btLoadCheckItemClick()
{
    // Everything but the rulers goes; the rulers stay as drawn.
    const QObjectList children = pnlItems->children();
    // Walks over a copy of the child list, because deleting a child takes it out of the panel's
    // own list.
    for (QObject* child : children) {
        if (child->isWidgetType() && !child->property("ruler").toBool())
            delete child;
    }
    if (FCheckTypeID <= 0) {
        setWindowTitle(u"未知的单据"_s);
        return;
    }
    try {
        TemplateRepository repo;
        const std::optional<TemplateRecord> r = repo.load(FCheckTypeID);
        if (!r)
            return;
        // Each rebuild goes back to the stored offset, so one tried out in the editors lasts until
        // then.
        m_xMove = r->xMove.value;
        m_yMove = r->yMove.value;
        // Without the flag a clamped editor would report back through offsetEdited(): a stored
        // 2000 would show as 1500, and m_xMove would become 1500 as well.
        m_loading = true;
        // The editors clamp to their range; the panel stands at the stored offset all the same.
        XMove->setValue(m_xMove);
        YMove->setValue(m_yMove);
        m_loading = false;
        edtXCm->setText(QString::number(m_xMove / 100.0));
        edtYCm->setText(QString::number(m_yMove / 100.0));
        placeItems(TenthMm(m_xMove), TenthMm(m_yMove));

        // In the print loop's order, so that each item stands after the font the printer leaves before it.
        const QList<TemplateItem> items = repo.items(FCheckTypeID);
        // The job entries point into items, so that list must stay alive and unchanged until the
        // labels are made.
        QList<JobItem> job;
        for (const DictItem& d : repo.dictItems(r->kind())) {
            const QString type = d.type();
            if (!d.isPrinted() || (type != u"TEXT"_s && type != u"CHECKBOX"_s))
                continue;
            // Names are compared without regard to case. An entry with no matching item, or whose
            // item is not printable, gets no label, and neither does an item with no entry.
            const auto item = std::find_if(items.cbegin(), items.cend(), [&](const TemplateItem& x) {
                return x.ctlName.compare(d.ctlName, Qt::CaseInsensitive) == 0;
            });
            if (item != items.cend() && item->isPrintable())
                job.append({&*item, previewText(d)});
        }
        // Laid out with no offset, because the offset is applied by moving the whole panel.
        // Changing it therefore needs no new layout. layouts runs parallel to job.
        const QList<ItemLayout> layouts = layoutJob(job, TenthMm(0), TenthMm(0), ItemLayoutOptions::preview(m_dpi));
        int number = 0;
        for (qsizetype k = 0; k < job.size(); ++k) {
            const TemplateItem& item = *job[k].item;
            const ItemLayout& layout = layouts[k];
            ++number;
            QFont font(item.fontName());
            if (item.fontSize > 0)
                font.setPointSize(item.fontSize);
            for (const PreviewLabel& p : previewLabels(layout, item, m_dpi)) {
                auto* label = new QLabel(p.text, pnlItems);
                QString name = u"lb"_s + QString::number(number);
                if (layout.lineCount > 1)
                    name += u"_"_s + QString::number(p.line);
                if (p.cell >= 0)
                    name += u"_"_s + QString::number(p.cell);
                label->setObjectName(name);
                label->setToolTip(name);
                label->setAttribute(Qt::WA_TranslucentBackground);
                label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
                label->setFont(font);
                label->setGeometry(p.x.value + kRulerInset, p.y.value + kRulerInset, p.width.value, p.height.value);
                // A child added to a parent that is already visible stays hidden until it is
                // shown, which is the case at each rebuild on the open form.
                label->show();
            }
        }
    } catch (const std::exception&) {
        // The exception may have come while the flag was up; left so, it would make the form
        // ignore later edits.
        m_loading = false;
    }
}

void Tfm_PrintPreview::placeItems(TenthMm xMove, TenthMm yMove)
{
    // Ignoring the offset puts the panel in the stage's corner, where its rulers and the fixed
    // ones agree.
    if (cbIgnoreOffset->isChecked()) {
        pnlItems->move(0, 0);
    } else {
        pnlItems->move(tenthsToScreen(xMove, m_dpi).value, tenthsToScreen(yMove, m_dpi).value);
    }
    // The move changes which labels the stage's edge would cut.
    hideCoveredRulerLabels();
}

void Tfm_PrintPreview::offsetEdited()
{
    if (m_loading)
        return;
    // Only the preview moves; the stored offset stays.
    m_xMove = XMove->value();
    m_yMove = YMove->value();
    // The sign is kept here: -150 reads "-1.5".
    edtXCm->setText(QString::number(m_xMove / 100.0));
    edtYCm->setText(QString::number(m_yMove / 100.0));
    placeItems(TenthMm(m_xMove), TenthMm(m_yMove));
}

void Tfm_PrintPreview::ignoreOffsetClick()
{
    // Uses the remembered offset, not the editors, so unticking the box also brings back a stored
    // offset that lies outside their range.
    placeItems(TenthMm(m_xMove), TenthMm(m_yMove));
}

void Tfm_PrintPreview::btLoadListDictClick()
{
    // Filling the cells emits cellChanged for them; without the flag each would be written back as
    // if the user had typed it.
    m_loading = true;
    gridDict->setRowCount(0);
    try {
        QList<DictItem> dict = TemplateRepository().dictItems(m_kind);
        // The table lists the entries in the reverse of the repository's order. Nothing depends on
        // the row number, since each row carries its own id.
        std::reverse(dict.begin(), dict.end());
        gridDict->setRowCount(int(dict.size()));
        for (int r = 0; r < dict.size(); ++r) {
            const DictItem& d = dict.at(r);
            const QString texts[] = {QString::number(d.rowId), d.ctlName, d.ctlLabel, d.ctlData};
            for (int c = 0; c < 4; ++c) {
                auto* cell = new QTableWidgetItem(texts[c]);
                // The id and the control name identify the entry, so they cannot be edited.
                if (c < 2)
                    cell->setFlags(cell->flags() & ~Qt::ItemIsEditable);
                gridDict->setItem(r, c, cell);
            }
        }
    } catch (const std::exception& e) {
        prompts().inform(QString::fromUtf8(e.what()));
    }
    m_loading = false;
}

void Tfm_PrintPreview::dictEdited(int row, int column)
{
    if (m_loading || column < 2)
        return;
    // The loader fills all four cells of each row, so the items read here exist. Both texts are
    // written together, whichever of them was changed.
    const int id = gridDict->item(row, 0)->text().toInt();
    try {
        TemplateRepository().setDictTexts(id, gridDict->item(row, 2)->text(), gridDict->item(row, 3)->text());
    } catch (const DbError& e) {
        prompts().inform(e.message());
        // The grid shows what the table holds.
        btLoadListDictClick();
        return;
    }
    // The labels show texts from these entries, so they are built again from what has just been
    // saved.
    btLoadCheckItemClick();
}

void Tfm_PrintPreview::btEditDataClick()
{
    // isHidden() tells whether the table itself was hidden, whatever its parents do. It starts
    // hidden, so the first click shows it.
    gridDict->setVisible(gridDict->isHidden());
}

bool Tfm_PrintPreview::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == pnlPreview && event->type() == QEvent::Resize)
        fitStage();
    if (watched == gridDict && event->type() == QEvent::FocusOut)
        btLoadCheckItemClick();
    if (watched == gridDict && event->type() == QEvent::Wheel) {
        const auto* wheel = static_cast<QWheelEvent*>(event);
        // The wheel moves the current row by one instead of scrolling. With no current cell the
        // row is -1, so turning down selects row 0 and turning up gives -2, which is refused. The
        // column is kept at 2 or above, as the first two are hidden.
        const int row = gridDict->currentRow() + (wheel->angleDelta().y() < 0 ? 1 : -1);
        if (row >= 0 && row < gridDict->rowCount())
            gridDict->setCurrentCell(row, qMax(2, gridDict->currentColumn()));
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
