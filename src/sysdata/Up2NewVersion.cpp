#include "sysdata/Up2NewVersion.h"

#include "core/AppCore.h"
#include "core/Functions.h"
#include "core/SchemaUpgrade.h"
#include "platform/PromptService.h"
#include "platform/Services.h"
#include "sysdata/SystemDialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString kChoose = QStringLiteral("请选择..");
const QString kRunInfoKey = QStringLiteral("\\software\\Tanglu\\Slipwright\\TGLSWP_DIVA");

} // namespace

TfrmUp2NewVersion::TfrmUp2NewVersion(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmUp2NewVersion"));
    setWindowTitle(QStringLiteral("棠鹭软件升级包"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* title = new QLabel(QStringLiteral("升级到V9.33"), this);
    title->setObjectName(QStringLiteral("lbTitle"));
    cbAppFile = new QComboBox(this);
    cbAppFile->setObjectName(QStringLiteral("cbAppFile"));
    cbAppFile->setEditable(false);
    btBrowse = makeButton(this, "btBrowse", "浏览");
    btEnvTest = makeButton(this, "btEnvTest", "  升级环境检测");
    btStartUpdate = makeButton(this, "btStartUpdate", "3、开始升级");
    BitBtn4 = makeButton(this, "BitBtn4", "4、关   闭");
    memoNotes = new QPlainTextEdit(this);
    memoNotes->setObjectName(QStringLiteral("memoNotes"));
    memoNotes->setReadOnly(true);
    memoNotes->setPlainText(QStringLiteral(
        "1、为快递单增加体积、代收金额、手续费、保价金额、保价费、运费、加急费、包装费、送货费、其他费、金额大写1、"
        "自定义3～5 等项目，以及勾选0～勾选12 共13个勾选项；\n"
        "2、模板增加常用模板、纸张宽度和高度的设置；\n"
        "3、票据模板导入导出增加版本信息；\n"
        "4、统一项目编码为大写，修正项目的控件类型。\n"
        "升级前请先备份软件目录下的 Data 文件夹。"));
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, SchemaUpgrade::kMaximum);
    ProgressBar1->setValue(0);
    lbMessage = new QLabel(QStringLiteral("进度:"), this);
    lbMessage->setObjectName(QStringLiteral("lbMessage"));

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("1、第一步，老版本的软件路径："), this), 0, 0, 1, 2);
    grid->addWidget(cbAppFile, 1, 0);
    grid->addWidget(btBrowse, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("2、第二步，升级环境检测："), this), 2, 0);
    grid->addWidget(btEnvTest, 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btStartUpdate);
    buttons->addWidget(BitBtn4);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addLayout(grid);
    layout->addWidget(new QLabel(QStringLiteral("升级功能说明:"), this));
    layout->addWidget(memoNotes, 1);
    layout->addWidget(ProgressBar1);
    layout->addWidget(lbMessage);
    layout->addLayout(buttons);
    resize(520, 420);

    connect(btBrowse, &QPushButton::clicked, this, [this] { btBrowseClick(); });
    connect(btEnvTest, &QPushButton::clicked, this, [this] { btEnvTestClick(); });
    connect(btStartUpdate, &QPushButton::clicked, this, [this] { btStartUpdateClick(); });
    connect(BitBtn4, &QPushButton::clicked, this, [this] { close(); });
    focusTimer = new QTimer(this);
    focusTimer->setObjectName(QStringLiteral("Timer1"));
    focusTimer->setInterval(2000);
    connect(focusTimer, &QTimer::timeout, this, [this] {
        if (isVisible())
            activateWindow();
    });
    focusTimer->start();
}

void TfrmUp2NewVersion::setProgramFile(const QString& file)
{
    cbAppFile->clear();
    cbAppFile->addItem(file);
    cbAppFile->setCurrentIndex(0);
}

void TfrmUp2NewVersion::btBrowseClick()
{
    const QString file = prompts().openFileName(QStringLiteral("浏览"), QString(), QStringLiteral("*"));
    if (!file.isEmpty())
        setProgramFile(file);
}

void TfrmUp2NewVersion::btEnvTestClick()
{
    btStartUpdate->setEnabled(true);
    const QString file = cbAppFile->currentText();
    const bool hasFile = !file.isEmpty() && file != kChoose;
    QString folder;
    if (hasFile) {
        // This program stands for the run folder its data lives in.
        const bool ourOwn = QFileInfo(file).canonicalFilePath() == QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
        folder = ourOwn ? AppCore::instance().runPath() : QFileInfo(file).absolutePath() + QLatin1Char('/');
    } else {
        regReadString(RegRoot::CurrentUser, kRunInfoKey, QStringLiteral("RunPath"), folder);
        if (QDir(folder).exists()) {
            cbAppFile->clear();
            cbAppFile->addItem(kChoose);
            cbAppFile->setStyleSheet(QStringLiteral("color: red"));
        }
        showMessage(QStringLiteral("请选择棠鹭快递打印软件的主运行程序(例如:D:/棠鹭打印/棠鹭V927.exe)~"));
        return;
    }
    if (!QFileInfo(file).isFile()) {
        showMessage(QStringLiteral("主程序文件无效~"));
        return;
    }
    if (!QFileInfo(QDir(folder).filePath(QStringLiteral("Data/EPData.ini"))).isFile()) {
        showMessage(QStringLiteral("主程序数据文件无效，请重新选择符合完整的主程序文件~"));
        return;
    }
    showMessage(QStringLiteral("环境OK，可以升级~"));
}

void TfrmUp2NewVersion::showProgress(int position, int maximum, const QString& step)
{
    ProgressBar1->setMaximum(maximum);
    ProgressBar1->setValue(qMin(position, maximum));
    QString text = QStringLiteral("进度:") + QString::number(position) + QLatin1Char('/') + QString::number(maximum);
    if (!step.isEmpty())
        text += QStringLiteral(" >> ") + step;
    lbMessage->setText(text);
}

void TfrmUp2NewVersion::btStartUpdateClick()
{
    btStartUpdate->setEnabled(false);
    SchemaUpgrade upgrade;
    upgrade.onProgress = [this](int position, int maximum, const QString& step) { showProgress(position, maximum, step); };
    upgrade.onMessage = [](const QString& text) { showMessage(text, QString(), PromptIcon::Warning); };
    upgrade.onIdle = [] { QCoreApplication::processEvents(); };
    // A window moved far to the left runs the upgrade again on a database already at this version.
    const bool checkVersion = x() > -255;
    QString error;
    const SchemaUpgrade::Outcome outcome = upgrade.run(fileVersionText(2), checkVersion, &error);
    switch (outcome) {
    case SchemaUpgrade::Outcome::AlreadyCurrent:
        showMessage(QStringLiteral("当前软件已经是V9.28，无需再升级！"));
        return;
    case SchemaUpgrade::Outcome::Failed:
        showMessage(QStringLiteral("升级失败，意外错误:") + error, QString(), PromptIcon::Critical);
        btStartUpdate->setEnabled(true);
        return;
    case SchemaUpgrade::Outcome::Incomplete:
        // The version row stays unwritten, so the next run does what this one could not.
        showMessage(QStringLiteral("升级未完成：有 ") + QString::number(upgrade.failures())
                        + QStringLiteral(" 项操作失败，请关闭其他使用数据库的程序后再次升级。"),
                    QString(), PromptIcon::Warning);
        btStartUpdate->setEnabled(true);
        return;
    case SchemaUpgrade::Outcome::Upgraded:
        break;
    }
    const int max = SchemaUpgrade::kMaximum;
    ProgressBar1->setValue(max);
    lbMessage->setText(QStringLiteral("进度:") + QString::number(max) + QLatin1Char('/') + QString::number(max)
                       + QStringLiteral("    升级完成！"));
    showMessage(QStringLiteral("恭喜，升级成功啦！"));
    close();
}
