/*
 * Decides, on plain strings and numbers, what the waybill form shows, stores and links to. For the
 * amount, WaybillAmountBox remembers the typed figures and hands them with the chosen format to
 * renderAmount, which takes the layout of a digit format from digitFormat and leaves the capitals
 * to the conversions in core; a refusal travels back as a flag beside the unchanged text. The box
 * class depends on being told of each step: loaded when code fills the box, enter before editing,
 * leave afterwards. The column lists are built once, on first use, and handed out by reference.
 */
#include "waybills/WaybillRules.h"

#include "core/Functions.h"
#include "core/FunctionsMoney.h"

#include <QUrl>
#include <QUrlQuery>

namespace WaybillRules {

// Each text is label and format in one: digitFormat reads the part ahead of the first space, so a
// new digit format must begin with its pattern and a space. The last two are recognised by
// renderAmount by their whole text.
const QStringList& amountFormats()
{
    static const QStringList formats = {
        QStringLiteral("00000.00  限万位到分"),   QStringLiteral("00000.0   限万位到角"),
        QStringLiteral("00000     限万位无小数"), QStringLiteral("0000.00   限千位到分"),
        QStringLiteral("0000.0    限千位到角"),   QStringLiteral("0000      限千位无小数"),
        QStringLiteral("000.00    限百位到分"),   QStringLiteral("000.0     限百位到角"),
        QStringLiteral("000       限百位无小数"), QStringLiteral("000000.00 限十万位到分"),
        QStringLiteral("000000.0  限十万位到角"), QStringLiteral("000000    限十万位无小数"),
        kFiguresFormat,                           kWordsFormat,
    };
    return formats;
}

// Without a point the pattern's length is the number of places: "0000      限千位无小数" gives 4 and
// "0". A text without a space counts as pattern throughout.
DigitFormat digitFormat(const QString& format)
{
    const QString f = trimText(format);
    int blank = f.indexOf(QLatin1Char(' '));
    if (blank < 0)
        blank = f.size();
    const int point = f.indexOf(QLatin1Char('.'));
    if (point < 0)
        return {int(blank), QStringLiteral("0")};
    // Starts one character ahead of the point to keep a single integer zero: in "0000.0    限千位到角"
    // the point is at 4 and the blank at 6, so three characters from 3 give "0.0", with 4 places.
    // The qMax calls keep start and length from going negative on odd texts.
    const int from = qMax(0, int(point) - 1);
    return {int(point), f.mid(from, qMax(0, int(blank) - from))};
}

// The figures format, or none, is settled before any check, so there even text that is no number
// passes unrefused. A refusal returns the text as typed, untrimmed, so that the user can correct
// it.
Rendering renderAmount(const QString& figures, const QString& format)
{
    if (format.isEmpty() || format == kFiguresFormat)
        return {figures};
    const QString t = trimText(figures);
    if (t.isEmpty())
        return {figures};
    if (!isNumberText(t))
        return {figures, true};
    std::optional<QString> shown;
    if (format == kWordsFormat) {
        shown = amountToChineseCapital(t);
    } else {
        // Any format that is not one of the two named ones is taken for a digit pattern.
        const DigitFormat d = digitFormat(format);
        shown = amountToCapitalDigits(t, d.positions, d.decimals);
    }
    // Digits and points alone are no number yet ("1.2.3", "."): refused like any other text.
    if (!shown)
        return {figures, true};
    return {*shown};
}

// With phone "123" and handset "456", ticking gives "123\456" and unticking gives "123" again. An
// empty handset leaves the phone alone either way.
QString mergeHandset(const QString& phone, const QString& handset, bool merge)
{
    if (handset.isEmpty())
        return phone;
    if (merge) {
        if (phone.isEmpty())
            return handset;
        // A phone that already contains the handset is kept, so ticking twice does not append it
        // twice.
        return phone.contains(handset) ? phone : phone + QLatin1Char('\\') + handset;
    }
    QString out = phone;
    // Only the handset with its backslash is removed, and only the first one. A phone that
    // consists of the handset alone has no backslash and stays.
    const QString joined = QLatin1Char('\\') + handset;
    const int at = out.indexOf(joined);
    if (at >= 0)
        out.remove(at, joined.size());
    return out;
}

// Fewer than two lines get 9 at any height. From two lines on, a height up to 21 gives 7, 22 and
// 23 give 8, and 24 or more gives 9.
int addressFontSize(int lines, int heightPx)
{
    if (lines < 2)
        return 9;
    if (heightPx <= 21)
        return 7;
    return heightPx <= 23 ? 8 : 9;
}

namespace {

// Column names are Chinese and are read as UTF-8, so the source literals must be compiled as
// UTF-8; the control names are plain ASCII.
QList<Column> columns(std::initializer_list<std::pair<const char*, const char*>> list)
{
    QList<Column> out;
    for (const auto& [column, control] : list)
        out.push_back({QString::fromUtf8(column), QString::fromLatin1(control)});
    return out;
}

} // namespace

// A column added here is saved but not filled on reopening until reopenedColumns lists it too.
const QList<Column>& savedColumns()
{
    static const QList<Column> list = columns({
        {"寄件单位", "zdHKR"},       {"寄件地址", "zdHkrDZ"},     {"寄件国家", "edtCountryFrom"}, {"始发站", "cbFromSite"},
        {"寄件省", "zdHKRS"},        {"寄件市县", "zdHKRXS"},     {"寄件镇区", "edtFJRTown"},     {"寄件联系人", "zdHKRLXR"},
        {"寄件电话", "zdhkrDH"},     {"寄方手机", "hkrHandset"},  {"寄方邮编", "zdHKRYB"},        {"寄件日期", "SelDate"},
        {"寄件时间", "zdTime"},      {"收件单位", "zdSKR"},       {"收件地址", "zdSkrDZ"},        {"目的站", "cbDestSite"},
        {"收件国家", "edtCountryDest"}, {"收件省", "zdSKRS"},     {"收件市县", "zdSKRXS"},        {"收件联系人", "zdSKRLXR"},
        {"收件电话", "zdskrDH"},     {"收方手机", "skrHandset"},  {"收方邮编", "zdSKRYB"},        {"收件镇区", "edtSJRTown"},
        {"物品内容", "zdWPNR"},      {"件数", "edtAmount"},       {"重量", "edtWeight"},          {"总费用", "edtMoney"},
        {"模板种类", "cbFirstTypeName"}, {"快递帐号", "zdUserCode"}, {"其他选项", "DEFCHECK"},    {"快递单号", "zdPJBH"},
        {"备注", "zdBz"},            {"加急费", "zdJiaJiFee"},    {"手续费", "zdShouxuFee"},      {"代收金额", "zdDaisJE"},
        {"包装费", "zdBaoZFee"},     {"运费", "zdYunFee"},        {"其他费", "zdQiTaFee"},        {"体积", "zdTiJi"},
        {"送货费", "zdSongHFee"},    {"金额大写1", "zdJEDX1"},    {"保价金额", "zdBJJE"},         {"保价费", "zdBJFee"},
        {"自定义1", "zdDef1"},       {"自定义2", "zdDef2"},       {"自定义3", "zdDef3"},          {"自定义4", "zdDef4"},
        {"自定义5", "zdDef5"},
    });
    return list;
}

// Holds the saved columns except 模板种类. Since handlers run as the controls are filled, a stored
// value overwrites whatever an earlier control's handler put into its control; moving an entry can
// change the result.
const QList<Column>& reopenedColumns()
{
    static const QList<Column> list = columns({
        {"其他选项", "DEFCHECK"},
        {"寄件单位", "zdHKR"},       {"寄件地址", "zdHkrDZ"},     {"寄件联系人", "zdHKRLXR"},     {"寄件省", "zdHKRS"},
        {"寄件市县", "zdHKRXS"},     {"寄件镇区", "edtFJRTown"},  {"寄方手机", "hkrHandset"},     {"寄件电话", "zdhkrDH"},
        {"收件单位", "zdSKR"},       {"收件地址", "zdSkrDZ"},     {"收件省", "zdSKRS"},           {"收件市县", "zdSKRXS"},
        {"收件镇区", "edtSJRTown"},  {"收方手机", "skrHandset"},  {"收件联系人", "zdSKRLXR"},     {"收件电话", "zdskrDH"},
        {"备注", "zdBz"},            {"物品内容", "zdWPNR"},      {"寄件日期", "SelDate"},
        {"寄件时间", "zdTime"},      {"寄方邮编", "zdHKRYB"},     {"收方邮编", "zdSKRYB"},        {"快递帐号", "zdUserCode"},
        {"快递单号", "zdPJBH"},      {"件数", "edtAmount"},       {"重量", "edtWeight"},          {"总费用", "edtMoney"},
        {"保价金额", "zdBJJE"},      {"金额大写1", "zdJEDX1"},    {"代收金额", "zdDaisJE"},       {"其他费", "zdQiTaFee"},
        {"加急费", "zdJiaJiFee"},    {"送货费", "zdSongHFee"},    {"手续费", "zdShouxuFee"},      {"保价费", "zdBJFee"},
        {"运费", "zdYunFee"},        {"自定义1", "zdDef1"},       {"自定义2", "zdDef2"},          {"自定义3", "zdDef3"},
        {"自定义4", "zdDef4"},       {"自定义5", "zdDef5"},
        {"寄件国家", "edtCountryFrom"}, {"收件国家", "edtCountryDest"}, {"始发站", "cbFromSite"}, {"目的站", "cbDestSite"},
        {"体积", "zdTiJi"},          {"包装费", "zdBaoZFee"},
    });
    return list;
}

QString trackingPath(const QString& variant, const QString& number, const QString& productQuery)
{
    // QUrlQuery keeps these as typed, so a value holding one would add a key or end the query.
    const auto value = [](const QString& text) {
        // One pass over the source text, so the percent sign of an inserted code is not encoded
        // again: "A&B" becomes "A%26B" and "5%" becomes "5%25".
        QString out;
        out.reserve(text.size());
        for (QChar c : text) {
            switch (c.unicode()) {
            case u'%': out += QLatin1String("%25"); break;
            case u'&': out += QLatin1String("%26"); break;
            case u'=': out += QLatin1String("%3D"); break;
            case u'#': out += QLatin1String("%23"); break;
            case u'+': out += QLatin1String("%2B"); break;
            default: out += c;
            }
        }
        return out;
    };
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("typekey"), value(variant));
    query.addQueryItem(QStringLiteral("kddno"), value(number));
    // FullyEncoded turns the remaining characters, such as Chinese ones, into percent-encoded
    // UTF-8. productQuery is appended as it is, so it must come already encoded and without a
    // leading "&".
    return QStringLiteral("/help/kddsearch?") + query.query(QUrl::FullyEncoded) + QLatin1Char('&') + productQuery;
}

} // namespace WaybillRules

// Tells the form's own rendering from new input by comparing the text with the last rendering.
// After "116.5" was rendered, a format change finds that rendering still in the box and starts
// again from "116.5", not from the capitals.
WaybillAmountBox::Left WaybillAmountBox::leave(const QString& shown, const QString& format)
{
    if (shown == m_rendering) {
        // The box still shows the rendering: its figures stay; a reopened rendering without figures stays.
        if (!m_known)
            return {shown};
    } else {
        // Any other text is new input, an emptied box included, and ends the unknown state that
        // loaded may have set.
        m_figures = shown;
        m_known = true;
    }
    const WaybillRules::Rendering r = WaybillRules::renderAmount(m_figures, format);
    // Stored after a refusal too, where it equals the typed text; the next call with that text
    // then tries the same figures under the format chosen by then.
    m_rendering = r.shown;
    return {r.shown, r.refused};
}

// Changes no state. If the user leaves without editing, the figures returned here differ from the
// rendering, are taken as input again and give the same result under the same format.
QString WaybillAmountBox::enter(const QString& shown) const
{
    return m_known && !shown.isEmpty() && shown == m_rendering ? m_figures : shown;
}

void WaybillAmountBox::loaded(const QString& shown)
{
    m_figures.clear();
    m_rendering = shown;
    // An empty text has known figures, namely none. Any other stays unknown, and leave returns it
    // unrendered under every format until the user changes it.
    m_known = shown.isEmpty();
}
