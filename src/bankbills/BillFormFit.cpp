// The frame's one limit for every way a value arrives from outside the bill: the address book, a drop-down
// list, a hand-over or a batch row put their text through fitToBox, as typing goes through the box's own
// limit. What is cut is told once, naming the boxes. A stored bill is shown whole.
#include "bankbills/BillControls.h"
#include "bankbills/BillForm.h"

#include "core/BoxFit.h"
#include "core/Errors.h"
#include "core/Functions.h"
#include "core/TemplateRepository.h"
#include "widgets/GbkLimit.h"
#include "widgets/Prompts.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QStatusBar>

#include <utility>

const TBillForm::BoxFacts* TBillForm::boxFacts(const QString& name) const
{
    if (m_boxFactsOf != FCheckTypeID) {
        m_boxFacts.clear();
        m_boxFactsOf = FCheckTypeID;
        try {
            TemplateRepository repo;
            for (const DictItem& d : repo.dictItems(m_kind.kind))
                m_boxFacts[d.ctlName.toUpper()].caption = d.ctlLabel.trimmed();
            if (FCheckTypeID > 0) {
                for (const TemplateItem& it : repo.items(FCheckTypeID)) {
                    BoxFacts& f = m_boxFacts[it.ctlName.toUpper()];
                    f.printed = true;
                    f.item = std::make_shared<const TemplateItem>(it);
                }
            }
        } catch (const DbError&) {
            // Without the rows a box keeps its byte limit and is named by its hint.
        }
    }
    const auto it = m_boxFacts.constFind(name.toUpper());
    return it == m_boxFacts.constEnd() ? nullptr : &it.value();
}

BoxRoom TBillForm::roomOfBox(const QString& name) const
{
    QWidget* box = field(name);
    BoxRoom room;
    if (!box)
        return room;
    room.maxBytes = gbkLimitOf(box);
    // A counterfoil twin takes what its face box takes.
    if (room.maxBytes == 0 && name.startsWith(QLatin1String("cg"), Qt::CaseInsensitive))
        room.maxBytes = gbkLimitOf(field(QStringLiteral("zd") + name.mid(2)));
    if (!qobject_cast<QPlainTextEdit*>(box))
        return room;
    const BoxFacts* facts = boxFacts(name);
    if (!facts || !facts->printed)
        return room;
    return BoxFit::roomOf(room.maxBytes, facts->item.get(), true);
}

QString TBillForm::fitToBox(const QString& name, const QString& text)
{
    if (text.isEmpty())
        return text;
    const BoxRoom room = roomOfBox(name);
    if (!room.limited())
        return text;
    const BoxFitResult fitted = BoxFit::fit(text, room);
    if (fitted.cut)
        noteCut(name, !fitted.toLines);
    return fitted.text;
}

void TBillForm::applyBoxRooms()
{
    // The template's items may have changed (another template, design mode): read them again.
    m_boxFactsOf = -1;
    for (QWidget* w : m_fields) {
        auto* memo = qobject_cast<QPlainTextEdit*>(w);
        BoxLimit* limit = memo ? BoxLimit::of(memo) : nullptr;
        if (!limit)
            continue;
        const BoxRoom room = roomOfBox(memo->objectName());
        limit->setLines(room.maxLines, room.wrap);
    }
}

QString TBillForm::boxCaption(const QString& name) const
{
    const BoxFacts* facts = boxFacts(name);
    QString caption = facts ? facts->caption : QString();
    if (caption.isEmpty()) {
        caption = field(name) ? field(name)->toolTip() : QString();
        // A hint may go on with how to use the box: its first words name it.
        const qsizetype at = caption.indexOf(QRegularExpression(QStringLiteral("[(（\\-]")));
        if (at > 0)
            caption = caption.left(at);
    }
    return caption.isEmpty() ? name : caption;
}

void TBillForm::noteOverLimit(const QString& bill, const QString& name, const QString& value)
{
    if (trimText(value).isEmpty())
        return;
    // Only what prints counts: a box the template has no item for puts nothing on the paper.
    const BoxFacts* facts = boxFacts(name);
    if (!facts || !facts->printed || !facts->item)
        return;
    const BoxRoom room = roomOfBox(name);
    if (!room.limited() || !BoxFit::fit(value, room).cut)
        return;
    const BoxOverflow over{bill, overflowName(*facts->item)};
    if (!m_overLimit.contains(over))
        m_overLimit << over;
}

bool TBillForm::pasteCutToLength(const QString& name) const
{
    // The paste kept what fits: the print box's lines cut it when they are full and its bytes are not.
    const BoxRoom room = roomOfBox(name);
    if (room.maxLines < 1)
        return true;
    const QString text = fieldText(name);
    const bool linesFull = BoxFit::printedLines(text, room.wrap) >= room.maxLines;
    const bool bytesLeft = room.maxBytes == 0 || gbkLength(text) + 2 <= room.maxBytes;
    return !(linesFull && bytesLeft);
}

void TBillForm::noteCut(const QString& name, bool toLength)
{
    // A twin is cut with its face box: the face names it.
    if (name.startsWith(QLatin1String("cg"), Qt::CaseInsensitive) && field(QStringLiteral("zd") + name.mid(2)))
        return;
    const QString caption = boxCaption(name);
    if (m_batchRow) {
        const BoxOverflow cut{*m_batchRow, caption, toLength};
        if (!m_batchCuts.contains(cut))
            m_batchCuts << cut;
        return;
    }
    // After the step that put the values in, so that one step gives one notice.
    if (!toLength && !m_printBoxCuts.contains(caption))
        m_printBoxCuts << caption;
    m_cutNotice.note(caption);
}

void TBillForm::beginBatchRow(const QString& name)
{
    m_batchRow = name;
    m_rowCutsFrom = m_batchCuts.size();
}

void TBillForm::endBatchRow(bool copied)
{
    m_batchRow.reset();
    if (!copied)
        m_batchCuts.resize(m_rowCutsFrom);
}

void TBillForm::tellCuts(const QStringList& captions)
{
    QStringList toLength, toPrintBox;
    for (const QString& c : captions) {
        const bool printBox =
            m_printBoxCuts.contains(c) || (m_pasteCuts.contains(c) && !pasteCutToLength(m_pasteCuts.value(c)));
        (printBox ? toPrintBox : toLength) << c;
    }
    m_printBoxCuts.clear();
    m_pasteCuts.clear();
    informCuts(toLength, toPrintBox);
}

void TBillForm::showLimitWord(const QString& word)
{
    const QString shown = std::exchange(m_statusWord, word);
    auto* frame = qobject_cast<QMainWindow*>(window());
    if (!frame)
        return;
    QStatusBar* line = frame->statusBar();
    if (!word.isEmpty())
        line->showMessage(word);
    // Another message that took its place stays.
    else if (line->currentMessage() == shown)
        line->clearMessage();
}

void TBillForm::hookFits(QWidget* control)
{
    const QString name = control->objectName();
    // Typing is kept inside the box by the box itself; a paste keeps what fits and is told.
    if (BoxLimit* limit = BoxLimit::of(control)) {
        connect(limit, &BoxLimit::pasteCut, this, [this, name] {
            // What cut it shows once the paste is in: the notice words it then.
            m_pasteCuts.insert(boxCaption(name), name);
            noteCut(name, true);
        });
        m_limitWord.watch(control, [this, name] { return boxCaption(name); });
        if (qobject_cast<QPlainTextEdit*>(control))
            connect(limit, &BoxLimit::pasted, this, [this] { billEdited(); });
    }
    if (auto* c = qobject_cast<QComboBox*>(control)) {
        if (!c->lineEdit())
            return;
        // The list puts its entry whole into the box; the choice is cut like any other value, and told.
        connect(c, &QComboBox::activated, this, [this, c, name](int index) {
            const QString fitted = fitToBox(name, c->itemText(index));
            if (fitted != c->currentText())
                c->setEditText(fitted);
        });
    }
}
