/*
 * Matches the note against known record states from top to bottom and returns the caption of the
 * first match. A note that matches none, or 新开 with an empty reopenedTitle, runs through to the
 * empty string at the end.
 */
#include "bankbills/BillCaption.h"

QString billCaption(const BillCaptionTexts& t, const QString& variant, int checkId, const QString& note)
{
    const QString id = QString::number(checkId);
    if (note.isEmpty())
        return t.kind + QStringLiteral("（") + variant + QStringLiteral("）-ID=") + id;
    // With kind 承兑汇票, variant 工行 and id 12 this gives 承兑汇票(工行)-ID=12; the brackets are ASCII here
    // and full-width for the empty note above.
    if (note == QStringLiteral("已保存"))
        return t.kind + QStringLiteral("(") + variant + QStringLiteral(")-ID=") + id;
    if (note == QStringLiteral("历史"))
        return t.historyTitle + QStringLiteral("（流水号为：") + id + QStringLiteral(")");
    if (note == QStringLiteral("新开") && !t.reopenedTitle.isEmpty())
        return t.reopenedTitle + QStringLiteral("（流水号为：") + id + QStringLiteral(")");
    if (note == QStringLiteral("新"))
        return QStringLiteral("新") + t.kind + QStringLiteral("-ID=") + id;
    if (note.startsWith(QStringLiteral("已复制"))) {
        const QString caption = t.kind + QStringLiteral("-") + variant + QStringLiteral(" ID=") + id;
        return caption.contains(QStringLiteral("复制")) ? caption : QStringLiteral("已复制保存过的单据为一张新单~");
    }
    return QString();
}
