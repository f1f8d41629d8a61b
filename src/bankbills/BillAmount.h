#pragma once
// The amount of a bank bill as one value: checked, rounded to cents once when the user commits it, and then
// written as figures, capital words and digit cells, all three from that same value.
#include <QString>

#include <array>

// The eleven printed cells, highest place first.
enum class DigitCell { Yi, QianWan, BaiWan, ShiWan, Wan, Qian, Bai, Shi, Yuan, Jiao, Fen };
constexpr int kDigitCellCount = 11;
using DigitCells = std::array<QString, kDigitCellCount>;

// Control names of the face cells (zdYY … zdF) and of the counterfoil cells (cgYY … cgF), in DigitCell order.
const std::array<QString, kDigitCellCount>& faceCellNames();
const std::array<QString, kDigitCellCount>& counterfoilCellNames();

class BillAmount {
public:
    enum class Error { None, NotANumber, OutOfRange };

    // Reads a committed amount: trimmed, empty counts as 0; not a number, below 0 or, once rounded to
    // cents, 1,000,000,000 or more is refused. An amount that rounds to 0.00 counts as 0.
    static BillAmount fromText(const QString& text);

    Error error() const { return m_error; }
    bool ok() const { return m_error == Error::None; }
    bool isZero() const { return ok() && m_figures.isEmpty(); }
    // "0.00" form (1234.50); empty for zero or a refused text.
    const QString& figures() const { return m_figures; }
    // The same value with thousands separators (1,234.50).
    QString figuresWithSeparators() const;
    // Capital words of the figures (壹仟贰佰叁拾肆元伍角); empty for zero.
    QString words() const;
    // The digits in their cells, and the currency code in the cell left of the highest digit (never when
    // all nine integer cells are full); every cell empty for zero.
    DigitCells cells(const QString& symbol, bool withSymbol) const;

private:
    Error m_error = Error::None;
    QString m_figures;
};
