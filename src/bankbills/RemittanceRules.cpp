#include "bankbills/RemittanceRules.h"

#include "core/Functions.h"

using namespace Qt::StringLiterals;

namespace RemittanceRules {

namespace {

constexpr qint64 kLimitCents = 100000000000LL; // 1,000,000,000.00

// "1234.50" / "-3.00" to cents.
qint64 centsOf(const QString& figures)
{
    const bool negative = figures.startsWith(QLatin1Char('-'));
    QString digits = negative ? figures.mid(1) : figures;
    digits.remove(QLatin1Char('.'));
    const qint64 cents = digits.toLongLong();
    return negative ? -cents : cents;
}

QString figuresOf(qint64 cents)
{
    const qint64 a = cents < 0 ? -cents : cents;
    return (cents < 0 ? u"-"_s : QString()) + QString::number(a / 100) + QLatin1Char('.')
           + QString::number(a % 100).rightJustified(2, QLatin1Char('0'));
}

} // namespace

QString Amounts::storedTotal() const
{
    return normaliseAmountText(totalFigures);
}

Amounts render(const std::array<QString, 3>& texts, const QString& code, const QString& moneyName)
{
    Amounts out;
    out.boxes = texts;
    for (size_t i = 0; i < texts.size(); ++i) {
        const QString t = normaliseAmountText(trimText(texts[i]));
        if (t.isEmpty()) {
            out.boxes[i].clear();
            continue;
        }
        const std::optional<QString> rounded = formatMoney(false, t);
        if (!rounded) {
            out.error = Amounts::Error::NotANumber;
            out.totalCents = 0;
            return out;
        }
        const qint64 cents = centsOf(*rounded);
        out.totalCents += cents;
        if (cents == 0) {
            out.boxes[i].clear();
            continue;
        }
        out.figures[i] = *rounded;
        out.boxes[i] = code + formatMoney(true, *rounded).value_or(QString());
    }
    if (out.totalCents >= kLimitCents) {
        out.error = Amounts::Error::OutOfRange;
        return out;
    }
    if (out.totalCents > 0) {
        const QString total = figuresOf(out.totalCents);
        out.totalFigures = code + formatMoney(true, total).value_or(QString());
        out.totalWords = moneyName + amountToChineseCapital(total).value_or(QString());
    }
    return out;
}

QStringList dateFormats()
{
    return {u"YYYY-MM-DD"_s, u"YYYY/MM/DD"_s, u"YYYY年MM月DD日"_s, u"YYYYMMDD hh:nn"_s, u"YYYY/MM/DD hh:nn"_s};
}

QString defaultDateFormat()
{
    return u"YYYY年MM月DD日"_s;
}

QString formatDate(const QDateTime& at, const QString& choice)
{
    const QString iso = at.date().toString(u"yyyy-MM-dd"_s);
    if (choice == u"YYYY/MM/DD"_s)
        return QString(iso).replace(QLatin1Char('-'), QLatin1Char('/'));
    if (choice == u"YYYY年MM月DD日"_s || choice == u"YYYYMMDD hh:nn"_s || choice == u"YYYY/MM/DD hh:nn"_s) {
        // "/" stands for the date separator, which is "-" in this program.
        QString format = choice;
        format.replace(u"YYYY"_s, u"yyyy"_s).replace(u"DD"_s, u"dd"_s).replace(u"hh"_s, u"HH"_s).replace(u"nn"_s, u"mm"_s);
        format.replace(QLatin1Char('/'), QLatin1Char('-'));
        // Letters of the format outside the fields stand for themselves.
        return QLocale::c().toString(at, format);
    }
    return iso;
}

const std::array<TickGroup, 4>& tickGroups()
{
    static const std::array<TickGroup, 4> groups = {{
        {u"汇款人类型"_s, {u"CK_DUIG"_s, u"CK_DUIS"_s}, {u"对公"_s, u"对私"_s}},
        {u"费用承担"_s, {u"CK_FEE_OUR"_s, u"CK_FEE_BEN"_s, u"CK_FEE_SHA"_s}, {u"汇款人付"_s, u"收款人付"_s, u"共同付"_s}},
        {u"收款类型"_s,
         {u"CK_PAY_AP"_s, u"CK_PAY_PAD"_s, u"CK_PAY_R"_s, u"CK_PAY_O"_s},
         {u"预付货款"_s, u"货到付款"_s, u"退款"_s, u"其他"_s}},
        {u"进口核销项下付款"_s, {u"CK_HEXIAO_NO"_s, u"CK_HEXIAO_YES"_s}, {u"非核销下付款"_s, u"核销下付款"_s}},
    }};
    return groups;
}

} // namespace RemittanceRules
