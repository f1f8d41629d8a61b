/*
 * Copies bill templates between the program's database and package files, with one page for each
 * direction. open() runs a single modal form: a list on the left offers template names, the
 * operator moves some to the right, and the import or export handler works through the right list.
 * On import, m_package is the open package that the name list, the pictures and the
 * PackageImporter share; it is replaced by openPackage and released on a read error or in done().
 * Export reads its names from TemplateRepository and writes through a PackageExporter, whose
 * finish() must follow the last template.
 */
#include "templates/BillImportExport.h"

#include "core/AppCore.h"
#include "core/Functions.h"
#include "core/TemplatePackage.h"
#include "core/WebLinks.h"
#include "platform/PromptService.h"
#include "platform/Services.h"
#include "templates/ImageShow.h"
#include "widgets/FormControls.h"
#include "widgets/FormFace.h"
#include "widgets/Prompts.h"

#include <QApplication>
#include <QCheckBox>
#include <QCollator>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// Set by open() and emptied by itself when the closed form is freed, so instance() returns null
// while no form exists.
static QPointer<TfrmBillImportExport> g_billImportExport;

namespace {

const QString kFilter = u"棠鹭票据包(*.bpk)"_s;
const QSize kPictureArea(750, 400);

// Items of a sorted list compare by pinyin, as the template names sort everywhere else.
class PinyinItem : public QListWidgetItem {
public:
    using QListWidgetItem::QListWidgetItem;
    // QListWidget calls this only where sorting is enabled, which is the case for the two export
    // lists; the import lists keep the order in which names are added. The collator is built once,
    // at the first comparison, and its Chinese locale makes the order independent of the system's
    // language.
    bool operator<(const QListWidgetItem& other) const override
    {
        static const QCollator collator{QLocale(QLocale::Chinese, QLocale::China)};
        return collator.compare(text(), other.text()) < 0;
    }
};

// Lists are filled through here rather than with addItem(text), which would create plain items
// that do not use the pinyin comparison.
void addItem(QListWidget* list, const QString& text)
{
    list->addItem(new PinyinItem(text));
}

// Two lists and the buttons between them.
struct ListPair {
    // The widgets belong to the parent given to makeListPair; this struct only carries the
    // pointers to the constructor.
    QListWidget* from;
    QListWidget* to;
    QPushButton *add, *addAll, *clear;
};

// Object names are built from the prefix: "btImp" gives btImpAdd, btImpAddAll and btImpClear. The
// pair takes three columns of the given grid row, so the rows around it span three as well.
ListPair makeListPair(QWidget* parent, QGridLayout* grid, int row, const QString& prefix, const QString& fromName,
                      const QString& toName)
{
    ListPair p{};
    p.from = new QListWidget(parent);
    p.from->setObjectName(fromName);
    p.to = new QListWidget(parent);
    p.to->setObjectName(toName);
    auto* buttons = new QVBoxLayout;
    p.add = FormControls::namedButton(parent, prefix + u"Add"_s, u"->"_s);
    p.addAll = FormControls::namedButton(parent, prefix + u"AddAll"_s, u"->>"_s);
    p.clear = FormControls::namedButton(parent, prefix + u"Clear"_s, u"X"_s);
    buttons->addStretch();
    buttons->addWidget(p.add);
    buttons->addWidget(p.addAll);
    buttons->addWidget(p.clear);
    buttons->addStretch();
    grid->addWidget(p.from, row, 0);
    grid->addLayout(buttons, row, 1);
    grid->addWidget(p.to, row, 2);
    return p;
}

} // namespace

TfrmBillImportExport::TfrmBillImportExport(QWidget* parent) : QDialog(parent)
{
    setObjectName(u"frmBillImportExport"_s);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(u"导入、导出票据格式"_s);
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    resize(640, 460);
    auto* layout = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(u"PageControl1"_s);
    layout->addWidget(PageControl1);

    // Import page.
    tsImport = new QWidget(PageControl1);
    tsImport->setObjectName(u"tsImport"_s);
    auto* grid = new QGridLayout(tsImport);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(new QLabel(u"1.选择票据包："_s, tsImport));
    edtImpFile = new QLineEdit(tsImport);
    edtImpFile->setObjectName(u"edtImpFile"_s);
    edtImpFile->setReadOnly(true);
    fileRow->addWidget(edtImpFile, 1);
    btImpBrowse = FormControls::namedButton(tsImport, u"btImpBrowse"_s, u"浏览.."_s);
    fileRow->addWidget(btImpBrowse);
    grid->addLayout(fileRow, 0, 0, 1, 3);
    grid->addWidget(new QLabel(u"2.选择要导入的票据："_s, tsImport), 1, 0, 1, 3);
    const ListPair imp = makeListPair(tsImport, grid, 2, u"btImp"_s, u"lstImpFrom"_s, u"lstImpSel"_s);
    lstImpFrom = imp.from;
    lstImpSel = imp.to;
    btImpAdd = imp.add;
    btImpAddAll = imp.addAll;
    btImpClear = imp.clear;
    auto* impBottom = new QHBoxLayout;
    chkUpdateOld = new QCheckBox(u"更新旧版本单据"_s, tsImport);
    chkUpdateOld->setObjectName(u"chkUpdateOld"_s);
    chkUpdateOld->setChecked(true);
    chkUpdateOld->setEnabled(false);
    impBottom->addWidget(chkUpdateOld);
    lbDownload = new QLabel(u"<a href=\"#\">网上下载</a>"_s, tsImport);
    lbDownload->setObjectName(u"lbDownload"_s);
    impBottom->addWidget(lbDownload);
    impBottom->addStretch();
    btImport = FormControls::namedButton(tsImport, u"btImport"_s, u"3.开始导入(&D)"_s);
    impBottom->addWidget(btImport);
    grid->addLayout(impBottom, 3, 0, 1, 3);
    PageControl1->addTab(tsImport, u"导入棠鹭票据模板"_s);

    // Export page: the notice, and the panel the hidden gesture shows.
    tsExport = new QWidget(PageControl1);
    tsExport->setObjectName(u"tsExport"_s);
    auto* expLayout = new QVBoxLayout(tsExport);
    lbNotice = new QLabel(tsExport);
    lbNotice->setObjectName(u"lbNotice"_s);
    lbNotice->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // A plain label has no click signal, so mouse presses reach lbNoticeClick through eventFilter.
    lbNotice->installEventFilter(this);
    expLayout->addWidget(lbNotice);
    pnlExport = new QWidget(tsExport);
    pnlExport->setObjectName(u"pnlExport"_s);
    auto* expGrid = new QGridLayout(pnlExport);
    expGrid->addWidget(new QLabel(u"1.选择要导出的票据格式："_s, pnlExport), 0, 0, 1, 3);
    const ListPair exp = makeListPair(pnlExport, expGrid, 1, u"btExp"_s, u"listExpExists"_s, u"ListExpSel"_s);
    listExpExists = exp.from;
    ListExpSel = exp.to;
    btExpAdd = exp.add;
    btExpAddAll = exp.addAll;
    btExpClear = exp.clear;
    listExpExists->setSortingEnabled(true);
    ListExpSel->setSortingEnabled(true);
    auto* targetRow = new QHBoxLayout;
    edtExpFile = new QLineEdit(pnlExport);
    edtExpFile->setObjectName(u"edtExpFile"_s);
    edtExpFile->setReadOnly(true);
    targetRow->addWidget(edtExpFile, 1);
    btExpBrowse = FormControls::namedButton(pnlExport, u"btExpBrowse"_s, u"2.浏览.."_s);
    targetRow->addWidget(btExpBrowse);
    btExport = FormControls::namedButton(pnlExport, u"btExport"_s, u"3.开始导出(&D)"_s);
    targetRow->addWidget(btExport);
    expGrid->addLayout(targetRow, 2, 0, 1, 3);
    // Stays hidden until lbNoticeClick shows it; until then the page has only the notice.
    pnlExport->hide();
    expLayout->addWidget(pnlExport, 1);
    PageControl1->addTab(tsExport, u"导出棠鹭票据模板"_s);

    lbProgress = new QLabel(this);
    lbProgress->setObjectName(u"lbProgress"_s);
    lbProgress->hide();
    layout->addWidget(lbProgress);

    // Nothing can be imported or exported yet. loadPackageChecks enables the three import list
    // buttons once a package could be read, and moving a template enables btImport or btExport.
    for (QPushButton* b : {btImpAdd, btImpAddAll, btImpClear, btImport, btExport})
        b->setEnabled(false);

    connect(btImpBrowse, &QPushButton::clicked, this, [this] { btImpBrowseClick(); });
    connect(btImpAdd, &QPushButton::clicked, this, [this] { btImpAddClick(); });
    connect(btImpAddAll, &QPushButton::clicked, this, [this] { btImpAddAllClick(); });
    connect(btImpClear, &QPushButton::clicked, this, [this] { btImpClearClick(); });
    connect(btImport, &QPushButton::clicked, this, [this] { btImportClick(); });
    connect(lbDownload, &QLabel::linkActivated, this, [this] { lbDownloadClick(); });
    FormControls::siteLink(lbDownload);
    connect(btExpAdd, &QPushButton::clicked, this, [this] { btExpAddClick(); });
    connect(btExpAddAll, &QPushButton::clicked, this, [this] { btExpAddAllClick(); });
    connect(btExpClear, &QPushButton::clicked, this, [this] { btExpClearClick(); });
    connect(btExpBrowse, &QPushButton::clicked, this, [this] { btExpBrowseClick(); });
    connect(btExport, &QPushButton::clicked, this, [this] { btExportClick(); });
    // Names in these two lists come from the package, so their picture is read from it as well;
    // the list of existing templates below shows the picture stored locally.
    for (QListWidget* list : {lstImpFrom, lstImpSel})
        connect(list, &QListWidget::itemDoubleClicked, this,
                [this](QListWidgetItem* item) { showPackagePicture(item->text()); });
    connect(listExpExists, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { showLocalPicture(item->text()); });
    // Each return to the export page reloads both of its lists, so a choice made there before
    // switching pages is gone.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] {
        if (PageControl1->currentWidget() == tsExport)
            exportPageShow();
    });
}

TfrmBillImportExport::~TfrmBillImportExport() = default;

TfrmBillImportExport* TfrmBillImportExport::instance()
{
    return g_billImportExport;
}

// Pages are chosen and the saved look is loaded before the modal run starts, so the form appears
// in its final state. A form that still exists is reused, not doubled.
void TfrmBillImportExport::open(Pages pages)
{
    if (!g_billImportExport)
        g_billImportExport = new TfrmBillImportExport;
    g_billImportExport->setPages(pages);
    g_billImportExport->FormShow();
    prompts().execModal(g_billImportExport);
}

void TfrmBillImportExport::setPages(Pages pages)
{
    PageControl1->setTabVisible(PageControl1->indexOf(tsImport), pages != Pages::ExportOnly);
    PageControl1->setTabVisible(PageControl1->indexOf(tsExport), pages != Pages::ImportOnly);
    PageControl1->setCurrentWidget(pages == Pages::ExportOnly ? tsExport : tsImport);
    // currentChanged is not sent when the export page is already current, so the lists are loaded
    // explicitly here.
    if (pages == Pages::ExportOnly)
        exportPageShow();
}

void TfrmBillImportExport::FormShow()
{
    FormFaceLoad(this);
}

// Accepting, rejecting and closing the window all pass through here, which makes it the one place
// to release the package. An exception while saving the look is swallowed: otherwise the package
// would stay open and the dialog could not be closed.
void TfrmBillImportExport::done(int result)
{
    try {
        FormFaceSave(this);
    } catch (...) {
    }
    m_package.reset();
    QDialog::done(result);
}

bool TfrmBillImportExport::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lbNotice && event->type() == QEvent::MouseButtonPress) {
        lbNoticeClick();
        // Returning true ends the event here, so the label does not handle the press itself.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Returns the names in display order; btImportClick relies on that order staying fixed to match
// names with outcomes.
QStringList TfrmBillImportExport::texts(const QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// Moves the current item if it is also selected, otherwise the first one: with A, B, C and no
// selection, A goes. The selection is tested because an item can be current without being
// highlighted. An empty list is left alone.
void TfrmBillImportExport::moveOne(QListWidget* from, QListWidget* to)
{
    if (from->count() == 0)
        return;
    QListWidgetItem* item = from->currentItem() && from->currentItem()->isSelected() ? from->currentItem()
                                                                                     : from->item(0);
    addItem(to, item->text());
    // takeItem hands the item over to the caller, so it must be deleted here. Its text was copied
    // to a new item before that.
    delete from->takeItem(from->row(item));
}

// Taking row 0 until the list is empty keeps the order in an unsorted target. Counting up instead
// would skip items, as the rows close up after each removal.
void TfrmBillImportExport::moveAll(QListWidget* from, QListWidget* to)
{
    while (from->count() > 0) {
        QListWidgetItem* item = from->takeItem(0);
        addItem(to, item->text());
        delete item;
    }
}

// ---- import -----------------------------------------------------------------------------------------------

void TfrmBillImportExport::btImpBrowseClick()
{
    const QString path = prompts().openFileName(QString(), QString(), kFilter);
    if (path.isEmpty()) {
        for (QPushButton* b : {btImport, btImpAdd, btImpAddAll, btImpClear})
            b->setEnabled(false);
    }
    // openPackage is reached only with a path that isPackagePath accepts; other input just empties
    // the file box and shows an example name.
    if (!PackageFiles::isPackagePath(path)) {
        edtImpFile->clear();
        inform(u"请选择标准的棠鹭票据包，例如：中国银行进账单.bpk"_s);
        return;
    }
    openPackage(path);
}

// The path is set and the old package dropped before the names are loaded: loadPackageChecks opens
// the file named in edtImpFile only when no package is held, and would otherwise list the previous
// one again. The first template is then moved to the right, so a package with a single template is
// ready to import at once.
void TfrmBillImportExport::openPackage(const QString& path)
{
    edtImpFile->setText(path);
    m_package.reset();
    lstImpFrom->clear();
    lstImpSel->clear();
    loadPackageChecks();
    if (lstImpFrom->count() > 0)
        btImpAddClick();
}

// Fills the left list from the package, opening it if needed. btImpClearClick calls this to get
// the names back from the package already open. Both error branches drop m_package, so the next
// call tries to open the file again instead of using one that failed.
void TfrmBillImportExport::loadPackageChecks()
{
    lstImpFrom->clear();
    try {
        if (!m_package)
            m_package = std::make_unique<TemplatePackage>(edtImpFile->text());
        const QStringList names = m_package->templateNames();
        for (const QString& name : names)
            addItem(lstImpFrom, name);
        for (QPushButton* b : {btImpAdd, btImpAddAll, btImpClear})
            b->setEnabled(true);
        if (names.isEmpty())
            inform(u"抱歉,棠鹭从包里找不到可用于导入的票据！"_s);
    } catch (const PackageError& e) {
        m_package.reset();
        PackageFiles::recordLastError(e.reason());
        // The general access message is replaced by one that names the file and the reason; other
        // package errors are shown with their own text.
        inform(e.message() == PackageFiles::kAccessMessage ? PackageFiles::accessMessage(edtImpFile->text(), e.reason())
                                                          : e.message());
    } catch (const DbError& e) {
        m_package.reset();
        PackageFiles::recordLastError(e.message());
        inform(PackageFiles::accessMessage(edtImpFile->text(), e.message()));
    }
}

// The import button is enabled even if the list was empty and nothing moved; btImportClick tests
// the choice itself.
void TfrmBillImportExport::btImpAddClick()
{
    moveOne(lstImpFrom, lstImpSel);
    btImport->setEnabled(true);
}

void TfrmBillImportExport::btImpAddAllClick()
{
    moveAll(lstImpFrom, lstImpSel);
    btImport->setEnabled(true);
}

// The names are not moved back but read again, which restores the package's own order in the left
// list. The import button is disabled last, since the choice is now empty.
void TfrmBillImportExport::btImpClearClick()
{
    lstImpSel->clear();
    loadPackageChecks();
    btImport->setEnabled(false);
}

// Takes a copy of the chosen names, imports them in one call and sums up the outcomes in a single
// closing message. The counter starts at "0/" and the number chosen and follows the importer's
// callback.
void TfrmBillImportExport::btImportClick()
{
    const QStringList chosen = texts(lstImpSel);
    if (chosen.isEmpty() || !m_package) {
        inform(u"请选择要导入的票据！"_s);
        return;
    }
    const QString count = QString::number(chosen.size());
    lbProgress->setText(u"0/"_s + count);
    lbProgress->show();
    PackageImporter importer(*m_package);
    const QList<PackageImporter::Outcome> outcomes = importer.importTemplates(chosen, [&](int handled) {
        // Events are handled so that the counter is repainted during the run. User input is held
        // back: closing the dialog here would release m_package while the importer still works on
        // it.
        lbProgress->setText(QString::number(handled) + u"/"_s + count);
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    PackageImportRun run;
    // Outcome i belongs to name i, as the names were passed in this order. There may be fewer
    // outcomes than names: with 5 chosen and 3 outcomes, three are added here and 2 count as not
    // reached.
    for (qsizetype i = 0; i < outcomes.size(); ++i)
        run.add(chosen.at(i), m_package->position(chosen.at(i)), outcomes.at(i));
    // The run ended at a lock held past the wait: the next templates would wait for it in vain and count as not
    // imported.
    run.addNotReached(int(chosen.size() - outcomes.size()));
    lbProgress->hide();
    inform(run.finish());
}

// The dialog closes even when no valid address could be built; in that case no page is opened.
void TfrmBillImportExport::lbDownloadClick()
{
    const QUrl url = WebLinks::siteUrl(u"/f_xzzx.asp?type=kddPackage"_s);
    if (url.isValid())
        browseLink(url);
    close();
}

// Reads the picture from the open package and tests the bytes before the viewer gets them. An
// empty text from checkPicture means they can be shown. The read stands inside the try because a
// database error in the package must end in a message, not leave the event handler.
void TfrmBillImportExport::showPackagePicture(const QString& fullName)
{
    if (!m_package)
        return;
    QByteArray bytes;
    try {
        bytes = m_package->pictureBytes(fullName);
        const QString problem = PackageFiles::checkPicture(bytes);
        if (!problem.isEmpty()) {
            inform(u"单据"_s + fullName + u"的图片不能显示:"_s + problem + u"（票据包："_s + m_package->path() + u"）"_s);
            return;
        }
    } catch (const DbError& e) {
        inform(PackageFiles::accessMessage(m_package->path(), e.message()));
        return;
    }
    TfrmImageShow::showPicture(ShownPicture(bytes, u"票据包："_s + m_package->path(), u"单据"_s + fullName),
                               kPictureArea);
}

// ---- export -----------------------------------------------------------------------------------------------

void TfrmBillImportExport::exportPageShow()
{
    lbNotice->setText(u"\n\n\n\n\n正在建设中.."_s);
    listExpExists->clear();
    ListExpSel->clear();
    loadExistsChecks();
}

// Reloads the left list from the database and leaves the right one alone; callers that want a
// fresh start clear that one themselves. After a database error the list stays empty and the
// reason goes to recordLastError, while the operator sees the general message.
void TfrmBillImportExport::loadExistsChecks()
{
    listExpExists->clear();
    try {
        const QStringList names = TemplateRepository().allFullNames();
        for (const QString& name : names)
            addItem(listExpExists, name);
        if (names.isEmpty())
            inform(u"系统还没有导入任何的可用票据！"_s);
    } catch (const DbError& e) {
        PackageFiles::recordLastError(e.message());
        inform(PackageFiles::kAccessMessage);
    }
}

// Needs more than 20 presses, so the 21st is the first that can show the panel, and only in a
// maximised window. Presses in a normal window count too: after 25 of them, the first press once
// maximised is enough. The count is kept as long as the form lives.
void TfrmBillImportExport::lbNoticeClick()
{
    ++m_noticeClicks;
    if (m_noticeClicks > 20 && isMaximized())
        pnlExport->show();
}

void TfrmBillImportExport::btExpAddClick()
{
    moveOne(listExpExists, ListExpSel);
    btExport->setEnabled(true);
}

void TfrmBillImportExport::btExpAddAllClick()
{
    moveAll(listExpExists, ListExpSel);
    btExport->setEnabled(true);
}

void TfrmBillImportExport::btExpClearClick()
{
    ListExpSel->clear();
    loadExistsChecks();
}

void TfrmBillImportExport::btExpBrowseClick()
{
    // The proposed name is derived from the templates chosen so far, so choosing before browsing
    // affects it.
    const QString proposal = PackageFiles::proposedFileName(texts(ListExpSel));
    const QString path = prompts().saveFileName(QString(), proposal, kFilter);
    if (path.contains(u".bpk"_s)) {
        edtExpFile->setText(path);
        btExport->setEnabled(true);
        return;
    }
    edtExpFile->clear();
    if (path.isEmpty())
        btExport->setEnabled(false);
    inform(u"请选择或输入标准的票据包，例如：顺风快递07.bpk、天地达.bpk"_s);
}

// Exports the chosen templates one by one and reports the totals at the end. Each way out hides
// the counter again, and the early returns come before any template has been written.
void TfrmBillImportExport::btExportClick()
{
    const QStringList chosen = texts(ListExpSel);
    if (chosen.isEmpty()) {
        inform(u"还没有选择要导出的票据格式！"_s);
        return;
    }
    const QString count = QString::number(chosen.size());
    lbProgress->setText(u"0/"_s + count);
    lbProgress->show();
    // Declared outside the try because the exporter has to outlive it: the loop and finish() below
    // use the same object.
    std::unique_ptr<PackageExporter> exporter;
    try {
        exporter = std::make_unique<PackageExporter>(AppCore::instance().runPath() + u"Data/Template.a01"_s,
                                                     edtExpFile->text(), fileVersionText(2));
    } catch (const DbError& e) {
        lbProgress->hide();
        inform(e.message());
        return;
    }
    // The constructor can fail in two ways, by throwing DbError or by leaving started() false.
    // Both are handled before the first exportTemplate call.
    if (!exporter->started()) {
        lbProgress->hide();
        inform(exporter->failure());
        return;
    }
    int exported = 0, failed = 0;
    // Messages are shown as each template is handled, before the next one starts. A status other
    // than Exported or Failed adds to neither total, so the two can sum to less than the number
    // chosen.
    for (int i = 0; i < chosen.size(); ++i) {
        const PackageExporter::Outcome out = exporter->exportTemplate(chosen.at(i));
        for (const QString& message : out.messages)
            inform(message);
        if (out.status == PackageExporter::Status::Exported)
            ++exported;
        else if (out.status == PackageExporter::Status::Failed)
            ++failed;
        // Repaints the counter without letting user input in, so the dialog cannot be closed in
        // the middle of the loop.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        lbProgress->setText(QString::number(i + 1) + u"/"_s + count);
    }
    QString notInPlace;
    // finish() runs even if every template failed. When it names a file it could not put in place,
    // the successes are turned into failures: 4 exported and 1 failed become 0 and 5.
    if (!exporter->finish(&notInPlace) && !notInPlace.isEmpty()) {
        // The package could not take its name: nothing was exported, and an existing file stays.
        failed += exported;
        exported = 0;
        inform(u"导出失败，文件无法写入："_s + notInPlace);
    }
    inform(PackageFiles::exportReport(exported, failed));
    lbProgress->hide();
}

// Uses the same picture size as the package pictures. The viewer is shown only if the picture
// could be loaded, so a failed load leaves no empty window.
void TfrmBillImportExport::showLocalPicture(const QString& fullName)
{
    TfrmImageShow* viewer = TfrmImageShow::create();
    viewer->resize(kPictureArea);
    viewer->Image1->setFixedSize(kPictureArea);
    if (viewer->loadPictureByFullName(fullName))
        viewer->show();
}
