#include "core/BoxFit.h"

#include "core/Functions.h"
#include "core/ItemLayout.h"
#include "core/PrintBoxCheck.h"
#include "core/TemplateRepository.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace BoxFit {

QString leftBytes(const QString& s, int maxBytes)
{
    if (gbkLength(s) <= maxBytes)
        return s;
    int bytes = 0;
    qsizetype i = 0;
    while (i < s.size()) {
        const qsizetype n = s.at(i).isHighSurrogate() && i + 1 < s.size() ? 2 : 1;
        const int len = gbkLength(s.mid(i, n));
        if (bytes + len > maxBytes)
            break;
        bytes += len;
        i += n;
    }
    return s.left(i);
}

int printedLines(const QString& text, int wrap)
{
    // As the print loop hands a text to the engine and the engine lays it out.
    QString value = text;
    value.remove(u'\r');
    value.replace(u'\n', u"##"_s);
    const QString body = trimText(value);
    if (body.isEmpty())
        return 0;
    int lines = 0;
    for (const QString& line : body.split(u"##"_s, Qt::KeepEmptyParts)) {
        if (line.isEmpty())
            continue;
        lines += wrap < 1 ? 1 : int(splitByWidth(line, wrap).size());
    }
    return lines;
}

BoxRoom roomOf(int maxBytes, const TemplateItem* item, bool multiLine)
{
    BoxRoom room;
    room.maxBytes = maxBytes;
    if (!multiLine || !item)
        return room;
    room.wrap = item->wrapWidth();
    // An item that wraps was laid out for the longest text its box takes, lines full: no more lines than that.
    if (room.wrap >= 1 && maxBytes > 0)
        room.maxLines = qMax(1, (maxBytes + 2 * room.wrap - 1) / (2 * room.wrap));
    // Never more than the print guard lets through: the lines the printer lays out inside the print box.
    if (item->ctlH.value > 0) {
        const int inBox = qMax(1, PrintBoxCheck().linesInBox(*item));
        room.maxLines = room.maxLines > 0 ? qMin(room.maxLines, inBox) : inBox;
    }
    return room;
}

BoxFitResult fit(const QString& text, const BoxRoom& room)
{
    BoxFitResult out{text, false};
    if (room.maxBytes > 0 && gbkLength(out.text) > room.maxBytes) {
        out.text = leftBytes(out.text, room.maxBytes);
        out.cut = true;
    }
    if (room.maxLines < 1 || printedLines(out.text, room.wrap) <= room.maxLines)
        return out;
    const QStringList lines = out.text.split(u'\n');
    QString kept;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString head = i == 0 ? QString() : kept + u'\n';
        if (printedLines(head + lines[i], room.wrap) <= room.maxLines) {
            kept = head + lines[i];
            continue;
        }
        // Of the line that runs over, what the lines left take.
        QString line = lines[i];
        while (!line.isEmpty() && printedLines(head + line, room.wrap) > room.maxLines)
            line.chop(line.size() >= 2 && line.at(line.size() - 1).isLowSurrogate() ? 2 : 1);
        kept = line.isEmpty() ? kept : head + line;
        break;
    }
    out.text = kept;
    out.cut = true;
    out.toLines = true;
    return out;
}

QString importCutNote(int sheetRow, const QString& column, int maxBytes)
{
    return u"第 %1 行【%2】超过 %3 字节，已截断"_s.arg(sheetRow).arg(column).arg(maxBytes);
}

} // namespace BoxFit
