/*
 * Shows the print items of one template as boxes on a scaled page and lets the user select, drag
 * and edit them. Mouse events on a box go to the form, which updates the selection, fills the
 * property panel from the database row, saves changed columns and repaints. The template id must
 * be set before the dialog is shown, and the page scale computed before positions are converted.
 * Lengths are stored in tenths of a millimetre, while the scene counts page pixels. The selection,
 * the loading flag and the remembered spin values are shared by nearly all handlers.
 */
#include "templates/TemplateDesigner.h"

#include "core/Functions.h"
#include "core/Lookups.h"
#include "platform/PrintFonts.h"
#include "platform/PromptService.h"
#include "platform/Services.h"
#include "templates/CheckDesign.h"
#include "templates/DesignerPage.h"
#include "templates/PrintOffset.h"

#include <QAction>
#include <QHash>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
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
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

// Becomes null by itself when the dialog is destroyed, so the next call to instance() builds a
// fresh one instead of using a dead pointer.
QPointer<TfmTemplateDesigner> g_designer;

const QColor kNormalColor(132, 162, 249);

// Tenths of a millimetre as millimetre text: 2105 gives "210.5" and 2100 gives "210".
QString mmText(TenthMm v)
{
    return QString::number(v.value / 10.0);
}

} // namespace

// Must run before the check design form uses its hook. The hook lets that form open this dialog by
// template id without calling this class directly.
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
    // One scene unit is one page pixel, so the page coordinates of the box can be used as they
    // are.
    setPos(box.x.value, box.y.value);
}

// In item coordinates. The origin is the top-left corner, so setPos() places that corner and the
// drag code needs no further shift.
QRectF TDesignerBox::boundingRect() const
{
    return QRectF(QPointF(0, 0), QSizeF(m_size));
}

void TDesignerBox::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    const QRectF r = boundingRect();
    // Without the fill, only the text is drawn and the page picture stays visible behind it.
    if (m_opaque)
        painter->fillRect(r, m_red ? QColor(Qt::red) : kNormalColor);
    painter->setFont(m_font);
    painter->setPen(Qt::black);
    painter->drawText(r, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, m_text);
}

// A selected box is filled even in transparent mode, so the selection can still be seen over a
// picture.
void TDesignerBox::setLook(bool selected, bool transparent)
{
    m_red = selected;
    m_opaque = selected || !transparent;
    update();
}

void TDesignerBox::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        // An ignored press is offered to whatever lies under the box, so other buttons neither
        // select nor drag.
        event->ignore();
        return;
    }
    // The selection is updated before any move arrives, because canDrag() asks whether this box is
    // the single one selected.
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
        // Small movements of the hand during a click stay a click. The drag starts once the
        // pointer has travelled the platform's drag distance and the form permits it.
        if ((event->scenePos() - m_pressAt).manhattanLength() < QApplication::startDragDistance()
            || !m_owner->canDrag(this))
            return;
        m_dragging = true;
    }
    // The box's top-left corner follows the pointer over the page.
    const QSizeF page = scene() ? scene()->sceneRect().size() : QSizeF();
    const QPointF at = event->scenePos();
    // Outside the page the box stays at its last valid place. The scene rectangle starts at 0,0,
    // so its size is enough for the test. Rounding down keeps the corner on whole pixels.
    if (at.x() >= 0 && at.y() >= 0 && at.x() < page.width() && at.y() < page.height()) {
        setPos(std::floor(at.x()), std::floor(at.y()));
        m_owner->boxDragged(this);
    }
}

void TDesignerBox::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    // Read before the flags are cleared. A click without a drag therefore saves no position.
    const bool dropped = m_dragging;
    m_pressed = m_dragging = false;
    if (dropped) {
        // The drop repaints the item, which removes this box: not from inside its own event.
        QPointer<TDesignerBox> self(this);
        QPointer<TfmTemplateDesigner> owner(m_owner);
        // Either object may be gone when the timer fires, for example if the form is closed at
        // once, so both pointers are tested.
        QTimer::singleShot(0, m_owner, [self, owner] {
            if (self && owner)
                owner->boxDropped(self);
        });
    }
    event->accept();
}

// Qt sends a normal press and release before the double click, so boxPressed() has already run for
// this box. No press is recorded here, so moving after the second click does not drag.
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
    // Closing destroys the dialog, so zoom, step and selection last only as long as it is open.
    setAttribute(Qt::WA_DeleteOnClose);
    // The widgets must exist before the step and mode calls below, which write to them.
    buildForm();
    setStep(5);
    m_single->setChecked(true);
    // The radio buttons already agree with this mode, so the call goes straight through to the
    // reset: empty selection, property panel shown, group box disabled.
    setSeveralMode(false);
}

TfmTemplateDesigner::~TfmTemplateDesigner() = default;

TfmTemplateDesigner* TfmTemplateDesigner::instance()
{
    if (!g_designer)
        g_designer = new TfmTemplateDesigner(QApplication::activeWindow());
    return g_designer;
}

// The id is set first because the show event reads the kind and loads everything from it.
int TfmTemplateDesigner::showDesigner(int templateId)
{
    TfmTemplateDesigner* form = instance();
    form->setCheckTypeID(templateId);
    return prompts().execModal(form);
}

void TfmTemplateDesigner::setCheckTypeID(int id)
{
    FCheckTypeID = id;
    // Cleared before the lookup, so a database error leaves no kind from an earlier template. An
    // empty kind makes the show event close the dialog.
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
    // Show events can come again, for example after the window was minimised. The data is loaded
    // only for the first, so a repeat does not throw away the user's view.
    if (m_shown)
        return;
    m_shown = true;
    QString fullName;
    try {
        Lookups().loadCheckTypeFullNameByID(QString::number(FCheckTypeID), fullName);
    } catch (const DbError&) {
        // A failed lookup is handled like a missing name: the user is told and the dialog closes.
        fullName.clear();
    }
    if (m_kind.isEmpty() || fullName.isEmpty()) {
        prompts().inform(QStringLiteral("没有找到对应的单据信息~"));
        // Closing waits for the event loop, so the dialog is not closed from inside its own show
        // event.
        QTimer::singleShot(0, this, [this] { close(); });
        return;
    }
    LbTitle->setText(QStringLiteral("【") + fullName + QStringLiteral("】打印设置"));
    // The page size and scale come first, because turning item positions into pixels depends on
    // m_mmPerPixel.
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

// Turns paper size and zoom into a page in pixels. A width of 210 mm at 96 dpi and 100 percent
// gives 210 / 25.4 * 96 = 793.7, rounded to 794 pixels.
void TfmTemplateDesigner::computeScale()
{
    const int dpi = m_view->logicalDpiX();
    const auto pixels = [&](TenthMm length) {
        return int(std::nearbyint(length.millimetres() / 25.4 * dpi * m_zoom / 100.0));
    };
    // At least one pixel each way, so a paper size of zero cannot cause a division by zero in the
    // next step.
    m_surface = QSize(qMax(1, pixels(m_pageWidth)), qMax(1, pixels(m_pageLength)));
    // Taken from the rounded width, so the right edge of the page converts back to the exact paper
    // width: 210 / 794 is about 0.2645 mm per pixel. The same factor serves both directions.
    m_mmPerPixel = m_pageWidth.millimetres() / m_surface.width();
    static_cast<TDesignerPage*>(m_pageItem)->setSize(m_surface);
    m_scene->setSceneRect(QRectF(QPointF(0, 0), QSizeF(m_surface)));
    showGuide();
}

void TfmTemplateDesigner::btloadCheckInfoClick()
{
    try {
        const std::optional<TemplateRecord> t = TemplateRepository().load(FCheckTypeID);
        if (t) {
            const TenthMm width = t->paperWidth();
            m_paperHeight = t->paperHeight();
            // The top position may reach 0.5 mm above the lower paper edge: a height of 2970
            // allows up to 2965. The limit never drops below zero.
            edtCtlY->setMaximum(qMax(0, m_paperHeight.value - 5));
            // The fields show centimetres, so 2100 tenths of a millimetre appear as 21.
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
    // Runs also when the template was not found or the read failed; the page then keeps the size
    // it had.
    computeScale();
}

void TfmTemplateDesigner::setZoom(int percent)
{
    // Stored before the reload, since the scale is computed from it.
    m_zoom = percent;
    // The text is set only when it differs, so a zoom that came from the box itself is not written
    // back to it.
    if (cbZoom->currentText() != QString::number(percent))
        cbZoom->setCurrentText(QString::number(percent));
    btLoadCheckItemClick();
}

QList<TDesignerBox*> TfmTemplateDesigner::boxes() const
{
    QList<TDesignerBox*> out;
    // Bottom-most first. The page is an item of the same scene, so the cast leaves out whatever is
    // not a box. The result is a separate list, which lets callers remove boxes while looping over
    // it.
    for (QGraphicsItem* item : m_scene->items(Qt::AscendingOrder)) {
        if (auto* b = dynamic_cast<TDesignerBox*>(item))
            out << b;
    }
    return out;
}

// Looks for the exact name of one box, with case. To get every box of an item use boxesOf(), which
// compares item names and ignores case.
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
        // Removal hands ownership back to the caller, so the box must be deleted too. It
        // disappears from boxes() at once, while the delayed deletion keeps it valid for an event
        // handler that is still running.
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

// A panel number out of range gives an empty text here and is ignored by setStatus(), so callers
// need no check.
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
    // The spin box limits the number to its range, so the stored one is remembered beside it. With
    // a maximum of 2965 and a stored 3000 the box shows 2965, yet spinValue() returns 3000 and a
    // save does not alter the row. It is inserted last, because a change signal may remove the
    // entry.
    box->setValue(stored);
    m_stored.insert(box, stored);
}

int TfmTemplateDesigner::spinValue(QSpinBox* box) const
{
    // The remembered number wins until the user edits the box or drags the item; after that the
    // shown number counts.
    return m_stored.value(box, box->value());
}

bool TfmTemplateDesigner::singleEditAllowed() const
{
    return !m_loading && m_selection.size() <= 1;
}

void TfmTemplateDesigner::spinEdited(QSpinBox* box, const QString& column)
{
    // Values set by code while an item loads or a box is dragged are not edits and must not be
    // saved.
    if (m_loading)
        return;
    // From here the shown number is the true one. This holds with several items selected too,
    // although nothing is saved then.
    m_stored.remove(box);
    if (singleEditAllowed())
        saveCurrent(column, QString::number(box->value()));
}

void TfmTemplateDesigner::saveCurrent(const QString& column, const QString& value, bool repaint)
{
    const QString name = m_selection.current();
    ASaveCtlDataField(name, column, value);
    // The box on the page is rebuilt from the row just saved, so the repaint has to follow the
    // save.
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
    // If the row is missing or the read fails, the panel keeps what it showed before.
    if (!row)
        return;
    // Filling the widgets fires their change signals; the flag stops the handlers that test it
    // from saving the values back. The guard resets it on every way out and then matches the
    // dependent widgets to the loaded switches.
    m_loading = true;
    const auto done = qScopeGuard([this] {
        m_loading = false;
        refreshSwitches();
    });
    const TemplateItem& it = row->item;
    // Drops the numbers remembered for the previous item, which would otherwise be saved for this
    // one.
    m_stored.clear();
    loadSpin(edtCtlX, it.ctlX.value);
    loadSpin(edtCtlY, it.ctlY.value);
    loadSpin(edtFontSize, it.fontSize);
    // A width of zero means none was set, so the source width in screen pixels is converted and
    // shown instead. It is remembered like a stored number, so the next save of position and size
    // writes it to the row. The height works the same way.
    loadSpin(edtCtlW, it.ctlW == TenthMm(0) ? GetMMCentByPix(pageFromScreen(it.srcW)).value : it.ctlW.value);
    loadSpin(edtCtlH, it.ctlH == TenthMm(0) ? GetMMCentByPix(pageFromScreen(it.srcH)).value : it.ctlH.value);
    const QString face = it.fontName();
    // A font unknown to the list is added first, so that the item's own face can be selected and
    // shown.
    if (cbFontName->findText(face) < 0)
        cbFontName->addItem(face);
    cbFontName->setCurrentText(face);
    ckBold->setChecked(it.isBold());
    ckItalic->setChecked(it.isItalic());
    ckUnderLine->setChecked(it.isUnderLine());
    // Wrapping is on when the row has a break count at all. A count that is not a number loads as
    // 0, and an item without wrapping offers 50 and its normal font size as starting values.
    const bool wraps = !it.breakNum.isEmpty();
    ckMutiLineOn->setChecked(wraps);
    if (wraps)
        loadSpin(edtBreakNum, textToInt(it.breakNum).value_or(0));
    else
        loadSpin(edtBreakNum, 50);
    loadSpin(edtFontSizeBreak, wraps ? it.storedBreakFontSize : it.fontSize);
    // A line step of zero or less counts as unset and shows 50, which is 5 mm.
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
    // The detail widgets are visible only while their switch is on, so this must follow each
    // change of a switch.
    for (QWidget* w : m_wrapWidgets)
        w->setVisible(wraps);
    const bool cells = ckWidthAveOn->isChecked();
    ckWidthAveOn->setText(cells ? QStringLiteral("需等宽打印,") : QStringLiteral("无需等宽打印."));
    for (QWidget* w : m_aveWidgets)
        w->setVisible(cells);
}

// Database errors are reported here and not passed on, so a caller saving several columns carries
// on with the next one. An unchanged value or a missing row gives no message.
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
    // The fields hold the values of one item, so with two or more selected it would be unclear
    // which one they belong to.
    if (m_selection.size() >= 2) {
        setStatus(3, QStringLiteral("单选一个项目才可以保存！"));
        return;
    }
    const QString name = m_selection.current();
    // Four separate saves, so one can fail while the others are kept. spinValue() is used instead
    // of the shown number to keep stored values outside the range of a box.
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
    // Typed centimetres become whole millimetres for the limit check: 21.5 gives 215, below 320.
    // The row is written in tenths of a millimetre, 2150 for the same input. Both sizes are
    // checked before anything is stored.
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
    // Set only when different, so a step that came from the slider is not sent back to it. The
    // slider counts tenths of a millimetre: 5 shows as "0.5mm" and is also the step of the four
    // position and size boxes.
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
    // The button stays disabled while the rows are written and repainted. The guard enables it
    // again on the error return too.
    button->setEnabled(false);
    const auto enable = qScopeGuard([button] { button->setEnabled(true); });
    // The rows are increased by this amount, not set to a position, so the items keep their
    // distances to each other. A step of 5 with sign -1 subtracts 0.5 mm.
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
    // The panel shows one item, so its numbers are read again only when exactly one was moved.
    if (m_selection.size() == 1)
        ALoadDataByCtlName(m_selection.current());
}

// Several selected items are moved with the step buttons. A press that has just deselected the box
// does not start a drag either, as the box is no longer red.
bool TfmTemplateDesigner::canDrag(const TDesignerBox* box) const
{
    return m_selection.size() == 1 && box->isRed();
}

void TfmTemplateDesigner::boxDragged(TDesignerBox* box)
{
    // Keeps the spin boxes from saving at each mouse move; the position is stored once, on the
    // drop.
    m_loading = true;
    // The box shows where the printer puts the text, its x term to the right of the item's position.
    edtCtlX->setValue((GetMMCentByPix(box->left()) - box->xTerm()).value);
    edtCtlY->setValue(GetMMCentByPix(box->top()).value);
    m_loading = false;
    // The loading flag also kept spinEdited() from dropping the remembered numbers, so it is done
    // here. Otherwise the drop would save the position from before the drag.
    m_stored.remove(edtCtlX);
    m_stored.remove(edtCtlY);
    setStatus(3, QStringLiteral("Image1 DragOver!"));
}

void TfmTemplateDesigner::boxDropped(TDesignerBox* box)
{
    setStatus(3, QStringLiteral("End Control Drag!"));
    // Copied first, because the repaint at the end replaces the boxes of this item.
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

// Builds the "label=name" form that the lists and the selection use. When the label is missing or
// cannot be read, an error word takes its place and the name stays usable.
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
    // Callers may pass a whole entry or a bare name; the equals sign tells them apart, and a bare
    // name gets its label looked up.
    const QString entry = entryOrName.contains(QLatin1Char('=')) ? entryOrName : entryForName(entryOrName);
    m_selection.add(entry, severalMode());
    refreshSelectedList();
}

void TfmTemplateDesigner::removeFromSelection(const QString& entryOrName)
{
    m_selection.remove(entryOrName);
    refreshSelectedList();
}

// The list only mirrors m_selection, so it has to be refilled after each change there.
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
    // With no item or one the property panel is shown, with two or more the other page of the
    // stack.
    showPropertyPanel(m_selection.size() < 2);
}

void TfmTemplateDesigner::setSeveralMode(bool several)
{
    if (m_several->isChecked() != several) {
        // The radio button's own signal comes back here.
        (several ? m_several : m_single)->setChecked(true);
        return;
    }
    // Entering this mode keeps the current selection, while leaving it empties the selection. Both
    // ways the painting is cleared, so callers that select items must paint them after this call.
    if (several) {
        cbSelGroup->setEnabled(true);
        showPropertyPanel(false);
    } else {
        m_selection.clear();
        refreshSelectedList();
        // The last entry stands for no group, and chooseGroup() ignores it. For an empty box the
        // index is -1, which selects nothing.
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
        // Everything is deselected first, so in single mode the pressed box is never red below and
        // a second press selects it again. In several mode the press switches the box on or off.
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

// Ends with this one item selected and its values in the panel. In several mode the other choices
// are dropped, but the mode itself stays on.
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
    // A single click counts only while nothing is selected, so browsing the list does not change
    // an existing choice. Further items are added by double click.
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
        // In single mode the earlier item must lose its colour before the new one is painted.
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
    // Must come before the painting, because the mode change clears the page.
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
    // Several mode is entered only when the result needs it; with one entry or none the current
    // mode stays.
    if (chosen.size() > 1)
        setSeveralMode(true);
    m_selection.replace(chosen);
    refreshSelectedList();
    // Goes through all entries, not only the chosen ones, so items that dropped out lose their
    // colour.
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
        // Read before the box is cleared, so a failed read leaves the present entries in place.
        const QStringList groups = TemplateRepository().dictGroups(m_kind);
        cbSelGroup->clear();
        cbSelGroup->addItems(groups);
        cbSelGroup->addItem(kNoDesignerGroup);
        cbSelGroup->setCurrentIndex(cbSelGroup->count() - 1);
    } catch (const DbError& e) {
        reportError(e, QStringLiteral("分组获取失败"), true);
    }
}

void TfmTemplateDesigner::chooseGroup(const QString& text)
{
    if (text.isEmpty() || text == kNoDesignerGroup)
        return;
    QList<std::pair<QString, QString>> items;
    try {
        items = TemplateRepository().groupItems(m_kind, text);
    } catch (const DbError& e) {
        reportError(e, QStringLiteral("分组获取失败"), true);
        return;
    }
    // Leaves the group box alone, as only the way back to single mode resets it. A group without
    // items still switches the mode but keeps the earlier selection.
    setSeveralMode(true);
    if (items.isEmpty())
        return;
    QStringList entries;
    for (const auto& [label, name] : items)
        entries << label + QStringLiteral("=") + name;
    m_selection.replace(entries);
    refreshSelectedList();
    applyPanelRule();
    // Old colours go first; items outside the group would otherwise still look selected.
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
    // Only the two font commands take a value from the form. The others get an empty one and work
    // with the step length.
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
    // Refused items are reported one by one, while the rest keep their change and are counted in
    // the status line.
    for (const QString& n : r.refused)
        prompts().inform(n + QStringLiteral("的") + spec.column + QStringLiteral("更新失败！"));
    repaintChosen();
    setStatus(3, batchStatus(r.changed, spec.successText));
}

void TfmTemplateDesigner::spreadChosen(bool horizontal)
{
    const QStringList names = m_selection.names();
    // Spacing needs at least two items.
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
        // Sample data is saved by kind and item name, not by template id. Exactly one changed row
        // counts as success, and the item is then repainted to show the new text.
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
    // A guide only: not saved; a picture that cannot be read shows nothing, and the status line says why.
    m_guide = ShownPicture(file);
    // An invalid size never equals the page, which is at least one pixel each way, so the new
    // picture is read even though the page has not changed.
    m_guideAt = QSize();
    showGuide();
}

void TfmTemplateDesigner::showGuide()
{
    // Each repaint measures the page again; the picture is read again only when its size changed.
    if (m_guide.isNull() || m_guideAt == m_surface)
        return;
    // Noted before the read, so a picture that cannot be read is not tried again at each repaint,
    // only after the page size changes.
    m_guideAt = m_surface;
    // Stretched over the page at the zoom shown: read at that size, again at each zoom.
    const QImage image = m_guide.at(m_surface, PictureFiles::Fit::Stretch);
    // An empty pixmap also takes away the picture shown before.
    static_cast<TDesignerPage*>(m_pageItem)->setPicture(image.isNull() ? QPixmap() : QPixmap::fromImage(image));
    if (image.isNull())
        setStatus(3, m_guide.problem());
}

void TfmTemplateDesigner::toggleFullScreen()
{
    // The caption holds the state: the full-screen word means the next click enlarges. Changing
    // the caption elsewhere would break the toggle.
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
    // Groups are read when the box first gets the focus, not when the form opens. The line edit is
    // watched too, because it takes the focus of an editable box. With one entry or none the read
    // is tried again next time.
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
        // Turning the wheel down goes to the next row, up to the one before. The event ends here,
        // so the list does not scroll on its own as well.
        const int step = wheel->angleDelta().y() < 0 ? 1 : -1;
        const int row = qBound(0, list->currentRow() + step, list->count() - 1);
        if (list->count() > 0)
            list->setCurrentRow(row);
        return true;
    }
    // Leaving the list of selected items brings back the panel that fits the number selected.
    if (watched == lstSelectedNames && event->type() == QEvent::FocusOut)
        applyPanelRule();
    return QDialog::eventFilter(watched, event);
}
