#pragma once
// What the waybill form decides without a window: the amount box and its print formats, the handset merge,
// the address memo's font size, and the columns of the waybill table in the order they are written and read.
#include <QList>
#include <QString>
#include <QStringList>

namespace WaybillRules {

inline const QString kKind = QStringLiteral("快递单");
inline const QString kTable = QStringLiteral("DataKDDTable");
inline const QString kReceiverPlaceholder = QStringLiteral("单击我或红圈选择收件人...:)");
inline const QString kFiguresFormat = QStringLiteral("打印小写金额");
inline const QString kWordsFormat = QStringLiteral("打印中国传统大写金额");
inline const QString kNumberMessage = QStringLiteral("请输入有效数字，例如：116.5。 不接受全角数字,请尽量用小键盘输入~");

// The fourteen print formats of the amount box, in list order, texts exact.
const QStringList& amountFormats();

// The integer places and the decimal format of a digit format ("00000.00  限万位到分" gives 5 and "0.00").
struct DigitFormat {
    int positions = 0;
    QString decimals;
};
DigitFormat digitFormat(const QString& format);

// What the box shows for figures under a format. Figures that are no number the conversion reads (a comma,
// a full-width digit, "1.2.3", ".") are refused under a digit or word format; the figures format and empty
// figures show them as typed.
struct Rendering {
    QString shown;
    bool refused = false;
};
Rendering renderAmount(const QString& figures, const QString& format);

// The receiver phone after the handset merge is ticked (merge) or unticked.
QString mergeHandset(const QString& phone, const QString& handset, bool merge);

// Font size of an address memo by its line count and height in pixels.
int addressFontSize(int lines, int heightPx);

// Path and query of the courier's tracking page on the vendor site: the template variant and the waybill
// number as UTF-8, with every character that would end a value or the query encoded, then the product query.
QString trackingPath(const QString& variant, const QString& number, const QString& productQuery);

// A column of DataKDDTable and the control it is written from and read into. Four columns have no plain
// control: 寄件日期 (the date picker), 收件单位 (the placeholder counts as empty), 模板种类 (the template box)
// and 其他选项 (the ticked items); their control is named all the same, and the form treats them apart.
struct Column {
    QString column;
    QString control;
};
inline const QString kTemplateColumn = QStringLiteral("模板种类");
inline const QString kTicksColumn = QStringLiteral("其他选项");
inline const QString kDateColumn = QStringLiteral("寄件日期");
// The columns in the order a save writes them (the table's order).
const QList<Column>& savedColumns();
// The columns in the order a reopen fills them; the change handlers run in this order.
const QList<Column>& reopenedColumns();

} // namespace WaybillRules

// The amount box keeps the figures together with the rendering they gave, so that a format change renders
// the figures again and entering the box gives back the figures only while it still shows their rendering.
class WaybillAmountBox {
public:
    struct Left {
        QString shown;
        bool refused = false;
    };
    // Leaving the box, or a format change: what the box shows afterwards.
    Left leave(const QString& shown, const QString& format);
    // Entering the box: the text to edit.
    QString enter(const QString& shown) const;
    // Code put a rendering into the box whose figures are not known (a reopened waybill).
    void loaded(const QString& shown);
    // The figures last typed; empty when not known.
    QString figures() const { return m_known ? m_figures : QString(); }

private:
    QString m_figures;
    QString m_rendering;
    bool m_known = true;
};
