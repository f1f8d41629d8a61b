/*
 * Lets the user sort a grid's columns into a shown and a hidden list and puts that split into
 * effect on request. The constructor only builds the widgets, so FormShow has to fill the lists
 * before the dialog runs. The move buttons change just the two lists; the grid stays as it was
 * until btApplyClick matches its columns to them by field name and stores the widths. Closing
 * without applying drops the moves.
 */
#include "widgets/GridConfig.h"

#include "core/AppCore.h"
#include "widgets/DbGrid.h"
#include "widgets/FormFace.h"
#include "widgets/GridHelpers.h"
#include "widgets/Prompts.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

#include <exception>

TfrmGridConfig::TfrmGridConfig(DbGrid* grid, const QString& section, QWidget* parent)
    : QDialog(parent), m_grid(grid), m_section(section)
{
    setObjectName(QStringLiteral("frmGridConfig"));
    setWindowTitle(QStringLiteral("表格栏目配置"));

    auto* frame = new QGroupBox(QStringLiteral("表格数据列配置"), this);
    frame->setObjectName(QStringLiteral("GroupBox1"));
    lbShown = new QListWidget(frame);
    lbShown->setObjectName(QStringLiteral("lbShown"));
    lbHidden = new QListWidget(frame);
    lbHidden->setObjectName(QStringLiteral("lbHidden"));
    for (QListWidget* list : {lbShown, lbHidden})
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    btHide = new QPushButton(QStringLiteral("隐藏"), frame);
    btHide->setObjectName(QStringLiteral("btHide"));
    btShow = new QPushButton(QStringLiteral("显示"), frame);
    btShow->setObjectName(QStringLiteral("btShow"));
    btApply = new QPushButton(QStringLiteral("应用修改"), this);
    btApply->setObjectName(QStringLiteral("btApply"));
    btClose = new QPushButton(QStringLiteral("关 闭"), this);
    btClose->setObjectName(QStringLiteral("btClose"));
    // Buttons in a QDialog are auto-default unless told otherwise, so Enter pressed in a list
    // would click one of them.
    for (QPushButton* b : {btHide, btShow, btApply, btClose})
        b->setAutoDefault(false);

    auto* grid2 = new QGridLayout(frame);
    grid2->addWidget(new QLabel(QStringLiteral("需要的数据列："), frame), 0, 0);
    grid2->addWidget(new QLabel(QStringLiteral("不需要的数据列："), frame), 0, 2);
    grid2->addWidget(lbShown, 1, 0);
    auto* middle = new QVBoxLayout;
    middle->addStretch();
    middle->addWidget(btHide);
    middle->addWidget(btShow);
    middle->addStretch();
    grid2->addLayout(middle, 1, 1);
    grid2->addWidget(lbHidden, 1, 2);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btApply);
    buttons->addWidget(btClose);
    layout->addLayout(buttons);

    connect(btHide, &QPushButton::clicked, this, &TfrmGridConfig::btHideClick);
    connect(btShow, &QPushButton::clicked, this, &TfrmGridConfig::btShowClick);
    connect(btApply, &QPushButton::clicked, this, &TfrmGridConfig::btApplyClick);
    connect(btClose, &QPushButton::clicked, this, &TfrmGridConfig::btCloseClick);
}

void TfrmGridConfig::FormShow()
{
    // Cleared first, so a repeated call does not list the fields twice. With a closed or destroyed
    // grid both lists stay empty.
    lbShown->clear();
    lbHidden->clear();
    if (m_grid && m_grid->isOpen()) {
        for (int c : m_grid->columnsInOrder())
            (m_grid->isColumnHidden(c) ? lbHidden : lbShown)->addItem(m_grid->fieldName(c));
    }
    FormFaceLoad(this);
}

// Keeps the relative order of the moved items and appends them at the end of the target. takeItem
// shifts the later items down by one, so the index advances only past an item that stays: with
// rows 1 and 2 selected, taking row 1 brings the old row 2 to index 1, where it is tested next.
void TfrmGridConfig::moveSelected(QListWidget* from, QListWidget* to)
{
    for (int i = 0; i < from->count();) {
        if (from->item(i)->isSelected()) {
            QListWidgetItem* item = from->takeItem(i);
            item->setSelected(false);
            to->addItem(item);
        } else {
            ++i;
        }
    }
}

void TfrmGridConfig::btHideClick()
{
    moveSelected(lbShown, lbHidden);
}

void TfrmGridConfig::btShowClick()
{
    moveSelected(lbHidden, lbShown);
}

void TfrmGridConfig::btApplyClick()
{
    // m_grid is a QPointer and reads null once the grid has been destroyed.
    if (!m_grid || !m_grid->isOpen())
        return;
    try {
        QSet<QString> shown, hidden;
        for (int i = 0; i < lbShown->count(); ++i)
            shown.insert(lbShown->item(i)->text());
        for (int i = 0; i < lbHidden->count(); ++i)
            hidden.insert(lbHidden->item(i)->text());
        // Works from the grid's present columns, so a field found in neither list keeps its state.
        for (int c : m_grid->columnsInOrder()) {
            const QString name = m_grid->fieldName(c);
            if (shown.contains(name)) {
                m_grid->showColumn(c);
                // A shown column needs a positive width before the save below, since
                // GridColsWidthLoad hides a column whose stored width is 0 or less.
                if (m_grid->columnWidth(c) < 1)
                    m_grid->setColumnWidth(c, 50);
            } else if (hidden.contains(name)) {
                m_grid->hideColumn(c);
            }
        }
        GridColsWidthSave(m_grid, m_section);
        alert(QStringLiteral("栏目显示设置成功~"), QStringLiteral("提示"));
    } catch (const std::exception& e) {
        alert(QStringLiteral("设置出现意外错误~") + QString::fromUtf8(e.what()), QStringLiteral("错误"));
    }
}

void TfrmGridConfig::btCloseClick()
{
    reject();
}

// Close button, Escape and the window's own close all end here through reject, so the form's size
// is saved on each of these ways out.
void TfrmGridConfig::done(int result)
{
    FormFaceSave(this);
    QDialog::done(result);
}
