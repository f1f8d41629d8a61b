#include "bankbills/BillAmount.h"

#include "core/Functions.h"

namespace {

// The places the symbol may take, nearest to the point first: 角, 元, 十 … 亿.
constexpr DigitCell kSymbolOrder[] = {DigitCell::Jiao, DigitCell::Yuan, DigitCell::Shi, DigitCell::Bai,
                                      DigitCell::Qian, DigitCell::Wan, DigitCell::ShiWan, DigitCell::BaiWan,
                                      DigitCell::QianWan, DigitCell::Yi};

bool isNegativeText(const QString& text)
{
    if (!text.startsWith(QLatin1Char('-')))
        return false;
    for (QChar c : text)
        if (c >= QLatin1Char('1') && c <= QLatin1Char('9'))
            return true;
    return false;
}

} // namespace

const std::array<QString, kDigitCellCount>& faceCellNames()
{
    static const std::array<QString, kDigitCellCount> names = {
        QStringLiteral("zdYY"), QStringLiteral("zdQW"), QStringLiteral("zdBW"), QStringLiteral("zdSW"),
        QStringLiteral("zdWY"), QStringLiteral("zdQY"), QStringLiteral("zdBY"), QStringLiteral("zdSY"),
        QStringLiteral("zdY"),  QStringLiteral("zdJ"),  QStringLiteral("zdF")};
    return names;
}

const std::array<QString, kDigitCellCount>& counterfoilCellNames()
{
    static const std::array<QString, kDigitCellCount> names = {
        QStringLiteral("cgYY"), QStringLiteral("cgQW"), QStringLiteral("cgBW"), QStringLiteral("cgSW"),
        QStringLiteral("cgWY"), QStringLiteral("cgQY"), QStringLiteral("cgBY"), QStringLiteral("cgSY"),
        QStringLiteral("cgY"),  QStringLiteral("cgJ"),  QStringLiteral("cgF")};
    return names;
}

BillAmount BillAmount::fromText(const QString& text)
{
    BillAmount a;
    const QString t = trimText(text);
    if (t.isEmpty())
        return a;
    const std::optional<QString> cents = formatMoney(false, t);
    if (!cents) {
        a.m_error = Error::NotANumber;
        return a;
    }
    const qsizetype point = cents->indexOf(QLatin1Char('.'));
    // Nine integer places: the limit holds for the value that is shown and printed, the rounded one.
    if (isNegativeText(t) || cents->startsWith(QLatin1Char('-')) || point > 9) {
        a.m_error = Error::OutOfRange;
        return a;
    }
    if (*cents != QLatin1String("0.00"))
        a.m_figures = *cents;
    return a;
}

QString BillAmount::figuresWithSeparators() const
{
    return m_figures.isEmpty() ? QString() : formatMoney(true, m_figures).value_or(QString());
}

QString BillAmount::words() const
{
    return m_figures.isEmpty() ? QString() : amountToChineseCapital(m_figures).value_or(QString());
}

DigitCells BillAmount::cells(const QString& symbol, bool withSymbol) const
{
    DigitCells out;
    if (m_figures.isEmpty())
        return out;
    const qsizetype point = m_figures.indexOf(QLatin1Char('.'));
    QString whole = m_figures.left(point);
    while (whole.startsWith(QLatin1Char('0')))
        whole.remove(0, 1);
    const QString fraction = m_figures.mid(point + 1);
    int cell = int(DigitCell::Yuan);
    for (qsizetype i = whole.size() - 1; i >= 0 && cell >= 0; --i, --cell)
        out[size_t(cell)] = whole.at(i);
    out[size_t(DigitCell::Jiao)] = fraction.at(0);
    out[size_t(DigitCell::Fen)] = fraction.at(1);
    if (withSymbol) {
        for (DigitCell c : kSymbolOrder) {
            if (out[size_t(c)].isEmpty()) {
                out[size_t(c)] = symbol;
                break;
            }
        }
    }
    return out;
}
