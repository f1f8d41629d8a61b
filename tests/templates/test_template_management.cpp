/*
 * Drives the template management form and the picture viewer with real clicks and keys, then
 * checks what the user was told and what was left in the database and the Image folder. A test
 * first shapes the rows with SQL and queues the replies that prompts will need, then opens the
 * form through a helper that runs the test body while the form is on screen. Inside the body, rows
 * are picked by template id, so a test must first be on a tab that lists them. Prompt texts, table
 * counts and files are mostly checked after the form has closed. Expected numbers and names rest
 * on the templates the fixture supplies.
 */
#include "TemplateFormFixture.h"

#include "support/CraftedFiles.h"
#include "support/ModalDriver.h"
#include "support/ResourceWatch.h"

#include "core/TemplateRepository.h"
#include "templates/CheckTypeMng.h"
#include "templates/ImageShow.h"
#include "widgets/DbGrid.h"

#include <QComboBox>
#include <QFile>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>

using namespace Qt::StringLiterals;

namespace {

class TemplateManagementTest : public TemplateFormTest {
protected:
    // Opens management on a template (its kind preselected) and runs the body while it is shown.
    void withManagement(int id, const std::function<void(TfrmCheckTypeMng*)>& body)
    {
        // The body has to be registered before the form opens, because it runs while the form is
        // up. The check after opening matters: a body that never ran would otherwise leave its
        // expectations untested and the test green.
        whenShown<TfrmCheckTypeMng>(u"frmCheckTypeMng"_s, body);
        TfrmCheckTypeMng::open(id);
        EXPECT_TRUE(shownAll());
    }
    // Selects the listed rows of these ids, as Ctrl+clicks would.
    static void select(TfrmCheckTypeMng* f, const QList<int>& ids)
    {
        // The selection flags used below only add rows, so whatever was selected before must be
        // dropped first.
        f->DBGrid1->clearSelection();
        const QList<int> listed = f->listedIds();
        for (int id : ids) {
            const int row = int(listed.indexOf(id));
            // A fatal assertion leaves only this helper, not the test: an id that is not listed
            // fails the test, but the caller goes on with the rows selected so far.
            ASSERT_GE(row, 0) << id;
            const QModelIndex at = f->DBGrid1->model()->index(row, 1);
            // Select without Clear keeps the earlier rows, and Rows widens the single cell to its
            // whole row. The last id given also becomes the current row.
            f->DBGrid1->selectionModel()->setCurrentIndex(at, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }
    // Adds an enabled, common, non-default template. The variant is stored twice: alone in
    // TypeDescribe, and joined with the kind in TypeName.
    void addTemplate(int id, const QString& kind, const QString& variant, const QString& picture = QString())
    {
        exec("insert into CKTypeTable (CheckTypeID, TypeFirstName, TypeName, TypeDescribe, IsDefault, IsCommon, "
             "Visiable, ImgFile) values (?, ?, ?, ?, '0', '是', '启用', ?)",
             {id, kind, TemplateNames::fullName(kind, variant), variant, picture});
    }
};

TEST_F(TemplateManagementTest, MakingADefaultLeavesOneOfTheKindEnabledAndCommon)
{
    // Template 4 starts as neither common nor enabled, so making it the default has to change all
    // three columns checked at the end.
    exec("update CKTypeTable set IsCommon = '否', Visiable = '停用隐藏' where CheckTypeID = 4");
    withManagement(4, [&](TfrmCheckTypeMng* f) {
        EXPECT_EQ(f->cbCheckTypeFirstName->currentText(), u"支票"_s);
        EXPECT_EQ(f->btSetToDefault->text(), u"设置为【默认】支票"_s);
        f->TabControl1->setCurrentIndex(3);
        select(f, {4});
        QTest::mouseClick(f->btSetToDefault, Qt::LeftButton);
        // The click itself moves the form from the hidden tab to the default tab; the test does
        // not switch back.
        EXPECT_EQ(f->TabControl1->currentIndex(), 2);
        EXPECT_EQ(f->listedIds(), QList<int>{4});
        EXPECT_FALSE(f->btSetToDefault->isEnabled()) << "nothing to change on the default tab";
    });
    EXPECT_TRUE(prompts->saw(u"默认【支票票据】模板设置成功！"_s));
    // Template 3, of the same kind, held the default mark before, so a count of one also proves
    // that its mark was taken away.
    EXPECT_EQ(count("select count(*) from CKTypeTable where TypeFirstName = '支票' and IsDefault = '默认'"), 1);
    EXPECT_EQ(value("select IsDefault || Visiable || IsCommon from CKTypeTable where CheckTypeID = 4").toString(),
              u"默认启用是"_s);
}

TEST_F(TemplateManagementTest, OrdinaryRefusesTheDefaultRowAndMovesTheOthers)
{
    withManagement(3, [&](TfrmCheckTypeMng* f) {
        f->TabControl1->setCurrentIndex(1);
        EXPECT_TRUE(f->btNoCommon->isEnabled());
        // The selection mixes the default template 3 with the ordinary 4: refusing one row must
        // not stop the other from being moved.
        select(f, {3, 4});
        QTest::mouseClick(f->btNoCommon, Qt::LeftButton);
        EXPECT_EQ(f->listedIds(), QList<int>{3});
    });
    EXPECT_EQ(prompts->texts().count(u"默认模板不能从常用模板移出！"_s), 1);
    EXPECT_TRUE(prompts->saw(u"共从常用模板移出 1 个模板为普通模板！"_s));
    EXPECT_EQ(value("select IsCommon from CKTypeTable where CheckTypeID = 4").toString(), u"否"_s);
    EXPECT_EQ(value("select IsCommon from CKTypeTable where CheckTypeID = 3").toString(), u"是"_s);
}

TEST_F(TemplateManagementTest, CommonMessageCarriesTwoLineBreaksAndEnablesHiddenRows)
{
    // Templates 2 and 4 are of different kinds. Opening with id 0 sets no kind filter, which lets
    // both be selected on one tab.
    exec("update CKTypeTable set IsCommon = '否', Visiable = '停用隐藏' where CheckTypeID in (2, 4)");
    withManagement(0, [&](TfrmCheckTypeMng* f) {
        f->TabControl1->setCurrentIndex(3);
        select(f, {2, 4});
        QTest::mouseClick(f->btSet2Common, Qt::LeftButton);
    });
    // Each break is a line feed followed by a carriage return, in that order, so the text must not
    // be normalised to the usual CR LF.
    EXPECT_TRUE(prompts->saw(u"共添加 2 个模板为常用模板！\n\r\n\r新设置常用快递后，请重开快递单填开界面生效~"_s));
    EXPECT_EQ(count("select count(*) from CKTypeTable where CheckTypeID in (2, 4) and IsCommon = '是' and "
                    "Visiable = '启用'"),
              2);
}

TEST_F(TemplateManagementTest, DeletingTheDefaultPictureKeepsItWhileAnEmptyImgFileShowsIt)
{
    exec("update CKTypeTable set ImgFile = '' where CheckTypeID = 7");
    // Replies are queued before the form opens because the delete click does not return until its
    // prompts have been answered.
    prompts->buttons << QMessageBox::Yes << QMessageBox::Yes;
    withManagement(6, [&](TfrmCheckTypeMng* f) {
        select(f, {6});
        QTest::mouseClick(f->btDelete, Qt::LeftButton);
        EXPECT_FALSE(f->listedIds().contains(6));
    });
    EXPECT_TRUE(prompts->saw(u"确认删除票据模板【电汇单（通用）】吗？"_s));
    EXPECT_TRUE(prompts->saw(u"共删除 1 个模板！"_s));
    EXPECT_EQ(count("select count(*) from CKTypeTable where CheckTypeID = 6"), 0);
    EXPECT_TRUE(QFile::exists(path(u"Image/dhd_default.jpg"_s)));
}

TEST_F(TemplateManagementTest, DecliningTheDeleteStillReportsNone)
{
    prompts->buttons << QMessageBox::No;
    withManagement(5, [&](TfrmCheckTypeMng* f) {
        select(f, {5});
        QTest::mouseClick(f->btDelete, Qt::LeftButton);
    });
    // Refusing the confirmation does not suppress the closing report; it comes with a count of
    // zero.
    EXPECT_TRUE(prompts->saw(u"共删除 0 个模板！"_s));
    EXPECT_EQ(count("select count(*) from CKTypeTable where CheckTypeID = 5"), 1);
}

TEST_F(TemplateManagementTest, CloneOfAKindWithoutCodeFailsAndLeavesNothing)
{
    exec("insert into NameDict (CheckTypeName, CtlName, CtlLabel, PrintItem, ShowOrd) values ('测试单', 'zdA', '甲', 1, 1)");
    // The template gets a picture file and one control row, so it is complete apart from its
    // kind's code and the clone has items it could have left behind.
    QFile::copy(path(u"Image/jzd5.jpg"_s), path(u"Image/cs20.jpg"_s));
    addTemplate(20, u"测试单"_s, u"甲"_s, u"cs20.jpg"_s);
    exec("insert into ckControl (CheckTypeID, CtlName, CtlX, CtlY) values (20, 'zdA', 10, 10)");
    // Both counts are taken after the setup rows are in, so equality afterwards shows that the
    // failed clone kept neither a template nor its items.
    const int templates = count("select count(*) from CKTypeTable");
    const int items = count("select count(*) from ckControl");
    answers << u"乙"_s;
    withManagement(20, [&](TfrmCheckTypeMng* f) {
        select(f, {20});
        f->nCloneTemplateClick();
    });
    EXPECT_TRUE(prompts->saw(u"修改失败，错误=没有找到模板的主类型编码:测试单"_s)) << prompts->texts().join('|').toStdString();
    EXPECT_EQ(count("select count(*) from CKTypeTable"), templates);
    EXPECT_EQ(count("select count(*) from ckControl"), items);
}

TEST_F(TemplateManagementTest, RenameAndCloneRefuseAnExistingNameInTheirOwnWords)
{
    // The answers are used in order: the first rename, the clone, the second rename. The last one
    // also shows the clean-up of typed brackets: 新（名） loses its own pair and is stored within the
    // kind's as 支票（新名）.
    answers << u"现金支票"_s << u"现金支票"_s << u"新（名）"_s;
    withManagement(3, [&](TfrmCheckTypeMng* f) {
        select(f, {3});
        f->N1Click();
        f->nCloneTemplateClick();
        f->N1Click();
    });
    // The rename and clone wordings differ only near the end, 或者改模版 against 或该模版, so the two
    // checks cannot stand in for each other.
    EXPECT_TRUE(prompts->saw(u"模板名字已经存在,请确认是否输入了重复的名字或者改模版正被隐藏。"_s));
    EXPECT_TRUE(prompts->saw(u"模板名字已经存在,请确认是否输入了重复的名字或该模版正被隐藏。"_s));
    EXPECT_TRUE(prompts->saw(u"重名名成功~"_s));
    EXPECT_EQ(value("select TypeName from CKTypeTable where CheckTypeID = 3").toString(), u"支票（新名）"_s);
}

TEST_F(TemplateManagementTest, ACloneNameTypedOverTheProposalReplacesIt)
{
    const QString proposed = value("select TypeDescribe from CKTypeTable where CheckTypeID = 3").toString();
    // With an empty proposal, replacing it and appending to it would both give X, and the test
    // could not tell them apart.
    ASSERT_FALSE(proposed.isEmpty());
    // The real name prompt, typed into as it opens: its proposal is selected, so the key replaces it.
    ModalDriver driver;
    QString shown;
    driver.on<TfrmInputValue>([&](TfrmInputValue* prompt) {
        // The prompt is made the active window so that focusWidget() can return the field that
        // really receives the typing.
        QApplication::setActiveWindow(prompt);
        shown = prompt->edtValue->currentText();
        QWidget* typed = QApplication::focusWidget();
        ASSERT_TRUE(typed && prompt->isAncestorOf(typed));
        QTest::keyClick(typed, Qt::Key_X, Qt::ShiftModifier);
        QTest::mouseClick(prompt->btOK, Qt::LeftButton);
    });
    // The handler already installed is kept and still serves every dialog other than the name
    // prompt, including the management form.
    const auto managementForm = prompts->onModal;
    prompts->onModal = [&](QDialog* d) {
        if (!qobject_cast<TfrmInputValue*>(d))
            return managementForm(d);
        // The driver is started just before exec() because exec() blocks; the typing happens
        // inside the prompt's own event loop.
        driver.start();
        return d->exec();
    };
    withManagement(3, [&](TfrmCheckTypeMng* f) {
        select(f, {3});
        f->nCloneTemplateClick();
    });
    EXPECT_TRUE(driver.done());
    EXPECT_EQ(shown, proposed);
    EXPECT_TRUE(prompts->saw(u"克隆模板成功，已新增一个同类模板~"_s)) << prompts->texts().join('|').toStdString();
    EXPECT_EQ(count("select count(*) from CKTypeTable where TypeDescribe = 'X'"), 1);
    // Rules out the other outcome, a name made of the proposal with X added at its end.
    EXPECT_EQ(count("select count(*) from CKTypeTable where TypeDescribe = ?", {proposed + u"X"_s}), 0);
}

// One search and its result. The ids must be in ascending order, since the listed ones are sorted
// before the comparison.
struct KeyCase {
    const char* key;
    QList<int> ids;
};

TEST_F(TemplateManagementTest, TheKeyIsALiteralTextInAnyLetterCase)
{
    addTemplate(21, u"快递单"_s, u"a_b"_s);
    addTemplate(22, u"快递单"_s, u"axb"_s);
    addTemplate(23, u"快递单"_s, u"ABC%"_s);
    // As SQL wildcards, _ and % would match far more than one row; here each finds only the name
    // that contains it. The key abc finds ABC%, and the bracket in （A shows that the full name is
    // searched, as in 快递单（a_b）.
    const KeyCase cases[] = {{"_", {21}}, {"abc", {23}}, {"%", {23}}, {"x", {22}}, {"（A", {21, 22, 23}}};
    withManagement(0, [&](TfrmCheckTypeMng* f) {
        bool enter = false;
        for (const KeyCase& c : cases) {
            f->edtKey->setText(QString::fromUtf8(c.key));
            // Enter in the key box searches as the button does (and presses no other button).
            if ((enter = !enter))
                QTest::keyClick(f->edtKey, Qt::Key_Return);
            else
                QTest::mouseClick(f->btSearch, Qt::LeftButton);
            QList<int> ids = f->listedIds();
            std::sort(ids.begin(), ids.end());
            EXPECT_EQ(ids, c.ids) << c.key;
            EXPECT_TRUE(f->edtKey->text().isEmpty());
        }
    });
    EXPECT_TRUE(prompts->texts().isEmpty()) << prompts->texts().join('|').toStdString();
}

TEST_F(TemplateManagementTest, TabsKindAndButtonsFollowTheFilter)
{
    exec("update CKTypeTable set Visiable = '停用隐藏' where CheckTypeID = 2");
    withManagement(1, [&](TfrmCheckTypeMng* f) {
        // Template 2 is of the same kind but hidden, so the opening tab leaves it out and the
        // title counts one.
        EXPECT_EQ(f->listedIds(), QList<int>{1});
        EXPECT_EQ(f->windowTitle(), u"承兑汇票模板管理(查询1个)"_s);
        f->TabControl1->setCurrentIndex(3);
        EXPECT_EQ(f->listedIds(), QList<int>{2});
        EXPECT_TRUE(f->btShow->isEnabled());
        EXPECT_FALSE(f->btHide->isEnabled());
        f->updateMenu();
        EXPECT_FALSE(f->nProperty->isEnabled());
        select(f, {2});
        QTest::mouseClick(f->btShow, Qt::LeftButton);
        // Once shown, the row no longer belongs to the hidden tab, and the list is refreshed
        // without a tab change.
        EXPECT_TRUE(f->listedIds().isEmpty());
        QTest::mouseClick(f->btALL, Qt::LeftButton);
        EXPECT_EQ(f->TabControl1->currentIndex(), 0);
        // The button for all drops the kind filter too: every template is listed, template 2 again
        // among them, and the caption below names no kind.
        EXPECT_EQ(f->listedRows(), 10);
        EXPECT_EQ(f->btSet2Common->text(), u"设置为【常用】模板"_s);
        // Without the package form the import is off.
        EXPECT_FALSE(f->btImportTMP->isEnabled());
        EXPECT_TRUE(f->lbShop->isHidden());
    });
}

TEST_F(TemplateManagementTest, ImportRunsThePackageHookThenRefreshes)
{
    TfrmCheckTypeMng::openPackages = [&](bool importPage) {
        EXPECT_TRUE(importPage);
        // The hook hides a template behind the form's back, so the row can vanish from the list
        // only if the form queries again after the hook returns.
        exec("update CKTypeTable set Visiable = '停用隐藏' where CheckTypeID = 10");
    };
    withManagement(0, [&](TfrmCheckTypeMng* f) {
        ASSERT_TRUE(f->btImportTMP->isEnabled());
        QTest::mouseClick(f->btImportTMP, Qt::LeftButton);
        EXPECT_FALSE(f->listedIds().contains(10));
    });
    // The hook is static and outlives this test, while its lambda refers to the test's own object,
    // so it must be cleared here.
    TfrmCheckTypeMng::openPackages = nullptr;
}

TEST_F(TemplateManagementTest, ThePictureViewerShowsTheTemplateOrSaysWhatIsMissing)
{
    int shown = 0;
    // The viewer's body is registered before management opens, because the double click inside
    // that form brings the viewer up. The counter proves that it ran exactly once.
    whenShown<TfrmImageShow>(u"frmImageShow"_s, [&](TfrmImageShow* v) {
        ++shown;
        EXPECT_EQ(v->windowTitle(), u"棠鹭软件-模板图片查看【支票（转账支票）】"_s);
        EXPECT_FALSE(v->Image1->pixmap().isNull());
    });
    withManagement(3, [&](TfrmCheckTypeMng* f) {
        select(f, {3});
        f->DBGrid1DblClick();
    });
    EXPECT_EQ(shown, 1);
    // Two separate failures follow for template 4: first a named file that is gone, reported by
    // its name, then a row that names no file.
    QFile::remove(path(u"Image/zp4.jpg"_s));
    TfrmImageShow* viewer = TfrmImageShow::create();
    EXPECT_FALSE(viewer->loadPictureByFullName(u"支票（现金支票）"_s));
    EXPECT_TRUE(prompts->saw(u"zp4.jpg"_s));
    exec("update CKTypeTable set ImgFile = '' where CheckTypeID = 4");
    EXPECT_FALSE(viewer->loadPictureByFullName(u"支票（现金支票）"_s));
    EXPECT_TRUE(prompts->saw(u"没有有效的图片文件~"_s));
    viewer->close();
}

// A template picture of 8,000 x 8,000 pixels in a small file opens in the viewer read at the viewer's size, and
// again at the larger size the user drags the viewer to, never at its own; the SVG declaring as much under a .jpg
// name likewise; a picture declaring more than it may is refused with the file and the template named.
TEST_F(TemplateManagementTest, TheViewerReadsAPictureAtTheSizeItShows)
{
    // The file name is taken from the row, so the crafted bytes overwrite the very picture
    // template 3 points to.
    const QString file = value(u"select ImgFile from CKTypeTable where CheckTypeID = 3"_s).toString();
    ASSERT_FALSE(file.isEmpty());
    const auto writePicture = [&](const QByteArray& bytes) {
        QFile f(path(u"Image/"_s + file));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(bytes), bytes.size());
    };
    for (const auto& [what, bytes] : {std::pair{"jpeg", CraftedFiles::jpeg(8000, 8000, 3, 20)},
                                      std::pair{"svg", CraftedFiles::svgDeclaring(8000, 8000)}}) {
        SCOPED_TRACE(what);
        // The viewer closed before frees itself: this one opens afresh.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        writePicture(bytes);
        int shown = 0;
        whenShown<TfrmImageShow>(u"frmImageShow"_s, [&](TfrmImageShow* v) {
            ++shown;
            const QSize small = v->Image1->pixmap().size();
            // The picture is square, so fitted to the label its side equals the label's shorter
            // side: a 600 by 400 label would give 400 by 400.
            EXPECT_EQ(small, QSize(1, 1) * std::min(v->Image1->width(), v->Image1->height()));
            v->resize(1400, 1000);
            // The resize is handled through events, so these must run before the new pixmap is
            // measured.
            QApplication::processEvents();
            const QSize large = v->Image1->pixmap().size();
            EXPECT_GT(large.width(), small.width()) << "read again at the larger size";
            EXPECT_EQ(large, QSize(1, 1) * std::min(v->Image1->width(), v->Image1->height()));
        });
        ResourceWatch watch;
        withManagement(3, [&](TfrmCheckTypeMng* f) {
            select(f, {3});
            f->DBGrid1DblClick();
        });
        watch.stop();
        EXPECT_EQ(shown, 1);
        // Decoded in full at four bytes a pixel, 8000 x 8000 would take 256,000,000 bytes, about
        // 244 MiB, well over the 100 MiB passed here.
        EXPECT_LT(watch.memoryGrowth(), ResourceWatch::allowance(100 * ResourceWatch::kMiB));
        EXPECT_TRUE(prompts->texts().isEmpty()) << prompts->texts().join(u'|').toStdString();
    }

    // This picture declares 25 million pixels, fewer than the 64 million accepted above, so pixel
    // count alone does not decide a refusal.
    writePicture(CraftedFiles::pngDeclaring(5000, 5000));
    // Earlier prompts are dropped so that the single message expected below can only come from
    // this load.
    prompts->records.clear();
    TfrmImageShow* viewer = TfrmImageShow::create();
    EXPECT_FALSE(viewer->loadPictureByFullName(u"支票（转账支票）"_s));
    ASSERT_EQ(prompts->texts().size(), 1);
    const QString message = prompts->texts().first();
    EXPECT_TRUE(message.contains(u"5000×5000"_s)) << message.toStdString();
    EXPECT_TRUE(message.contains(path(u"Image/"_s + file))) << message.toStdString();
    EXPECT_TRUE(message.contains(u"支票（转账支票）"_s)) << message.toStdString();
    EXPECT_TRUE(viewer->Image1->pixmap().isNull());
    viewer->close();
}

} // namespace
