/*
 * Lays out check boxes and labels at chosen widths and checks where they land: in one row if they
 * fit, otherwise in rows that read left to right and then down, with no box squeezed below its
 * size hint. Apart from the column test, each test asks the layout for its height at a width,
 * gives the bar that geometry and then sets the layout's geometry directly, so no window has to be
 * shown. Where text sets the widths, the bar's width is derived from size hints and not fixed in
 * pixels.
 */
#include "widgets/WrapRowLayout.h"

#include <QCheckBox>
#include <QLabel>
#include <QMap>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// The widget is declared first because the layout is created with its address. It owns the layout
// and the boxes as children, so nothing is deleted by hand.
struct Bar {
    QWidget bar;
    WrapRowLayout* row = new WrapRowLayout(&bar);
    QList<QCheckBox*> boxes;
    Bar()
    {
        for (const char* caption : {"大写日期", "大写带人民币", "不打印限位符￥", "不打印出票日期", "不打印小写格"})
            boxes << new QCheckBox(QString::fromUtf8(caption), &bar);
        for (QCheckBox* b : boxes)
            row->addWidget(b);
        row->addStretch(1);
    }
    // Counts one gap for each box, one more than lies between them, so the result is slightly
    // generous; the tests add 20 more where the row must fit.
    int oneRow() const
    {
        int w = row->contentsMargins().left() + row->contentsMargins().right();
        for (QCheckBox* b : boxes)
            w += b->sizeHint().width() + row->spacing();
        return w;
    }
    void layOut(int width)
    {
        bar.setGeometry(0, 0, width, row->heightForWidth(width));
        row->setGeometry(bar.rect());
    }
};

TEST(WrapRowLayout, ARowThatFitsStaysOneRow)
{
    Bar b;
    b.layOut(b.oneRow() + 20);
    for (QCheckBox* box : b.boxes) {
        EXPECT_EQ(box->y(), b.boxes[0]->y());
        EXPECT_GE(box->width(), box->sizeHint().width());
    }
}

TEST(WrapRowLayout, ARowTooNarrowWrapsAndEveryCaptionKeepsItsWidth)
{
    Bar b;
    // Half the one-row width cannot hold the five captions side by side, which forces a wrap
    // whatever the font.
    const int width = b.oneRow() / 2;
    const int oneRowHeight = b.row->heightForWidth(b.oneRow() + 20);
    EXPECT_GT(b.row->heightForWidth(width), oneRowHeight);
    b.layOut(width);
    QList<int> rows;
    for (QCheckBox* box : b.boxes) {
        EXPECT_GE(box->width(), box->sizeHint().width()) << box->text().toStdString();
        EXPECT_LE(box->geometry().right(), width) << box->text().toStdString();
        if (!rows.contains(box->y()))
            rows << box->y();
    }
    EXPECT_GE(rows.size(), 2);
    // In their order: left to right, then down.
    for (int i = 1; i < b.boxes.size(); ++i) {
        const QRect a = b.boxes[i - 1]->geometry(), c = b.boxes[i]->geometry();
        EXPECT_TRUE(c.y() > a.y() || (c.y() == a.y() && c.x() > a.right())) << i;
    }
}

TEST(WrapRowLayout, ANestedRowWiderThanTheBarWrapsInsideIt)
{
    QWidget bar;
    auto* outer = new WrapRowLayout(&bar);
    auto* rows = new QVBoxLayout;
    auto* inner = new WrapRowLayout;
    QList<QLabel*> labels;
    for (int i = 0; i < 6; ++i) {
        labels << new QLabel(QStringLiteral("不打印出票人%1").arg(i), &bar);
        inner->addWidget(labels.last());
    }
    rows->addLayout(inner);
    outer->addLayout(rows);
    // Six labels in a bar three labels wide: the inner row has to wrap even though it sits inside
    // a plain box layout inside the outer row.
    const int width = labels[0]->sizeHint().width() * 3;
    bar.setGeometry(0, 0, width, outer->heightForWidth(width));
    outer->setGeometry(bar.rect());
    for (QLabel* l : labels) {
        EXPECT_GE(l->width(), l->sizeHint().width());
        EXPECT_LE(l->geometry().right(), width);
    }
    EXPECT_GT(labels[5]->y(), labels[0]->y());
}

TEST(WrapRowLayout, AColumnLaysOutAsABoxLayout)
{
    QWidget bar;
    auto* col = new WrapRowLayout(&bar);
    col->setDirection(QBoxLayout::TopToBottom);
    auto* a = new QLabel("甲", &bar);
    auto* b = new QLabel("乙", &bar);
    col->addWidget(a);
    col->addWidget(b);
    bar.resize(40, 200);
    // The bar is not shown, so the layout is activated by hand before positions are read.
    col->activate();
    EXPECT_GT(b->y(), a->y());
    EXPECT_EQ(a->x(), b->x());
}

TEST(WrapRowLayout, WrappedRowsComeOutEvenNotOneLeftAlone)
{
    // Thirteen buttons of one width, a bar one button too narrow for all: two rows of seven and six.
    QWidget bar;
    auto* row = new WrapRowLayout(&bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    QList<QLabel*> buttons;
    for (int i = 0; i < 13; ++i) {
        buttons << new QLabel(QStringLiteral("按钮%1").arg(i % 10), &bar);
        buttons.last()->setFixedWidth(60);
        row->addWidget(buttons.last());
    }
    // Thirteen buttons need 780 and the bar has 750. Filling each row as far as it goes would give
    // twelve and one, which is what this test rules out.
    const int width = 12 * 60 + 30;
    bar.setGeometry(0, 0, width, row->heightForWidth(width));
    row->setGeometry(bar.rect());
    // QMap sorts by key, so first() is the count for the smaller y, the upper row.
    QMap<int, int> perRow;
    for (QLabel* b : buttons)
        ++perRow[b->y()];
    ASSERT_EQ(perRow.size(), 2);
    EXPECT_EQ(perRow.first(), 7);
    EXPECT_EQ(perRow.last(), 6);
}

TEST(WrapRowLayout, AGroupWrapsAsOneWithItsCaption)
{
    QWidget bar;
    auto* row = new WrapRowLayout(&bar);
    auto* a = new QLabel("筛选列:", &bar);
    auto* aBox = new QLabel("全称|联系人|电话全称", &bar);
    auto* b = new QLabel("录入日期:", &bar);
    auto* bBox = new QLabel("2026-12-14 00:00:00", &bar);
    row->addGroup({a, aBox});
    row->addGroup({b, bBox});
    // Leaves room for the first group and the second caption but hardly for the second box, so a
    // layout that broke between single widgets would leave 录入日期: behind on the first row.
    const int width = a->sizeHint().width() + aBox->sizeHint().width() + b->sizeHint().width() + 20;
    bar.setGeometry(0, 0, width, row->heightForWidth(width));
    row->setGeometry(bar.rect());
    EXPECT_EQ(a->y(), aBox->y());
    EXPECT_EQ(b->y(), bBox->y());
    EXPECT_GT(b->y(), a->y());
    EXPECT_GT(bBox->x(), b->geometry().right());
}

} // namespace
