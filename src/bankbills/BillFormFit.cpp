// The frame's one limit for every way a value reaches a box: the address book, a drop-down list, a
// reopened bill, a hand-over or a batch row all put their text through fitToBox, as typing goes through the
// box's own limit. What is cut is told once, naming the boxes.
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
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTextCursor>
#include <QTimer>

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
                    f.breakNum = it.breakNum;
                    f.ctlH = it.ctlH;
                    f.lineStep = it.storedLineStep;
                    f.fontSize = it.fontSize;
                }
            }
        } catch (const DbError&) {
            // Without the rows a box keeps its byte limit and is named by its hint.
        }
    }
    const auto it = m_boxFacts.constFind(name.toUpper());
    return it == m_boxFacts.constEnd() ? nullptr : &it.value();
}

QString TBillForm::fitToBox(const QString& name, const QString& text)
{
    QWidget* box = field(name);
    if (!box || text.isEmpty())
        return text;
    int limit = gbkLimitOf(box);
    // A counterfoil twin takes what its face box takes.
    if (limit == 0 && name.startsWith(QLatin1String("cg"), Qt::CaseInsensitive))
        limit = gbkLimitOf(field(QStringLiteral("zd") + name.mid(2)));
    const bool memo = qobject_cast<QPlainTextEdit*>(box) != nullptr;
    if (limit == 0 && !memo)
        return text;
    BoxRoom room;
    room.maxBytes = limit;
    if (memo) {
        const BoxFacts* facts = boxFacts(name);
        if (facts && facts->printed) {
            TemplateItem item;
            item.breakNum = facts->breakNum;
            item.ctlH = facts->ctlH;
            item.storedLineStep = facts->lineStep;
            item.fontSize = facts->fontSize;
            room = BoxFit::roomOf(limit, &item, true);
        }
    }
    const BoxFitResult fitted = BoxFit::fit(text, room);
    if (fitted.cut)
        noteCut(name);
    return fitted.text;
}

void TBillForm::noteCut(const QString& name)
{
    // A twin is cut with its face box: the face names it.
    if (name.startsWith(QLatin1String("cg"), Qt::CaseInsensitive) && field(QStringLiteral("zd") + name.mid(2)))
        return;
    const BoxFacts* facts = boxFacts(name);
    QString caption = facts ? facts->caption : QString();
    if (caption.isEmpty()) {
        caption = field(name) ? field(name)->toolTip() : QString();
        // A hint may go on with how to use the box: its first words name it.
        const qsizetype at = caption.indexOf(QRegularExpression(QStringLiteral("[(（\\-]")));
        if (at > 0)
            caption = caption.left(at);
    }
    if (caption.isEmpty())
        caption = name;
    if (!m_cuts.contains(caption))
        m_cuts << caption;
    if (!m_cutNoticeDue) {
        m_cutNoticeDue = true;
        // After the step that put the values in, so that one step gives one notice.
        QTimer::singleShot(0, this, [this] { tellCuts(); });
    }
}

void TBillForm::tellCuts()
{
    m_cutNoticeDue = false;
    if (m_cuts.isEmpty())
        return;
    const QString text = kCutNotice + m_cuts.join(QStringLiteral("、"));
    m_cuts.clear();
    inform(text, QStringLiteral("提示"));
}

void TBillForm::hookFits(QWidget* control)
{
    const QString name = control->objectName();
    if (auto* c = qobject_cast<QComboBox*>(control)) {
        if (!c->lineEdit())
            return;
        // The list puts its entry whole into the box (or the focused box's limit cuts it unseen); the choice
        // is cut like any other value, and told.
        connect(c, &QComboBox::activated, this, [this, c, name](int index) {
            const QString fitted = fitToBox(name, c->itemText(index));
            if (fitted != c->currentText())
                c->setEditText(fitted);
        });
    } else if (auto* m = qobject_cast<TBillMemo*>(control)) {
        // Bytes are kept by the box itself; lines only the template knows.
        connect(m, &TBillMemo::userEdited, this, [this, m, name] {
            const QString text = m->toPlainText();
            // Typing past the bytes is kept out by the box, as in every line box.
            if (const int limit = gbkLimitOf(m); limit > 0 && gbkLength(text) > limit)
                return;
            const QString fitted = fitToBox(name, text);
            if (fitted == text)
                return;
            setLimitedPlainText(m, fitted);
            QTextCursor cursor = m->textCursor();
            cursor.movePosition(QTextCursor::End);
            m->setTextCursor(cursor);
        });
    }
}
