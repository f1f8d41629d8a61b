#pragma once
// The last guard before a job reaches the paper: an item's laid-out text measured in the font it prints in
// against its print box (CtlW x CtlH from where its text starts) and against the part of the paper the
// printer can print on. What lands outside is collected, so the user is asked once for the whole job.
#include "core/ItemLayout.h"

#include <QHash>
#include <QList>
#include <QRectF>
#include <QString>

#include <memory>

struct TemplateItem;
class QFontMetricsF;

// Glyphs reach this far out of a box before they count: rounding of positions and of glyph boxes.
inline constexpr double kBoxSlackMm = 0.3;

class PrintBoxCheck {
public:
    // Fonts are measured at the printer's resolution; paper is the printable part of the paper in
    // millimetres, in the coordinates items are placed in. An empty paper is not checked.
    PrintBoxCheck(int dpi = 600, const QRectF& paperMm = QRectF());
    ~PrintBoxCheck();
    PrintBoxCheck(PrintBoxCheck&&) noexcept;
    PrintBoxCheck& operator=(PrintBoxCheck&&) noexcept;

    // The rectangle a piece's glyphs cover, in millimetres.
    QRectF pieceRect(const LayoutPiece& piece, const ItemLayout& layout, const TemplateItem& item) const;
    // The item's box: as wide and high as its print box, from where its text starts (the printer's x term
    // included, as the position designer shows it; of wrapped lines the one furthest left). A side of 0 is
    // not checked.
    static QRectF boxOf(const ItemLayout& layout, const TemplateItem& item, TenthMm yOffset);
    // How far, in millimetres, the text reaches out of its box or off the paper; 0 when it stays inside.
    // The layout carries the printer's x term (ItemLayoutOptions::fontBefore).
    // With ownBox off only the paper counts: a currency code alone is meant to spread over the digit cells
    // before the amount.
    double outside(const ItemLayout& layout, const TemplateItem& item, TenthMm yOffset, bool ownBox = true) const;
    bool fits(const ItemLayout& layout, const TemplateItem& item, TenthMm yOffset, bool ownBox = true) const
    {
        return outside(layout, item, yOffset, ownBox) <= kBoxSlackMm;
    }
    // How many lines the item prints inside its print box's height, as the printer lays them out (the first
    // at the top of the box, a line step further each, at the font several lines print in); at most `most`.
    // 0 when the box has no height.
    int linesInBox(const TemplateItem& item, int most = 99) const;

private:
    const QFontMetricsF& metrics(const PrintFont& font) const;

    int m_dpi = 600;
    QRectF m_paper;
    mutable QHash<PrintFont, std::shared_ptr<QFontMetricsF>> m_metrics;
};

// An item that did not fit, and the bill of the job it belongs to (empty for a job of one bill).
struct BoxOverflow {
    QString bill;
    QString item;
    // Of a cut: to the length the box holds rather than to the lines of its print box.
    bool toLength = false;
    friend bool operator==(const BoxOverflow&, const BoxOverflow&) = default;
};

// How the question names an item: its caption, else its control name.
QString overflowName(const TemplateItem& item);

inline const QString kOutsideHeader = QStringLiteral("以下项目超出打印框：");
inline const QString kCutHeader = QStringLiteral("以下项目的内容超出了打印框，已截断：");

// The job's one question before the paper: the items that print outside their boxes ("以下项目超出打印框："),
// then those cut to the length their boxes hold, then those cut to the lines of their print boxes, for a batch
// bill by bill, then whether to print as it is.
QString overflowQuestion(const QList<BoxOverflow>& overflows, const QList<BoxOverflow>& cuts = {});
