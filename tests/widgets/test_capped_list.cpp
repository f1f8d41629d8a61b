// A list of titles from a file cannot grow past its cap; a long title is whole in the tooltip and the popup.
#include "widgets/CappedList.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QStyleOptionComboBox>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// initStyleOption is protected in QComboBox, hence the subclass. It gives the text the box is
// about to draw, which may be shortened, while currentText() would return the whole item.
class ShownList : public CappedList {
public:
    QString shownText() const
    {
        QStyleOptionComboBox opt;
        initStyleOption(&opt);
        return opt.currentText;
    }
};

TEST(CappedListTest, ALongTitleIsCappedInWidthAndWholeElsewhere)
{
    // 61 characters in all: 60 equal ones and a different last one.
    const QString longTitle = QString(60, QChar(u'收')) + QStringLiteral("尾");
    struct Case {
        const char* name;
        QStringList titles;
        bool capped;
    };
    const std::vector<Case> cases = {
        {"short titles keep their width", {QStringLiteral("收款人全称"), QStringLiteral("金额")}, false},
        {"a 60-character title is capped", {QStringLiteral("金额"), longTitle}, true},
    };
    for (const Case& c : cases) {
        ShownList list;
        // The yardstick: an ordinary box sized to the same titles, so its hint is the width
        // without a cap.
        QComboBox plain;
        plain.setSizeAdjustPolicy(QComboBox::AdjustToContents);
        list.addItems(c.titles);
        plain.addItems(c.titles);
        // The last title is the current one, which in the capped case is the long one; the
        // shownText checks below compare with titles.last().
        list.setCurrentIndex(int(c.titles.size()) - 1);
        list.resize(list.sizeHint());
        list.show();
        // Lets the pending show and resize events be handled before anything is measured.
        QApplication::processEvents();
        // The cap is counted in full-width characters: the advance of 中 in the list's font times
        // kMaxChars. The check below adds 80 pixels for what the box draws around the text.
        const int cap = list.fontMetrics().horizontalAdvance(QChar(0x4E2D)) * CappedList::kMaxChars;
        if (c.capped) {
            EXPECT_LT(list.sizeHint().width(), plain.sizeHint().width()) << c.name;
            EXPECT_LE(list.sizeHint().width(), cap + 80) << c.name;
            EXPECT_LE(list.minimumSizeHint().width(), list.sizeHint().width()) << c.name;
            EXPECT_NE(list.shownText(), c.titles.last()) << c.name;
            // U+2026 is the ellipsis that stands for the part cut off.
            EXPECT_TRUE(list.shownText().contains(QChar(0x2026))) << c.name;
        } else {
            EXPECT_EQ(list.sizeHint().width(), plain.sizeHint().width()) << c.name;
            EXPECT_EQ(list.shownText(), c.titles.last()) << c.name;
        }
        // Every title whole in its tooltip.
        for (int i = 0; i < list.count(); ++i)
            EXPECT_EQ(list.itemData(i, Qt::ToolTipRole).toString(), c.titles[i]) << c.name;
        // The popup is wide enough for the longest title.
        list.showPopup();
        QApplication::processEvents();
        // The view must be as wide as its widest item, but on a narrow screen no more than the
        // available width less 20 pixels can be asked of it.
        EXPECT_GE(list.view()->width(), qMin(list.view()->sizeHintForColumn(0), list.screen()->availableGeometry().width() - 20))
            << c.name;
        list.hidePopup();
    }
}

} // namespace
