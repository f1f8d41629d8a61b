#include "sysdata/RegionForm.h"

#include "core/AppCore.h"
#include "core/Functions.h"
#include "core/ReferenceCodes.h"
#include "platform/PromptService.h"
#include "platform/Services.h"
#include "sysdata/SystemDialogs.h"
#include "widgets/FormFace.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

static QPointer<TfrmSsSet> g_ssSet;

namespace {

const QChar kDQ = QLatin1Char('"');
const QString kHint = QStringLiteral("提示");

void hint(const QString& text)
{
    showMessage(text, kHint);
}

} // namespace

TfrmSsSet* TfrmSsSet::create()
{
    if (!g_ssSet)
        g_ssSet = new TfrmSsSet;
    return g_ssSet;
}

TfrmSsSet* TfrmSsSet::instance()
{
    return g_ssSet.data();
}

void TfrmSsSet::freeForm()
{
    delete g_ssSet.data();
}

TfrmSsSet::TfrmSsSet(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSsSet"));
    setWindowTitle(QStringLiteral("省市代码设置"));
    auto* title = new QLabel(QStringLiteral("省市代码设置"), this);
    title->setObjectName(QStringLiteral("lbTitle"));
    CoS = new QComboBox(this);
    CoS->setObjectName(QStringLiteral("CoS"));
    lstS = new QListWidget(this);
    lstS->setObjectName(QStringLiteral("lstS"));
    // Two columns of cities.
    lstS->setFlow(QListView::TopToBottom);
    lstS->setWrapping(true);
    lstS->setResizeMode(QListView::Adjust);
    lstS->setGridSize(QSize(110, 20));
    lblOldSx = new QLabel(this);
    lblOldSx->setObjectName(QStringLiteral("lblOldSx"));
    btAdd = makeButton(this, "btAdd", "添 加");
    btDel = makeButton(this, "btDel", "删 除");
    btModify = makeButton(this, "btModify", "修 改");
    Button2 = makeButton(this, "Button2", "退 出(&X)");

    panelInput = new QFrame(this);
    panelInput->setObjectName(QStringLiteral("panelInput"));
    panelInput->setFrameShape(QFrame::StyledPanel);
    txtNewS = new QLineEdit(panelInput);
    txtNewS->setObjectName(QStringLiteral("txtNewS"));
    txtNewSx = new QLineEdit(panelInput);
    txtNewSx->setObjectName(QStringLiteral("txtNewSx"));
    btSure = makeButton(panelInput, "btSure", "确 定");
    Button1 = makeButton(panelInput, "Button1", "取 消");
    auto* panelLayout = new QGridLayout(panelInput);
    panelLayout->addWidget(new QLabel(QStringLiteral("输入省（直辖市）："), panelInput), 0, 0);
    panelLayout->addWidget(txtNewS, 0, 1);
    panelLayout->addWidget(new QLabel(QStringLiteral("输入新的市（县）："), panelInput), 1, 0);
    panelLayout->addWidget(txtNewSx, 1, 1);
    auto* panelButtons = new QHBoxLayout;
    panelButtons->addWidget(btSure);
    panelButtons->addWidget(Button1);
    panelLayout->addLayout(panelButtons, 2, 0, 1, 2);
    panelInput->hide();

    auto* top = new QGridLayout;
    top->addWidget(new QLabel(QStringLiteral("省(直辖市)："), this), 0, 0);
    top->addWidget(CoS, 0, 1);
    top->addWidget(new QLabel(QStringLiteral("市(县)："), this), 1, 0, Qt::AlignTop);
    top->addWidget(lstS, 1, 1);
    auto* current = new QHBoxLayout;
    current->addWidget(new QLabel(QStringLiteral("当前选中："), this));
    current->addWidget(lblOldSx, 1);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {btAdd, btDel, btModify, Button2})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addLayout(top);
    layout->addLayout(current);
    layout->addWidget(panelInput);
    layout->addLayout(buttons);
    resize(420, 460);

    connect(CoS, &QComboBox::currentIndexChanged, this, [this] { loadCities(); });
    connect(lstS, &QListWidget::itemClicked, this, [this] { lstSClick(); });
    // The cursor keys choose a city just as a click does.
    connect(lstS, &QListWidget::currentItemChanged, this, [this] { lstSClick(); });
    connect(btAdd, &QPushButton::clicked, this, [this] { btAddClick(); });
    connect(btModify, &QPushButton::clicked, this, [this] { btModifyClick(); });
    connect(btDel, &QPushButton::clicked, this, [this] { btDelClick(); });
    connect(btSure, &QPushButton::clicked, this, [this] { btSureClick(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { hide(); });
}

void TfrmSsSet::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TfrmSsSet::hideEvent(QHideEvent* event)
{
    try {
        FormFaceSave(this);
    } catch (...) {
    }
    QDialog::hideEvent(event);
}

void TfrmSsSet::FormShow()
{
    FormFaceLoad(this);
    const QSize screen = screenSize();
    move((screen.width() - width()) / 2, 100);
    loadProvinces();
}

void TfrmSsSet::loadProvinces()
{
    QStringList provinces;
    Regions().provinces(provinces);
    {
        const QSignalBlocker block(CoS);
        CoS->clear();
        CoS->addItems(provinces);
        CoS->setCurrentIndex(provinces.isEmpty() ? -1 : 0);
    }
    loadCities();
}

void TfrmSsSet::loadCities()
{
    lstS->clear();
    QStringList cities;
    Regions().cities(CoS->currentText(), cities);
    for (const QString& c : cities)
        lstS->addItem(QLatin1Char(' ') + c);
}

void TfrmSsSet::lstSClick()
{
    if (QListWidgetItem* item = lstS->currentItem())
        lblOldSx->setText(item->text());
}

bool TfrmSsSet::panelOpen() const
{
    return !panelInput->isHidden();
}

void TfrmSsSet::openPanel(bool addMode, const QString& city)
{
    m_addMode = addMode;
    txtNewS->setText(CoS->currentText());
    txtNewSx->setText(city);
    for (QWidget* w : {static_cast<QWidget*>(CoS), static_cast<QWidget*>(lstS), static_cast<QWidget*>(btAdd),
                       static_cast<QWidget*>(btDel), static_cast<QWidget*>(btModify)})
        w->setEnabled(false);
    panelInput->show();
    txtNewSx->setFocus();
}

void TfrmSsSet::closePanel()
{
    panelInput->hide();
    for (QWidget* w : {static_cast<QWidget*>(CoS), static_cast<QWidget*>(lstS), static_cast<QWidget*>(btAdd),
                       static_cast<QWidget*>(btDel), static_cast<QWidget*>(btModify)})
        w->setEnabled(true);
}

void TfrmSsSet::btAddClick()
{
    openPanel(true, QString());
}

void TfrmSsSet::btModifyClick()
{
    const QString city = trimText(lblOldSx->text());
    if (city.isEmpty()) {
        hint(QStringLiteral("请先选中要修改的市(县)！"));
        return;
    }
    openPanel(false, city);
}

void TfrmSsSet::selectProvince(const QString& province)
{
    const int i = CoS->findText(province);
    if (i >= 0 && i != CoS->currentIndex())
        CoS->setCurrentIndex(i); // lists its cities
    else
        loadCities();
}

void TfrmSsSet::btSureClick()
{
    const QString p = trimText(txtNewS->text());
    const QString c = trimText(txtNewSx->text());
    if (p.isEmpty() || c.isEmpty()) {
        hint(QStringLiteral("省和市输入不能为空！"));
        return;
    }
    const QString before = CoS->currentText();
    Regions regions;
    if (m_addMode) {
        if (regions.exists(p, c)) {
            hint(kDQ + p + QStringLiteral("--") + c + kDQ + QStringLiteral(" 已经存在，不需要添加！"));
            txtNewSx->setFocus();
            return;
        }
        if (regions.add(p, c) > 0 && regions.exists(p, c)) {
            hint(kDQ + p + QStringLiteral("--") + c + kDQ + QStringLiteral("代码添加成功！"));
            loadProvinces();
        } else {
            hint(QStringLiteral("意外错误！插入数据失败！"));
        }
    } else {
        // Success only when a row was changed, not when some other row already had the new name.
        if (regions.rename(p, lblOldSx->text(), c) > 0 && regions.exists(p, c)) {
            hint(QStringLiteral("修改成功！"));
        } else {
            hint(QStringLiteral("修改失败！"));
        }
    }
    closePanel();
    selectProvince(before);
}

void TfrmSsSet::Button1Click()
{
    closePanel();
}

void TfrmSsSet::btDelClick()
{
    const QString province = CoS->currentText();
    const QString city = trimText(lblOldSx->text());
    // Nothing deleted is a failure, whether no city was clicked or the clicked one is another province's.
    if (Regions().remove(province, city) <= 0) {
        hint(QStringLiteral("删除失败！"));
        return;
    }
    hint(QStringLiteral("删除成功！"));
    loadCities();
}
