// The package form as a user drives it: a package chosen, templates moved into the chosen list and imported;
// the export page behind its gesture; the commands that open the form.
#include "TemplateFormFixture.h"

#include "app/MainMDI.h"
#include "core/IniFile.h"
#include "core/MainCommands.h"
#include "core/TemplatePackage.h"
#include "support/CraftedFiles.h"
#include "support/ModalDriver.h"
#include "support/ResourceWatch.h"
#include "templates/BillImportExport.h"
#include "templates/CheckTypeMng.h"
#include "templates/ImageShow.h"
#include "waybills/CheckKDD.h"

#include <QCheckBox>
#include <QCryptographicHash>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabWidget>

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

QByteArray md5(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Md5);
}

// Keeps the row order, so comparing the result with a list checks the order as well as the
// contents.
QStringList texts(const QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// Tests make a package, then hand withForm() a body that runs while the form is in front. File
// choices are queued in prompts->files before the browse button is clicked, and the messages shown
// are read back from prompts.
class BillImportExportTest : public TemplateFormTest {
protected:
    QString package() const { return runPath + u"模板.bpk"_s; }
    // A package of every template, made by the export.
    void makePackage(const QStringList& names = {})
    {
        // An empty name list stands for every template in the repository. The package always goes
        // to the path that package() returns, so a test needs no path of its own.
        PackageExporter exporter(runPath + u"Data/Template.a01"_s, package(), u"9.28"_s);
        for (const QString& n : names.isEmpty() ? TemplateRepository().allFullNames() : names)
            ASSERT_EQ(exporter.exportTemplate(n).status, PackageExporter::Status::Exported);
    }
    void withForm(TfrmBillImportExport::Pages pages, const std::function<void(TfrmBillImportExport*)>& body)
    {
        // The body is removed from the handlers when the form is shown, so shownAll() below fails
        // if open() never brought up a form of that name.
        whenShown<TfrmBillImportExport>(u"frmBillImportExport"_s, body);
        TfrmBillImportExport::open(pages);
        EXPECT_TRUE(shownAll());
    }
    static void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }
    static void clickItem(QListWidget* list, int row, bool twice = false)
    {
        // visualItemRect() is in viewport coordinates, which is why the click goes to the viewport
        // and not to the list itself.
        const QRect r = list->visualItemRect(list->item(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
        if (twice)
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, r.center());
    }
    // With no messages the index is -1, for which value() returns an empty string instead of
    // failing.
    QString lastMessage() const { return prompts->texts().value(prompts->texts().size() - 1); }
    QString lastError() const
    {
        // Opens the ini anew on each call, so it reads what the form has written to disk up to
        // then.
        return IniFile(runPath + u"Config.ini"_s).readString(u"ERROR"_s, u"LASTERROR"_s);
    }
    // Opens the export panel as its gesture does.
    static void revealExport(TfrmBillImportExport* f)
    {
        // The notice lies on the export page, so that page must be in front before the clicks. The
        // panel appears on the 21st click, provided the form is maximised at that moment.
        f->PageControl1->setCurrentWidget(f->tsExport);
        f->setWindowState(Qt::WindowMaximized);
        for (int i = 0; i < 21; ++i)
            click(f->lbNotice);
    }
};

TEST_F(BillImportExportTest, APackageIsChosenListedAndImported)
{
    makePackage();
    // One template is new here, one replaced.
    exec("delete from CKTypeTable where CheckTypeID = 9");
    // The marker is set after the package was made, so the package still holds the old value and
    // finding 'x' gone at the end proves that the row was replaced.
    exec("update CKTypeTable set CheckBoxs = 'x' where CheckTypeID = 10");
    const QByteArray sum = md5(package());
    withForm(TfrmBillImportExport::Pages::Both, [&](TfrmBillImportExport* f) {
        EXPECT_TRUE(f->chkUpdateOld->isChecked());
        EXPECT_FALSE(f->chkUpdateOld->isEnabled());
        EXPECT_FALSE(f->btImport->isEnabled());
        prompts->files << package();
        click(f->btImpBrowse);
        EXPECT_EQ(f->edtImpFile->text(), package());
        // The first template is chosen at once.
        ASSERT_EQ(f->lstImpSel->count(), 1);
        EXPECT_EQ(f->lstImpSel->item(0)->text(), u"承兑汇票（银行承兑汇票）"_s);
        // Ten templates are in the package; one has already moved to the chosen list, which leaves
        // nine here, with row 8 the last.
        EXPECT_EQ(f->lstImpFrom->count(), 9);
        EXPECT_TRUE(f->btImport->isEnabled());
        // "->" takes the selected one.
        clickItem(f->lstImpFrom, 8);
        click(f->btImpAdd);
        EXPECT_EQ(f->lstImpSel->item(1)->text(), u"快递单（通用）"_s);
        click(f->btImpAddAll);
        EXPECT_EQ(f->lstImpSel->count(), 10);
        EXPECT_EQ(f->lstImpFrom->count(), 0);
        click(f->btImport);
        EXPECT_EQ(lastMessage(), u"导入结束，成功导入单据10个!"_s);
        EXPECT_TRUE(f->lbProgress->isHidden());
    });
    // An equal hash shows that importing leaves the package file byte for byte as it was.
    EXPECT_EQ(md5(package()), sum);
    // Nine rows were left after the delete; nine are replaced in place and one is added, which
    // makes ten again.
    EXPECT_EQ(count("select count(*) from CKTypeTable"), 10);
    // The number 9 that the delete freed is not used again: 10 is the highest id left, so the
    // template gets 11, seen here in its picture name.
    EXPECT_EQ(value("select ImgFile from CKTypeTable where TypeName = '定制单（通用）'").toString(), u"def11.jpg"_s)
        << "new here: the next id";
    EXPECT_NE(value("select CheckBoxs from CKTypeTable where CheckTypeID = 10").toString(), u"x"_s);
}

TEST_F(BillImportExportTest, ALockThatOutlastsTheWaitEndsTheImportAtTheFirstTemplate)
{
    makePackage();
    const int before = count("select count(*) from ckControl");
    const int limit = Db::busyLimit();
    // The limit is shared by the whole process, so the old value is kept and put back below; the
    // short one keeps the test from waiting long on a lock that will not go away.
    Db::setBusyLimit(300);
    // Another program holds the write lock all through the import.
    sqlite3* other = nullptr;
    sqlite3_open(QFile::encodeName(AppCore::instance().database().databaseName()).constData(), &other);
    // "begin immediate" takes the write lock without writing anything. Reading stays possible, so
    // the form can still list the templates while its first write is blocked.
    ASSERT_EQ(sqlite3_exec(other, "begin immediate", nullptr, nullptr, nullptr), SQLITE_OK);
    withForm(TfrmBillImportExport::Pages::Both, [&](TfrmBillImportExport* f) {
        prompts->files << package();
        click(f->btImpBrowse);
        click(f->btImpAddAll);
        prompts->records.clear();
        click(f->btImport);
        // One result: the count, then the template the lock stopped.
        EXPECT_EQ(prompts->texts(),
                  QStringList{u"导入结束，失败10个!\n导入失败，单据：承兑汇票（银行承兑汇票）：数据库正被另一程序使用"_s});
    });
    sqlite3_exec(other, "rollback", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    Db::setBusyLimit(limit);
    // Both counts match those from before, so the stopped import left neither a template nor any
    // of its print items behind.
    EXPECT_EQ(count("select count(*) from CKTypeTable"), 10);
    EXPECT_EQ(count("select count(*) from ckControl"), before);
}

TEST_F(BillImportExportTest, FilesTheImportPageRefuses)
{
    QFile jet(runPath + u"old.bpk"_s);
    ASSERT_TRUE(jet.open(QIODevice::WriteOnly));
    // A Jet database carries its format name from byte 4. The name is 15 characters and replaces
    // 15 bytes, so the header stays 64 bytes long; the form must know the file by this, as its
    // extension is the accepted one.
    QByteArray head(64, '\0');
    head.replace(4, 15, "Standard Jet DB");
    jet.write(head);
    jet.close();
    QFile text(runPath + u"text.bpk"_s);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a package");
    text.close();
    withForm(TfrmBillImportExport::Pages::Both, [&](TfrmBillImportExport* f) {
        struct Case {
            QString path, message;
            bool lastErrorWritten;
        };
        // A package that cannot be read is named with the reason.
        const QList<Case> cases = {
            {runPath + u"old.bpk"_s, u"该票据包为旧版本格式，不能导入！"_s, false},
            {runPath + u"text.bpk"_s, u":),数据包访问异常！\n不是有效的票据包:"_s + runPath + u"text.bpk"_s, true},
            {runPath + u"a.txt"_s, u"请选择标准的棠鹭票据包，例如：中国银行进账单.bpk"_s, false},
        };
        for (const Case& c : cases) {
            prompts->files << c.path;
            click(f->btImpBrowse);
            EXPECT_EQ(lastMessage(), c.message) << c.path.toStdString();
            EXPECT_EQ(f->lstImpFrom->count(), 0);
            if (c.lastErrorWritten)
                EXPECT_TRUE(lastError().contains(u"text.bpk"_s)) << lastError().toStdString();
        }
        EXPECT_TRUE(f->edtImpFile->text().isEmpty());
        // Cancel: the message, and every list button off.
        makePackage({u"支票（转账支票）"_s});
        prompts->files << package();
        click(f->btImpBrowse);
        ASSERT_TRUE(f->btImport->isEnabled());
        // The queue of file answers is empty by now, which the form sees as a cancelled file
        // dialog. A package was loaded just before, so this also shows that cancelling takes the
        // earlier choice out of use.
        click(f->btImpBrowse);
        EXPECT_EQ(lastMessage(), u"请选择标准的棠鹭票据包，例如：中国银行进账单.bpk"_s);
        for (QPushButton* b : {f->btImport, f->btImpAdd, f->btImpAddAll, f->btImpClear})
            EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    });
}

// "浏览.." on a package whose template table is a view over an endless query ends at once in the message.
TEST_F(BillImportExportTest, APackageWithAnEndlessViewIsRefusedAtOnce)
{
    makePackage({u"支票（转账支票）"_s});
    {
        // The inner block makes the query and the connection handle go out of scope before
        // Db::close(), since Qt wants no handle in use when a connection is removed.
        QSqlDatabase db = Db::open(u"edit"_s, package());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(u"drop table _CKTypeTable"_s));
        // The recursion has no end condition, so reading the view to its last row would never
        // finish. The form has to check that the name is a real table before it selects from it.
        ASSERT_TRUE(q.exec(u"create view _CKTypeTable as with recursive c(x) as (select 1 union all select x + 1 "
                           "from c) select x as CheckTypeID, 'T' || x as TypeName from c"_s));
    }
    Db::close(u"edit"_s);
    withForm(TfrmBillImportExport::Pages::Both, [&](TfrmBillImportExport* f) {
        ResourceWatch watch;
        prompts->files << package();
        click(f->btImpBrowse);
        watch.stop();
        EXPECT_TRUE(lastMessage().startsWith(u":),数据包访问异常！\n票据包中的_cktypetable不是数据表"_s))
            << lastMessage().toStdString();
        EXPECT_TRUE(lastMessage().endsWith(package()));
        EXPECT_EQ(f->lstImpFrom->count(), 0);
        EXPECT_FALSE(f->btImport->isEnabled());
        EXPECT_TRUE(lastError().contains(u"_cktypetable"_s)) << lastError().toStdString();
        // The two limits catch a reader that starts on the rows before giving up: they would pile
        // up in memory or spill into temporary files.
        EXPECT_LT(watch.memoryGrowth(), ResourceWatch::allowance(200 * ResourceWatch::kMiB));
        EXPECT_LT(watch.tempFileBytes(), 32 * ResourceWatch::kMiB);
        // The form still serves: a sound package lists.
        makePackage({u"支票（转账支票）"_s});
        prompts->files << package();
        click(f->btImpBrowse);
        EXPECT_EQ(f->lstImpSel->count(), 1);
    });
}

// A thousand templates that are each refused (no name, a name too long, a position past the page) give one
// result that lists the first of them and counts the rest; each is in the import log.
TEST_F(BillImportExportTest, AThousandRefusedTemplatesGiveOneResult)
{
    makePackage({u"支票（转账支票）"_s});
    {
        QSqlDatabase db = Db::open(u"edit"_s, package());
        QSqlQuery q(db);
        // i runs from 1 to 999 and adds 333 rows of each kind to the one exported: no name for
        // multiples of 3, a name of 304 characters (300 digits and 4 others) for remainder 1, and
        // an acceptable name for remainder 2.
        ASSERT_TRUE(q.exec(u"insert into _CKTypeTable (CheckTypeID, TypeName, TypeFirstName, TypeDescribe, Img_Bytes) "
                           "with recursive n(i) as (select 1 union all select i + 1 from n where i < 999) "
                           "select 100 + i, case i % 3 when 0 then '' when 1 then '支票（' || printf('%0300d', i) "
                           "|| '）' else '支票（第' || i || '）' end, '支票', 'x', Img_Bytes from n, "
                           "(select Img_Bytes from _CKTypeTable limit 1)"_s))
            << q.lastError().text().toStdString();
        // Gives every template, the exported one too, an item far below the page, so the rows with
        // a good name are refused as well and none of the thousand can get in.
        ASSERT_TRUE(q.exec(u"insert into _ckControl (CheckTypeID, CtlName, CtlY) select CheckTypeID, 'ZDJE', "
                           "2147483647 from _CKTypeTable"_s));
    }
    Db::close(u"edit"_s);
    const int before = count("select count(*) from CKTypeTable");
    withForm(TfrmBillImportExport::Pages::Both, [&](TfrmBillImportExport* f) {
        prompts->files << package();
        click(f->btImpBrowse);
        click(f->btImpAddAll);
        ASSERT_EQ(f->lstImpSel->count(), 1000);
        prompts->records.clear();
        click(f->btImport);
        ASSERT_EQ(prompts->texts().size(), 1) << "one box";
        const QStringList lines = prompts->texts().first().split(u'\n');
        EXPECT_EQ(lines.first(), u"导入结束，失败1000个!"_s);
        // One line for the totals, the listed refusals, and one for the rest. The 985 left over
        // from 1000 mean that 15 are listed, 17 lines in all.
        EXPECT_EQ(lines.size(), 1 + PackageImportRun::kListed + 1);
        EXPECT_TRUE(lines.last().startsWith(u"……另有 985 处未能导入，见导入日志："_s)) << lines.last().toStdString();
        // The exported template is row 1, so i = 1 is row 2 with the long name and i = 3 is row 4
        // with none. Both fall within the listed part.
        EXPECT_TRUE(prompts->texts().first().contains(u"票据包中第4个单据没有名称"_s));
        EXPECT_TRUE(prompts->texts().first().contains(u"票据包中第2个单据的名称超过255个字符"_s));
        EXPECT_TRUE(prompts->texts().first().contains(u"打印项目ZDJE的CtlY的值2147483647超出范围-50000～50000"_s));
    });
    EXPECT_EQ(count("select count(*) from CKTypeTable"), before);
    // Log entries are numbered, so an entry N1000 shows that the log goes on to the last refusal
    // where the message box stops early.
    const QString log = IniFile(runPath + u"ImportLog.txt"_s).readString(u"ERR"_s, u"N1000"_s);
    EXPECT_FALSE(log.isEmpty());
}

TEST_F(BillImportExportTest, ClearingTheChoiceListsThePackageAgain)
{
    makePackage({u"支票（转账支票）"_s, u"支票（现金支票）"_s});
    withForm(TfrmBillImportExport::Pages::ImportOnly, [&](TfrmBillImportExport* f) {
        EXPECT_FALSE(f->PageControl1->isTabVisible(f->PageControl1->indexOf(f->tsExport)));
        prompts->files << package();
        click(f->btImpBrowse);
        // Browsing had already moved the first template to the chosen list. Clearing must put it
        // back in its place at the top, not at the end, which the ordered comparison below checks.
        click(f->btImpClear);
        EXPECT_EQ(f->lstImpSel->count(), 0);
        EXPECT_EQ(texts(f->lstImpFrom), (QStringList{u"支票（转账支票）"_s, u"支票（现金支票）"_s}));
        EXPECT_FALSE(f->btImport->isEnabled());
        click(f->btImport);
        // A disabled button takes no click; the handler itself asks for a choice.
        f->btImportClick();
        EXPECT_EQ(lastMessage(), u"请选择要导入的票据！"_s);
    });
}

TEST_F(BillImportExportTest, DoubleClickingAPackageTemplateShowsItsPicture)
{
    makePackage({u"支票（转账支票）"_s});
    withForm(TfrmBillImportExport::Pages::Both, [&](TfrmBillImportExport* f) {
        prompts->files << package();
        click(f->btImpBrowse);
        clickItem(f->lstImpSel, 0, true);
        TfrmImageShow* viewer = TfrmImageShow::instance();
        ASSERT_TRUE(viewer);
        EXPECT_TRUE(viewer->isVisible());
        EXPECT_EQ(viewer->windowTitle(), u"棠鹭图示"_s);
        // The picture area keeps this size whatever the picture measures; the test with the large
        // picture relies on it for its expected size.
        EXPECT_EQ(viewer->Image1->size(), QSize(750, 400));
        EXPECT_FALSE(viewer->Image1->pixmap().isNull());
        viewer->close();
    });
}

// A package's picture of 8,000 x 8,000 pixels is read at the viewer's size, never whole.
TEST_F(BillImportExportTest, ALargePackagePictureIsReadAtTheViewersSize)
{
    {
        // The picture is swapped before the export so that the package carries the large one. The
        // block closes the file, and so writes out its last bytes, before makePackage() reads it.
        const QString file = value(u"select ImgFile from CKTypeTable where CheckTypeID = 3"_s).toString();
        QFile f(path(u"Image/"_s + file));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(CraftedFiles::jpeg(8000, 8000, 3, 20));
    }
    makePackage({u"支票（转账支票）"_s});
    withForm(TfrmBillImportExport::Pages::Both, [&](TfrmBillImportExport* f) {
        prompts->files << package();
        click(f->btImpBrowse);
        ResourceWatch watch;
        clickItem(f->lstImpSel, 0, true);
        watch.stop();
        TfrmImageShow* viewer = TfrmImageShow::instance();
        ASSERT_TRUE(viewer);
        EXPECT_TRUE(viewer->isVisible());
        // Fitting 8000 x 8000 into 750 x 400 with its proportions kept is limited by the height: a
        // scale of 0.05 gives 400 x 400.
        EXPECT_EQ(viewer->Image1->pixmap().size(), QSize(400, 400));
        // Decoded whole at 4 bytes a pixel the picture would take 256,000,000 bytes, about 244
        // MiB, so the limit tells a scaled read from a full one.
        EXPECT_LT(watch.memoryGrowth(), ResourceWatch::allowance(100 * ResourceWatch::kMiB));
        EXPECT_EQ(prompts->texts().size(), 0) << prompts->texts().join(u'|').toStdString();
        viewer->close();
    });
}

TEST_F(BillImportExportTest, TheExportPanelShowsOnTheTwentyFirstClickOfAMaximisedForm)
{
    withForm(TfrmBillImportExport::Pages::Both, [&](TfrmBillImportExport* f) {
        f->PageControl1->setCurrentWidget(f->tsExport);
        EXPECT_EQ(f->lbNotice->text(), u"\n\n\n\n\n正在建设中.."_s);
        EXPECT_EQ(f->listExpExists->count(), 10);
        // Clicks on a form that is not maximised are counted but reveal nothing, even past 21. The
        // next click after maximising is then enough, as the count is already reached.
        for (int i = 0; i < 25; ++i)
            click(f->lbNotice);
        EXPECT_TRUE(f->pnlExport->isHidden()) << "not maximised";
        f->setWindowState(Qt::WindowMaximized);
        click(f->lbNotice);
        EXPECT_FALSE(f->pnlExport->isHidden()) << "the 26th click, maximised";
    });
    // Destroys the closed form, so that the next open() builds a new one whose counter starts at
    // zero.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    withForm(TfrmBillImportExport::Pages::Both, [&](TfrmBillImportExport* f) {
        f->PageControl1->setCurrentWidget(f->tsExport);
        f->setWindowState(Qt::WindowMaximized);
        // One click short of the threshold; the single click after the check is the 21st.
        for (int i = 0; i < 20; ++i)
            click(f->lbNotice);
        EXPECT_TRUE(f->pnlExport->isHidden()) << "the counter starts again with the form";
        click(f->lbNotice);
        EXPECT_FALSE(f->pnlExport->isHidden());
    });
}

TEST_F(BillImportExportTest, ChosenTemplatesAreExportedIntoTheNamedPackage)
{
    const QString target = runPath + u"出.bpk"_s;
    withForm(TfrmBillImportExport::Pages::ExportOnly, [&](TfrmBillImportExport* f) {
        EXPECT_FALSE(f->PageControl1->isTabVisible(f->PageControl1->indexOf(f->tsImport)));
        revealExport(f);
        click(f->btExport);
        // The click above does nothing while the button is disabled, so the handler is called
        // directly to reach its own check for an empty choice.
        f->btExportClick();
        EXPECT_EQ(lastMessage(), u"还没有选择要导出的票据格式！"_s);
        for (int i = 0; i < 3; ++i)
            click(f->btExpAdd);
        prompts->files << runPath + u"wrong.txt"_s;
        click(f->btExpBrowse);
        QString proposal;
        // Keeps the text of the last "save" prompt, which is the file name the form proposed. It
        // names the number of chosen templates, three after the three clicks.
        for (const PromptRecord& r : prompts->records)
            if (r.kind == u"save"_s)
                proposal = r.text;
        EXPECT_TRUE(proposal.endsWith(u"等3个模板.bpk"_s)) << proposal.toStdString();
        EXPECT_EQ(lastMessage(), u"请选择或输入标准的票据包，例如：顺风快递07.bpk、天地达.bpk"_s);
        EXPECT_TRUE(f->edtExpFile->text().isEmpty());
        // Adds the remaining seven to the three already chosen, which gives the ten exported
        // below.
        click(f->btExpAddAll);
        prompts->files << target;
        click(f->btExpBrowse);
        EXPECT_EQ(f->edtExpFile->text(), target);
        ASSERT_TRUE(f->btExport->isEnabled());
        click(f->btExport);
        EXPECT_EQ(lastMessage(), u"导出完成,成功导出10个单据！"_s);
    });
    // Counts the rows with the sqlite3 command-line program, which must be installed, so the check
    // does not rest on the application's own database code.
    QProcess sqlite;
    sqlite.start(u"sqlite3"_s, {u"-readonly"_s, target, u"select count(*) from _CKTypeTable"_s});
    ASSERT_TRUE(sqlite.waitForFinished(120000));
    EXPECT_EQ(QString::fromUtf8(sqlite.readAllStandardOutput()).trimmed(), u"10"_s);
}

TEST_F(BillImportExportTest, TheDownloadLinkOpensTheVendorsPageAndClosesTheForm)
{
    // The address is written through a separate IniFile. It has to be flushed to disk and the
    // application's own settings object released before the form opens, or the form could still
    // work with the earlier settings.
    IniFile ini(runPath + u"Config.ini"_s);
    ini.writeString(u"Config"_s, u"SiteAddress"_s, u"http://www.example.test"_s);
    ini.flush();
    AppCore::instance().releaseUserIni();
    withForm(TfrmBillImportExport::Pages::Both, [&](TfrmBillImportExport* f) {
        EXPECT_TRUE(f->lbDownload->isVisible());
        // Sends the label's signal directly, which avoids finding the link's pixels within the
        // text. The "#" plays no part in the address that is opened.
        emit f->lbDownload->linkActivated(u"#"_s);
        EXPECT_FALSE(f->isVisible());
    });
    ASSERT_EQ(launcher->urls.size(), 1);
    EXPECT_EQ(launcher->urls.first().toString(), u"http://www.example.test/f_xzzx.asp?type=kddPackage"_s);
}

TEST_F(BillImportExportTest, WithoutASiteTheDownloadLinkIsHidden)
{
    withForm(TfrmBillImportExport::Pages::Both, [&](TfrmBillImportExport* f) {
        // isVisible() is also false for a child of a hidden form, so the form is checked first to
        // give the label's result a meaning.
        EXPECT_TRUE(f->isVisible());
        EXPECT_FALSE(f->lbDownload->isVisible());
    });
}

// The commands that open the form, through the real dialog service.
class PackageCommandTest : public RunFolderTest {
protected:
    void SetUp() override
    {
        RunFolderTest::SetUp();
        // The factory must be replaced before the main window is constructed, so that the window
        // gets a plain widget in place of a browser.
        Tfm_Main::browserFactory() = [](QWidget* parent) { return new QWidget(parent); };
        main = std::make_unique<Tfm_Main>();
    }
    void TearDown() override
    {
        // The main window goes first, while the run folder and what the base class set up still
        // exist.
        main.reset();
        RunFolderTest::TearDown();
    }
    std::unique_ptr<Tfm_Main> main;
};

TEST_F(PackageCommandTest, EachCommandRunsTheFormInItsOwnModalLoop)
{
    ModalDriver::useRealDialogs();
    for (const char* command : {"nImpExp", "ToolButton15"}) {
        ModalDriver driver;
        bool bothPages = false;
        driver.on<TfrmBillImportExport>([&](TfrmBillImportExport* f) {
            bothPages = f->PageControl1->isTabVisible(0) && f->PageControl1->isTabVisible(1);
            f->close();
        });
        // The driver has to be started before the command runs, because run() does not return
        // until the modal form has been closed.
        driver.start();
        MainCommands::run(QString::fromLatin1(command));
        EXPECT_TRUE(driver.done()) << command;
        EXPECT_TRUE(bothPages) << command;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(TfrmBillImportExport::instance()) << "frees itself on close";
    }
    // Template management opens it on the import page only.
    ModalDriver driver;
    bool importOnly = false;
    // The steps follow the nesting: the click opens the package form inside the management form's
    // own loop, and only after it closes does the second management step run and end the outer
    // loop.
    driver.on<TfrmCheckTypeMng>([](TfrmCheckTypeMng* m) { QTest::mouseClick(m->btImportTMP, Qt::LeftButton); })
        .on<TfrmBillImportExport>([&](TfrmBillImportExport* f) {
            importOnly = f->PageControl1->isTabVisible(0) && !f->PageControl1->isTabVisible(1);
            f->close();
        })
        .on<TfrmCheckTypeMng>([](TfrmCheckTypeMng* m) { m->close(); });
    driver.start();
    MainCommands::run(u"nTempManage"_s);
    EXPECT_TRUE(driver.done());
    EXPECT_TRUE(importOnly);
}

TEST_F(PackageCommandTest, TheOpenWaybillFormListsTheImportedTemplate)
{
    {
        PackageExporter exporter(runPath + u"Data/Template.a01"_s, runPath + u"k.bpk"_s, u"9.28"_s);
        ASSERT_EQ(exporter.exportTemplate(u"快递单（通用）"_s).status, PackageExporter::Status::Exported);
    }
    // The package carries it under a new name.
    {
        QSqlDatabase db = Db::open(u"edit"_s, runPath + u"k.bpk"_s);
        QSqlQuery q(db);
        // The new name matches no template here, so the import adds a row instead of replacing the
        // one that was exported.
        ASSERT_TRUE(Db::exec(q, u"update _CKTypeTable set TypeName = '快递单（顺丰）', TypeDescribe = '顺丰'"_s));
    }
    Db::close(u"edit"_s);
    main->runCommand(u"m_new_kdd"_s);
    QApplication::processEvents();
    ASSERT_TRUE(fmCheckKDD);
    // Remembered before the import, to check that refreshing the open form's list does not switch
    // the template the user is working on.
    const int shown = fmCheckKDD->FCheckTypeID;
    // This fixture has no table of handlers, so the hook itself picks out the package form and
    // rejects other dialogs. Import can follow browse directly because the package's first
    // template is chosen at once.
    prompts->onModal = [&](QDialog* d) {
        auto* f = qobject_cast<TfrmBillImportExport*>(d);
        if (!f)
            return int(QDialog::Rejected);
        f->show();
        prompts->files << runPath + u"k.bpk"_s;
        QTest::mouseClick(f->btImpBrowse, Qt::LeftButton);
        QTest::mouseClick(f->btImport, Qt::LeftButton);
        f->close();
        return int(QDialog::Accepted);
    };
    MainCommands::run(u"nImpExp"_s);
    EXPECT_TRUE(prompts->saw(u"导入结束，成功导入单据1个!"_s));
    ASSERT_TRUE(fmCheckKDD);
    // findText() returns -1 for a missing entry, so 0 or more means that the open form picked up
    // the new name without being reopened.
    EXPECT_GE(fmCheckKDD->cbFirstTypeName->findText(u"顺丰"_s), 0);
    EXPECT_EQ(fmCheckKDD->FCheckTypeID, shown);
    fmCheckKDD->close();
}

} // namespace
