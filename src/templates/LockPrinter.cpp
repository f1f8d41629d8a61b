/*
 * Runs two dialogs that set up the bill printer. The first lists the installed printers, stores
 * the chosen one as DefaultPrinter and can open the second for the printer selected. The second
 * copies a preset's offsets, direction and board position from its left group to its right group,
 * where the user may change them; applying sends the right group's offsets and direction to the
 * templates, then writes the whole group to the user's ini file. Both constructors fill their
 * boxes before connecting signals, so the filling does not set off the change handlers.
 */
#include "templates/LockPrinter.h"

#include "core/AppCore.h"
#include "core/Functions.h"
#include "core/ItemLayout.h"
#include "core/PrinterPresets.h"
#include "core/TemplateRepository.h"
#include "core/WebLinks.h"
#include "platform/PictureFiles.h"
#include "platform/PromptService.h"
#include "platform/Services.h"
#include "widgets/FormControls.h"
#include "widgets/Prompts.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QUrlQuery>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// Both dialogs delete themselves when closed; a QPointer then turns null, so instance() returns
// null rather than a dead pointer.
static QPointer<TfmLockPrinter> g_lockPrinter;
static QPointer<TfrmPrinterParam> g_printerParam;

// ---- the fixed bill printer -------------------------------------------------------------------------------

TfmLockPrinter::TfmLockPrinter(QWidget* parent) : QDialog(parent)
{
    setObjectName(u"fmLockPrinter"_s);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(u"固定票据打印机"_s);
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(u"选择固定票据打印机"_s, this);
    title->setObjectName(u"lbTitle"_s);
    layout->addWidget(title);
    auto* note = new QLabel(
        u"说明：固定某个票据打印机后，所有的票据打印都会自动选用你所选定的打印机来执行打印任务，除非你打印前手动选择。"_s,
        this);
    note->setWordWrap(true);
    layout->addWidget(note);
    layout->addWidget(new QLabel(u"选择要固定的票据打印机："_s, this));
    cbPrinters = new QComboBox(this);
    cbPrinters->setObjectName(u"cbPrinters"_s);
    layout->addWidget(cbPrinters);
    auto* buttons = new QHBoxLayout;
    btLock = FormControls::namedButton(this, u"btLock"_s, u"锁定该打印机为票据打印机"_s);
    btShiPei = FormControls::namedButton(this, u"btShiPei"_s, u"适配打印机整体偏移参数"_s);
    buttons->addWidget(btLock);
    buttons->addWidget(btShiPei);
    layout->addLayout(buttons);
    FormCreate();
    connect(cbPrinters, &QComboBox::currentTextChanged, this, [this] { cbPrintersChange(); });
    connect(btLock, &QPushButton::clicked, this, [this] { btLockClick(); });
    connect(btShiPei, &QPushButton::clicked, this, [this] { btShiPeiClick(); });
}

TfmLockPrinter::~TfmLockPrinter() = default;

TfmLockPrinter* TfmLockPrinter::instance()
{
    return g_lockPrinter;
}

void TfmLockPrinter::openModal()
{
    if (!g_lockPrinter)
        g_lockPrinter = new TfmLockPrinter;
    prompts().execModal(g_lockPrinter);
}

void TfmLockPrinter::closeOpen()
{
    if (g_lockPrinter)
        g_lockPrinter->close();
}

void TfmLockPrinter::FormCreate()
{
    AppCore& core = AppCore::instance();
    cbPrinters->addItems(core.printerList());
    // This runs in the constructor, so the message comes before the form itself. Without printers
    // there is nothing to fit, and btShiPei stays off.
    if (core.printerList().isEmpty()) {
        prompts().inform(u"没有检测到打印机！请安装打印机并重启动本软件！"_s);
        btShiPei->setEnabled(false);
    }
    // With printers A, B and C, a stored B gives index 1 and a stored D gives -1. The index is set
    // even when nothing is stored, because addItems() into an empty box selects its first entry.
    const QString fixed = core.configValue(u"DefaultPrinter"_s);
    // Only an exact match is shown; a printer no longer installed leaves the box empty.
    cbPrinters->setCurrentIndex(fixed.isEmpty() ? -1 : int(core.printerList().indexOf(fixed)));
    // Only cbPrintersChange() turns the button on, so the printer already fixed cannot be locked
    // again until the box has changed.
    btLock->setEnabled(false);
}

void TfmLockPrinter::cbPrintersChange()
{
    btLock->setEnabled(!cbPrinters->currentText().isEmpty());
}

void TfmLockPrinter::btLockClick()
{
    // Trimming serves the blank check only. The name is stored as the list gives it, so the exact
    // lookup in FormCreate() finds it again.
    const QString name = cbPrinters->currentText();
    if (trimText(name).isEmpty()) {
        prompts().inform(u"请选择票据打印机！"_s);
        return;
    }
    try {
        AppCore::instance().setConfigByname(u"DefaultPrinter"_s, name);
    } catch (const std::exception& e) {
        // Not stored: no success to report.
        prompts().inform(QString::fromUtf8(e.what()));
        return;
    }
    // Reached only once the name is stored, so a failed store does not change the core's default
    // printer.
    AppCore::instance().setDefaultPrinter(name);
    prompts().inform(u"默认票据打印机设置成功！"_s);
}

void TfmLockPrinter::btShiPeiClick()
{
    if (cbPrinters->currentText().isEmpty()) {
        prompts().inform(u"请选择要固定的票据打印机！"_s);
        return;
    }
    // A fresh preset form every time.
    if (g_printerParam)
        g_printerParam->close();
    g_printerParam = new TfrmPrinterParam;
    // The box is editable, so setCurrentText() takes the name whatever the list holds. Disabled,
    // it keeps the fitting tied to the printer chosen in this form.
    g_printerParam->cb_PrintersClient->setCurrentText(cbPrinters->currentText());
    g_printerParam->cb_PrintersClient->setEnabled(false);
    prompts().execModal(g_printerParam);
    // Closing inside execModal() may already have deleted the form, which the QPointer shows as
    // null.
    if (g_printerParam)
        g_printerParam->close();
    close();
}

// ---- printer presets --------------------------------------------------------------------------------------

TfrmPrinterParam::TfrmPrinterParam(QWidget* parent) : QDialog(parent)
{
    setObjectName(u"frmPrinterParam"_s);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(u"打印机整体偏移参数适配"_s);
    setFixedSize(720, 540);
    auto* layout = new QVBoxLayout(this);
    for (const QString& text :
         {u"    为了尽量减少客户使用本软件前的调试工作，棠鹭对常用的票据打印机型号及参数进行了收集整理。请您选择左边与您的打印机相同或者最相近的适配型号，点击【传送】按钮，再微调打印测试页正常后，再点击 【应用到单据】 进行单据整体位置偏移的初始化工作。"_s,
          u"    每台打印机出厂时都有差异，如果适配不了您的打印机（或者适配后打印位置仍有偏移），请在主菜单的 【打印设置】->【单据打印整体偏移调整】配置窗口中手动微调单据的整体偏移位置参数。"_s}) {
        auto* l = new QLabel(text, this);
        l->setWordWrap(true);
        layout->addWidget(l);
    }
    auto* groups = new QHBoxLayout;
    layout->addLayout(groups, 1);

    auto* known = new QGroupBox(u"1.【选取】系统预置常用可参考的打印机设置"_s, this);
    auto* kg = new QGridLayout(known);
    cb_PrintersWeKnow = new QComboBox(known);
    cb_PrintersWeKnow->setObjectName(u"cb_PrintersWeKnow"_s);
    cb_PrintersWeKnow->setEditable(true);
    edtOX = new QLineEdit(known);
    edtOX->setObjectName(u"edtOX"_s);
    edtOY = new QLineEdit(known);
    edtOY->setObjectName(u"edtOY"_s);
    for (QLineEdit* e : {edtOX, edtOY})
        e->setStyleSheet(u"background: #d4d0c8"_s);
    cbODirection = new QComboBox(known);
    cbODirection->setObjectName(u"cbODirection"_s);
    cbODirection->setEditable(true);
    cbODirection->addItems({u"纵向"_s, u"横向"_s});
    edtOBoardPosition = new QLineEdit(known);
    edtOBoardPosition->setObjectName(u"edtOBoardPosition"_s);
    Image1 = new QLabel(known);
    Image1->setObjectName(u"Image1"_s);
    // loadAPrinter() reads the picture to this size. A fixed size holds at once, so it is right
    // even during FormCreate(), before the layout has run.
    Image1->setFixedSize(200, 150);
    Image1->setAlignment(Qt::AlignCenter);
    auto* redBoard = new QLabel(u"打印机挡板位置说明："_s, known);
    redBoard->setStyleSheet(u"color: red"_s);
    kg->addWidget(new QLabel(u"选择相近的打印机型号："_s, known), 0, 0);
    kg->addWidget(cb_PrintersWeKnow, 0, 1);
    kg->addWidget(new QLabel(u"打印再向右偏移："_s, known), 1, 0);
    kg->addWidget(edtOX, 1, 1);
    kg->addWidget(new QLabel(u"0.1mm"_s, known), 1, 2);
    kg->addWidget(new QLabel(u"打印再向下偏移："_s, known), 2, 0);
    kg->addWidget(edtOY, 2, 1);
    kg->addWidget(new QLabel(u"0.1mm"_s, known), 2, 2);
    kg->addWidget(new QLabel(u"打印机方向:"_s, known), 3, 0);
    kg->addWidget(cbODirection, 3, 1);
    kg->addWidget(redBoard, 4, 0);
    kg->addWidget(edtOBoardPosition, 4, 1, 1, 2);
    kg->addWidget(Image1, 5, 0, 1, 3);
    groups->addWidget(known);

    auto* use = new QGroupBox(u"2.【确认】您选择的适配型号偏移参数调整"_s, this);
    auto* ug = new QGridLayout(use);
    cb_PrintersClient = new QComboBox(use);
    cb_PrintersClient->setObjectName(u"cb_PrintersClient"_s);
    cb_PrintersClient->setEditable(true);
    edtUPrinter = new QLineEdit(use);
    edtUPrinter->setObjectName(u"edtUPrinter"_s);
    edtUX = new QSpinBox(use);
    edtUX->setObjectName(u"edtUX"_s);
    edtUY = new QSpinBox(use);
    edtUY->setObjectName(u"edtUY"_s);
    // In tenths of a millimetre: -3000 to 3000 is 300 mm either way. A spin box starts with 0 to
    // 99, which would cut off negative shifts and those over 9.9 mm.
    for (QSpinBox* box : {edtUX, edtUY})
        box->setRange(-3000, 3000);
    cbUDirection = new QComboBox(use);
    cbUDirection->setObjectName(u"cbUDirection"_s);
    cbUDirection->setEditable(true);
    cbUDirection->addItems({u"纵向"_s, u"横向"_s});
    edtUBoardPosition = new QLineEdit(use);
    edtUBoardPosition->setObjectName(u"edtUBoardPosition"_s);
    auto* redUse = new QLabel(u"打印机挡板位置说明："_s, use);
    redUse->setStyleSheet(u"color: red"_s);
    ug->addWidget(new QLabel(u"您的票据打印机："_s, use), 0, 0);
    ug->addWidget(cb_PrintersClient, 0, 1);
    ug->addWidget(new QLabel(u"需要设置的型号："_s, use), 1, 0);
    ug->addWidget(edtUPrinter, 1, 1);
    ug->addWidget(new QLabel(u"打印再向右偏移："_s, use), 2, 0);
    ug->addWidget(edtUX, 2, 1);
    ug->addWidget(new QLabel(u"打印再向下偏移："_s, use), 3, 0);
    ug->addWidget(edtUY, 3, 1);
    ug->addWidget(new QLabel(u"打印方向："_s, use), 4, 0);
    ug->addWidget(cbUDirection, 4, 1);
    ug->addWidget(redUse, 5, 0);
    ug->addWidget(edtUBoardPosition, 5, 1);
    groups->addWidget(use);

    auto* buttons = new QHBoxLayout;
    BitBtn1 = FormControls::namedButton(this, u"BitBtn1"_s, u"3.【应用】到所有单据"_s,
                                        u"打印参数应用到所有的单据（打印整体偏移,打印方向等）"_s);
    btTestPage = FormControls::namedButton(this, u"btTestPage"_s, u"打印调整测试页"_s);
    btTestPage->hide();
    Button1 = FormControls::namedButton(this, u"Button1"_s, u"【退出设置】"_s);
    // The "#" only makes the text a link; Label25Click() builds the address when it is clicked.
    Label25 = new QLabel(u"<a href=\"#\">>>到棠鹭网站，查找推荐参数</a>"_s, this);
    Label25->setObjectName(u"Label25"_s);
    buttons->addWidget(Label25);
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(btTestPage);
    buttons->addWidget(Button1);
    layout->addLayout(buttons);

    // With the signals connected earlier, selecting the first preset would copy it into the right
    // group even when nothing had been fitted before.
    FormCreate();
    connect(cb_PrintersWeKnow, &QComboBox::currentTextChanged, this, [this] { cb_PrintersWeKnowChange(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { btApplyClick(); });
    connect(btTestPage, &QPushButton::clicked, this, [this] { btTestPageClick(); });
    connect(Button1, &QPushButton::clicked, this, [this] { close(); });
    connect(Label25, &QLabel::linkActivated, this, [this] { Label25Click(); });
    FormControls::siteLink(Label25);
}

TfrmPrinterParam::~TfrmPrinterParam() = default;

TfrmPrinterParam* TfrmPrinterParam::instance()
{
    return g_printerParam;
}

void TfrmPrinterParam::FormCreate()
{
    AppCore& core = AppCore::instance();
    try {
        // If the names cannot be read, the exception is swallowed and the form goes on with an
        // empty list.
        const QStringList names = PrinterPresets::names(core.OpenUserIniFile());
        cb_PrintersWeKnow->clear();
        cb_PrintersWeKnow->addItems(names);
    } catch (const std::exception&) {
    }
    if (cb_PrintersWeKnow->count() > 0)
        cb_PrintersWeKnow->setCurrentIndex(0);
    // No signal is connected yet, so the first preset is loaded by hand. With an empty list the
    // model is an empty text.
    loadAPrinter(cb_PrintersWeKnow->currentText());
    cb_PrintersClient->addItems(core.printerList());
    // addItems() has selected the first printer; this undoes it, so btApplyClick() refuses until a
    // printer is named. btShiPeiClick() fills in the name after construction.
    cb_PrintersClient->setCurrentIndex(-1);
    const std::optional<PrinterPresets::Fitted> f = PrinterPresets::fitted(core.OpenUserIniFile());
    if (!f)
        return;
    showInUse(f->model, f->x, f->y, f->direction, f->board);
    for (const QString& bad : f->invalid)
        prompts().inform(u"适配参数不是整数："_s + bad);
}

// Fills the left group as plain text; the offsets become numbers only when
// cb_PrintersWeKnowChange() copies them over.
void TfrmPrinterParam::loadAPrinter(const QString& model)
{
    AppCore& core = AppCore::instance();
    const PrinterPresets::Preset p = PrinterPresets::preset(core.OpenUserIniFile(), model);
    edtOX->setText(p.x);
    edtOY->setText(p.y);
    edtOBoardPosition->setText(p.board);
    cbODirection->setCurrentText(p.direction);
    // Without a picture of its own the preset keeps the one shown before.
    if (p.img.isEmpty())
        return;
    // A picture that is named but cannot be found or read clears the label, so another model's
    // image does not stay beside these values.
    const QString path = PrinterPresets::picturePath(core.runPath(), p.img);
    const QImage picture = path.isEmpty() ? QImage() : PictureFiles::read(path, Image1->size(), PictureFiles::Fit::Within);
    if (!picture.isNull())
        Image1->setPixmap(QPixmap::fromImage(picture));
    else
        Image1->clear();
}

void TfrmPrinterParam::cb_PrintersWeKnowChange()
{
    // The order matters: the second call reads the fields the first has just filled. "15" is
    // copied as 15, and an offset that textToInt() cannot read counts as 0, so the shift of the
    // model shown before does not linger.
    loadAPrinter(cb_PrintersWeKnow->currentText());
    showInUse(cb_PrintersClient->currentText(), textToInt(edtOX->text()).value_or(0),
              textToInt(edtOY->text()).value_or(0), cbODirection->currentText(), edtOBoardPosition->text());
}

void TfrmPrinterParam::showInUse(const QString& model, std::optional<int> x, std::optional<int> y,
                                 const QString& direction, const QString& board)
{
    edtUPrinter->setText(model);
    // The spin box clamps to its range: 3500 becomes 3000.
    if (x)
        edtUX->setValue(*x);
    if (y)
        edtUY->setValue(*y);
    cbUDirection->setCurrentText(direction);
    edtUBoardPosition->setText(board);
}

// Works in the order ask, check, change the templates, store. Each check returns before anything
// is written, so a refused entry leaves templates and settings as they were.
void TfrmPrinterParam::btApplyClick()
{
    if (!prompts().askYesNo(u"你确认对所有单据应用该设置吗？\r请在打印测试前调整好挡板！-"_s + edtUBoardPosition->text(),
                            u"确认"_s))
        return;
    const QString direction = cbUDirection->currentText();
    if (direction.isEmpty()) {
        prompts().inform(u"请选择打印方向！"_s);
        return;
    }
    const std::optional<QString> hv = PrinterPresets::directionCode(direction);
    if (!hv) {
        prompts().inform(u"非法的打印方向参数！"_s);
        return;
    }
    // Both names are checked before any template changes.
    const QString model = trimText(edtUPrinter->text());
    if (model.isEmpty()) {
        prompts().inform(u"请输入适配打印机类型名！"_s);
        edtUPrinter->setFocus();
        return;
    }
    const QString printer = cb_PrintersClient->currentText();
    if (printer.isEmpty()) {
        prompts().inform(u"请选择你的票据打印机！"_s);
        cb_PrintersClient->setFocus();
        return;
    }
    int rows = 0;
    try {
        // The spin boxes hold tenths of a millimetre, so 15 shifts by 1.5 mm. An exception and a
        // run that reports no rows both end as 0 and give the failure message.
        rows = TemplateRepository().applyPrinterOffset(TenthMm(edtUX->value()), TenthMm(edtUY->value()), *hv);
    } catch (const std::exception&) {
        rows = 0;
    }
    prompts().inform(rows < 1 ? u"应用单据失败！！"_s : u"应用单据成功！"_s);
    AppCore& core = AppCore::instance();
    // Goes to the same ini file that FormCreate() hands to PrinterPresets::fitted(). The shifts
    // are passed as plain tenths, 15 and not 1.5, and the direction as its text, not the code the
    // templates get.
    PrinterPresets::writeFitted(core.OpenUserIniFile(), model, printer, edtUX->value(), edtUY->value(), direction,
                                edtUBoardPosition->text());
    core.setDefaultPrinter(printer);
    prompts().inform(u"配置修改成功！"_s);
}

void TfrmPrinterParam::btTestPageClick()
{
    if (!prompts().askYesNo(u"你确认打印机的挡板调为“"_s + edtUBoardPosition->text() +
                                u"”了吗？\r点击 是打印测试页，点击否调节挡板！"_s,
                            u"确认"_s))
        return;
    // Only the canvas is passed on, so offsets typed here but not yet applied do not reach the
    // test page from this form.
    PrinterPresets::printTestPage(AppCore::instance().printCanvas());
}

void TfrmPrinterParam::Label25Click()
{
    QUrlQuery query;
    query.addQueryItem(u"Printer"_s, cb_PrintersClient->currentText());
    query.addQueryItem(u"version"_s, fileVersionText(2));
    // Encoding keeps blanks and Chinese characters in a printer name from breaking the address:
    // "Bill 630" is sent as "Bill%20630".
    const QUrl url = WebLinks::siteUrl(u"/customer/printerpos.asp?"_s + query.toString(QUrl::FullyEncoded));
    browseLink(url);
}
