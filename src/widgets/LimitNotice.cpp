/*
 * Collects the captions of boxes whose text was cut and reports them together. watch ties a box's
 * limit signals to note, which queues a caption and starts a zero-delay timer; once control is
 * back in the event loop, tell hands the queue to the callback. The free functions word such lists
 * and show them as information boxes.
 */
#include "widgets/LimitNotice.h"

#include "core/PrintBoxCheck.h"
#include "widgets/GbkLimit.h"
#include "widgets/Prompts.h"

#include <QRegularExpression>
#include <QTimer>

#include <utility>

LimitNotice::LimitNotice(Tell tell, QObject* owner) : QObject(owner), m_tell(std::move(tell)) {}

void LimitNotice::note(const QString& caption)
{
    // A box cut twice in one step is named once, and the captions keep the order of their first
    // cut.
    if (!m_pending.contains(caption))
        m_pending << caption;
    if (m_due)
        return;
    m_due = true;
    QTimer::singleShot(0, this, [this] { tell(); });
}

void LimitNotice::tell()
{
    m_due = false;
    if (m_pending.isEmpty())
        return;
    // The queue is emptied and m_due reset before the callback runs. A message box there runs its
    // own event loop, and a cut noted meanwhile then starts a notice of its own.
    const QStringList captions = std::exchange(m_pending, {});
    if (m_tell)
        m_tell(captions);
}

void LimitNotice::watch(QWidget* box, const QString& caption, bool refusals)
{
    BoxLimit* limit = BoxLimit::of(box);
    if (!limit)
        return;
    connect(limit, &BoxLimit::pasteCut, this, [this, caption] { note(caption); });
    if (refusals)
        connect(limit, &BoxLimit::refused, this, [this, caption] { note(caption); });
}

void informCut(const QString& header, const QStringList& captions)
{
    inform(header + captions.join(QStringLiteral("、")), QStringLiteral("提示"));
}

void informCuts(const QStringList& toLength, const QStringList& toPrintBox)
{
    QStringList parts;
    if (!toLength.isEmpty())
        parts << kLengthCutHeader + toLength.join(QStringLiteral("、"));
    if (!toPrintBox.isEmpty())
        parts << kCutHeader + toPrintBox.join(QStringLiteral("、"));
    if (!parts.isEmpty())
        inform(parts.join(QLatin1Char('\n')), QStringLiteral("提示"));
}

LimitNotice* lengthCutNotice(QObject* owner)
{
    return new LimitNotice([](const QStringList& captions) { informCut(kLengthCutHeader, captions); }, owner);
}

QString captionOfLabel(const QString& label)
{
    QString caption = label;
    // "*单价(元)：" is cut at the bracket to "*单价" and then loses the star, giving "单价". A label that
    // starts with a bracket is not cut, as nothing would be left.
    const qsizetype note = caption.indexOf(QRegularExpression(QStringLiteral("[(（]")));
    if (note > 0)
        caption.truncate(note);
    caption = caption.trimmed();
    while (caption.startsWith(u'*'))
        caption.remove(0, 1);
    while (caption.endsWith(u'：') || caption.endsWith(u':'))
        caption.chop(1);
    return caption.trimmed();
}
