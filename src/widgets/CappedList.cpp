/*
 * Limits the width a combo box asks for, while keeping its full texts within reach. Both size
 * hints are cut to capWidth, and initStyleOption shortens only the text that is painted. The item
 * data stays whole, which lets the tooltip and the popup show it in full.
 */
#include "widgets/CappedList.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QToolTip>

CappedList::CappedList(QWidget* parent) : QComboBox(parent)
{
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // Each title whole in the popup's tooltip too.
    connect(model(), &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int first, int last) {
        for (int i = first; i <= last; ++i)
            if (itemData(i, Qt::ToolTipRole).isNull())
                setItemData(i, itemText(i), Qt::ToolTipRole);
    });
}

int CappedList::capWidth() const
{
    // The style adds the frame and arrow to the text size. With a character 14 pixels wide, the
    // text part is 20 * 14 = 280.
    QStyleOptionComboBox opt;
    QComboBox::initStyleOption(&opt);
    // Counted in Chinese characters, the widest a title holds.
    const QSize text(fontMetrics().horizontalAdvance(QChar(0x4E2D)) * kMaxChars, fontMetrics().height());
    return style()->sizeFromContents(QStyle::CT_ComboBox, &opt, text, this).width();
}

QSize CappedList::sizeHint() const
{
    QSize s = QComboBox::sizeHint();
    // The cap only narrows: with a cap of 310, a hint of 500 becomes 310 and one of 120 stays.
    s.setWidth(qMin(s.width(), capWidth()));
    return s;
}

QSize CappedList::minimumSizeHint() const
{
    QSize s = QComboBox::minimumSizeHint();
    s.setWidth(qMin(s.width(), capWidth()));
    return s;
}

void CappedList::initStyleOption(QStyleOptionComboBox* option) const
{
    QComboBox::initStyleOption(option);
    // The field's width depends on the option filled in above, so the base call comes first.
    const QRect text = style()->subControlRect(QStyle::CC_ComboBox, option, QStyle::SC_ComboBoxEditField, this);
    option->currentText = fontMetrics().elidedText(option->currentText, Qt::ElideMiddle, text.width());
}

bool CappedList::event(QEvent* e)
{
    // A tooltip set on the box itself takes precedence over the current text.
    if (e->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        const QString text = currentText();
        if (!text.isEmpty())
            QToolTip::showText(static_cast<QHelpEvent*>(e)->globalPos(), text, this);
        return true;
    }
    return QComboBox::event(e);
}

void CappedList::showPopup()
{
    // The popup shows the titles whole, as far as the screen allows.
    const int widest = view()->sizeHintForColumn(0);
    // On a screen 1920 wide the popup may take 1900.
    const int room = screen() ? screen()->availableGeometry().width() - 20 : widest;
    view()->setMinimumWidth(qMin(widest + 2 * view()->frameWidth() + 20, room));
    view()->setTextElideMode(Qt::ElideNone);
    QComboBox::showPopup();
}
