// The print-position designer's painting: the template's printable items laid out and drawn as boxes.
#include "templates/TemplateDesigner.h"

#include "core/Functions.h"
#include "core/Lookups.h"
#include "platform/PrintFonts.h"
#include "platform/PromptService.h"

#include <QCheckBox>
#include <QGraphicsScene>
#include <QHash>

#include <algorithm>

namespace {

// The font the printer holds before each printable item, by upper-case name: the items in print order,
// each printing the text the designer paints, so that every box stands where the printer puts its text.
QHash<QString, PrintFont> fontsBeforeItems(const QList<TemplateRepository::DesignerRow>& rows)
{
    // These are pointers into the caller's rows, so the rows must stay alive and unmoved until
    // this function returns.
    QList<const TemplateRepository::DesignerRow*> order;
    // The rows are walked backwards because the stable sort keeps this order among equal showOrd
    // values. With A and B both at 1 and A first in the rows, B is laid out before A.
    for (auto r = rows.crbegin(); r != rows.crend(); ++r) {
        if (r->item.isPrintable())
            order << &*r;
    }
    std::stable_sort(order.begin(), order.end(),
                     [](const auto* a, const auto* b) { return a->dict.showOrd < b->dict.showOrd; });
    QList<JobItem> job;
    for (const auto* r : order)
        job.append({&r->item, designerText(r->item, r->dict)});
    // The whole job is laid out in one call because the font left behind by one item is the font
    // the next one starts with.
    const QList<ItemLayout> layouts = layoutJob(job, TenthMm(0), TenthMm(0), ItemLayoutOptions::designer(true));
    QHash<QString, PrintFont> out;
    // The first item in print order gets a default PrintFont, since nothing has printed before it.
    PrintFont before;
    for (qsizetype k = 0; k < order.size(); ++k) {
        // The key is upper-cased here and in both lookups, so letter case in ctlName cannot make
        // an item miss its font. If a name occurs twice, the later item in print order wins.
        out.insert(order[k]->item.ctlName.toUpper(), before);
        before = layouts[k].fontAfter;
    }
    return out;
}

} // namespace

void TfmTemplateDesigner::btLoadCheckItemClick()
{
    computeScale();
    m_loading = true;
    // The guard resets m_loading on every way out, including the early return for an unknown check
    // type and an exception.
    const auto done = qScopeGuard([this] { m_loading = false; });
    clearBoxes();
    // The old boxes are already gone at this point, so an unknown check type leaves an empty scene
    // and not the previous template.
    if (FCheckTypeID <= 0) {
        setWindowTitle(QStringLiteral("未知的单据"));
        return;
    }
    try {
        TemplateRepository repo;
        const QList<TemplateRepository::DesignerRow> rows = repo.designerRows(FCheckTypeID, m_kind, false);
        const QHash<QString, PrintFont> before = fontsBeforeItems(rows);
        // Sizes are collected during the loop and stored in one call after it. If nothing was 0,
        // the database is not written at all.
        QList<TemplateRepository::ItemValue> boxesToStore;
        for (const TemplateRepository::DesignerRow& row : rows) {
            if (row.item.isPrintable()) {
                ItemLayoutOptions options = ItemLayoutOptions::designer(true);
                options.fontBefore = before.value(row.item.ctlName.toUpper());
                APaintNewItem(row, options, false, false);
            }
            // Only the column that is 0 is written: a stored size must not go through the pixel round trip.
            if (row.item.ctlW == TenthMm(0))
                boxesToStore.append({row.item.ctlName, QStringLiteral("CtlW"),
                                     GetMMCentByPix(pageFromScreen(row.item.srcW)).value});
            // Width and height are tested separately, so an item with a stored width and a zero
            // height gets only CtlH written.
            if (row.item.ctlH == TenthMm(0))
                boxesToStore.append({row.item.ctlName, QStringLiteral("CtlH"),
                                     GetMMCentByPix(pageFromScreen(row.item.srcH)).value});
        }
        if (!boxesToStore.isEmpty())
            repo.setItemValues(FCheckTypeID, boxesToStore);
    } catch (const DbError& e) {
        reportError(e, QString(), true);
    }
}

void TfmTemplateDesigner::ARePaintItem(const QString& name, bool selected)
{
    rePaintItems({name}, selected);
}

// The template's printable rows are read and laid out in print order once for all the items repainted.
void TfmTemplateDesigner::rePaintItems(const QStringList& names, bool selected)
{
    computeScale();
    if (FCheckTypeID <= 0) {
        setWindowTitle(QStringLiteral("未知的单据"));
        return;
    }
    try {
        const QList<TemplateRepository::DesignerRow> rows = TemplateRepository().designerRows(FCheckTypeID, m_kind, true);
        const QHash<QString, PrintFont> before = fontsBeforeItems(rows);
        for (const QString& name : names) {
            // Names are compared without regard to case, in keeping with the upper-case keys of
            // the font table.
            const auto row = std::find_if(rows.cbegin(), rows.cend(), [&](const TemplateRepository::DesignerRow& r) {
                return r.item.ctlName.compare(name, Qt::CaseInsensitive) == 0;
            });
            // A name that is not among the rows is skipped, and the remaining names are still
            // repainted.
            if (row == rows.cend())
                continue;
            ItemLayoutOptions options = ItemLayoutOptions::designer(false);
            options.fontBefore = before.value(row->item.ctlName.toUpper());
            APaintNewItem(*row, options, selected, true);
        }
    } catch (const DbError& e) {
        reportError(e, QString(), true);
    }
}

// Lays out one item and replaces its boxes in the scene. The caller must set options.fontBefore,
// because the layout depends on the font left by the previous item in print order. With styled
// false, the bold, italic and underline settings are not applied to the box font.
void TfmTemplateDesigner::APaintNewItem(const TemplateRepository::DesignerRow& row, const ItemLayoutOptions& options,
                                        bool selected, bool styled)
{
    const QString text = designerText(row.item, row.dict);
    if (text.isEmpty())
        return;
    // The item's earlier boxes go first, otherwise a repaint would stack a second set over them.
    removeBoxesOf(row.item.ctlName);
    const ItemLayout layout = layoutItem(row.item, text, TenthMm(0), TenthMm(0), options);
    QFont font(row.item.fontName());
    // The size follows the zoom: 12 points at a zoom of 150 become 18. Qt needs a point size above
    // zero, so 12 points at a zoom of 5, which is 0.6, are raised to 1.
    font.setPointSizeF(qMax(1.0, layout.fontSize * m_zoom / 100.0));
    if (styled) {
        font.setBold(row.item.isBold());
        font.setItalic(row.item.isItalic());
        font.setUnderline(row.item.isUnderLine());
    }
    const QString label = designerTextIsLabel(row.item, row.dict) ? text : QString();
    // One item may give several boxes. Each carries the item's name as its tooltip and the same
    // look.
    for (const DesignerBox& piece : designerBoxes(layout, row.item, m_mmPerPixel, label)) {
        auto* b = new TDesignerBox(piece, font, this);
        b->setToolTip(row.item.ctlName);
        b->setLook(selected, ckTransportColor->isChecked());
        // The scene takes ownership of the box, so nothing here deletes it.
        m_scene->addItem(b);
    }
}

// Changes only the look of boxes already in the scene. Unlike rePaintItems, it neither reads the
// template nor lays anything out, so changed item data does not show after it.
void TfmTemplateDesigner::paintItem(const QString& name, bool selected)
{
    const QList<TDesignerBox*> found = boxesOf(name);
    if (found.isEmpty()) {
        setStatus(3, QStringLiteral("没有找到") + name);
        return;
    }
    for (TDesignerBox* b : found)
        b->setLook(selected, ckTransportColor->isChecked());
}

void TfmTemplateDesigner::clearPainting()
{
    for (const QString& entry : allEntries())
        paintItem(designerEntryName(entry), false);
}

void TfmTemplateDesigner::repaintChosen()
{
    rePaintItems(m_selection.names(), true);
}
