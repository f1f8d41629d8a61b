#include "core/DesignValues.h"

#include <QRegularExpression>

#include <cmath>

namespace DesignValues {

std::optional<QVariant> typedNumber(const QString& text, Range range)
{
    static const QRegularExpression whole(QStringLiteral("^[0-9]+$"));
    static const QRegularExpression decimal(QStringLiteral("^([0-9]+(\\.[0-9]*)?|\\.[0-9]+)$"));
    const QString t = text.trimmed();
    if (!(range.decimals ? decimal : whole).match(t).hasMatch())
        return std::nullopt;
    bool ok = false;
    double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    v = std::clamp(v, double(range.min), double(range.max));
    if (!range.decimals || v == std::floor(v))
        return QVariant(qlonglong(v));
    return QVariant(v);
}

std::optional<QVariant> savedValue(const QVariant& loaded, bool edited, const QString& text, Range range)
{
    if (!edited)
        return loaded;
    return typedNumber(text, range);
}

QString positionText(const QVariant& stored)
{
    if (stored.isNull())
        return QStringLiteral("0");
    bool ok = false;
    const double v = stored.toString().trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return stored.toString();
    const double r = std::round(v * 10) / 10;
    return QString::number(r, 'f', r == std::floor(r) ? 0 : 1);
}

} // namespace DesignValues
