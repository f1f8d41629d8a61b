// The frame's life cycle: creation, template switching, tick items, options, showing and closing.
#include "BillFixture.h"

#include "core/IniFile.h"
#include "core/LayoutCache.h"
#include "support/CraftedFiles.h"
#include "support/ResourceWatch.h"

#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QRawFont>

using namespace billtest;

namespace {

class BillFrameTest : public BillFormTest {};

// A member whose options stand in a column beside the picture.
class TfmCheckBeside : public TfmCheckTest {
public:
    static inline QPointer<TfmCheckBeside> instance;

protected:
    int optionBarWidth() const override { return 130; }
};

TEST_F(BillFrameTest, OpensOnTheDefaultTemplate)
{
    form = open();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->FCheckTypeID, 901);
    EXPECT_EQ(form->FLoadedTypeID, 901);
    EXPECT_EQ(form->property("tag").toInt(), 901);
    EXPECT_EQ(AppCore::instance().currentTemplateId, 901);
    EXPECT_EQ(form->cbFirstTypeName->currentText(), QStringLiteral("甲行"));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("测试单(甲行)-ID=-1"));
    // Common templates, the default first, then the configuration tab; 丙行 is no common template.
    QStringList tabs;
    for (int i = 0; i < form->tbcCheckTypeName->count(); ++i)
        tabs << form->tbcCheckTypeName->tabText(i);
    EXPECT_EQ(tabs, (QStringList{QStringLiteral("甲行"), QStringLiteral("乙行"), QStringLiteral("配置常用模板")}));
    EXPECT_EQ(form->tbcCheckTypeName->currentIndex(), 0);
    // The option bar is at least 48 high, and higher where its options wrap to another row.
    EXPECT_GE(form->shortbar->height(), 48);
    // The buttons take 51 or, where they wrap, more.
    EXPECT_GE(form->toolBarCheck->height(), 51);
    EXPECT_EQ(form->size(), QSize(800, 400 + 23 + form->toolBarCheck->height() + form->shortbar->height()));
    EXPECT_EQ(form->fieldText(QStringLiteral("zdInComp")), TBillForm::kPayeePlaceholder);
    EXPECT_EQ(form->fieldText(QStringLiteral("zdNian")), QStringLiteral("2026"));
    EXPECT_EQ(form->fieldText(QStringLiteral("cgNianYueRi")), QStringLiteral("2026年12月14日"));
    // The template shows its items where the cache puts them, and hides what it does not show.
    EXPECT_TRUE(form->fieldShown(QStringLiteral("zdOutComp")));
    EXPECT_EQ(form->field(QStringLiteral("zdOutComp"))->geometry(), screenBox(0));
    EXPECT_FALSE(form->fieldShown(QStringLiteral("zdDef4")));
    ASSERT_EQ(form->FDefChecks.size(), 3);
    EXPECT_EQ(form->FDefChecks[2]->text(), QStringLiteral("电子"));
    EXPECT_EQ(form->FDefChecks[2]->objectName(), QStringLiteral("DEFCHECK2"));
    EXPECT_TRUE(main->mdiArea()->subWindowList().size() == 1);
    EXPECT_TRUE(prompts->texts().isEmpty()) << prompts->texts().join('|').toStdString();
}

// Where the document area is smaller than the bill, only the picture scrolls: the buttons and the options stand
// whole in view, at the picture's foot or beside it, and every part of the picture can still be scrolled to.
TEST_F(BillFrameTest, OnASmallDocumentAreaOnlyThePictureScrolls)
{
    // scrolls: the picture does not fit; across: it fits across, so it scrolls only up and down. A picture
    // narrower than one row of the options has them in more rows, and the sub-window stays the form's width.
    const struct {
        bool beside;
        QSize window;
        bool scrolls, across;
        int pictureWidth = 800;
    } cases[] = {{false, {1400, 900}, false, true}, {false, {640, 430}, true, false}, {false, {1400, 430}, true, true},
                 {false, {1400, 900}, false, true, 420}, {true, {1400, 900}, false, true}, {true, {640, 560}, true, false},
                 {true, {1400, 560}, true, true}};
    for (const auto& c : cases) {
        const std::string name = std::string(c.beside ? "beside " : "at the foot ") + std::to_string(c.window.width())
                                 + "x" + std::to_string(c.window.height()) + " picture " + std::to_string(c.pictureWidth);
        exec(QStringLiteral("update CKTypeTable set TWidth = ? where CheckTypeID = 901"), {c.pictureWidth});
        main->resize(c.window);
        QApplication::processEvents();
        TBillForm* f = c.beside ? static_cast<TBillForm*>(show(TBillForm::open(TfmCheckBeside::instance)))
                                : static_cast<TBillForm*>(open());
        ASSERT_TRUE(f) << name;
        QApplication::processEvents();
        QWidget* sub = f->parentWidget();
        QWidget* viewport = main->mdiArea()->viewport();
        EXPECT_TRUE(viewport->rect().contains(sub->geometry())) << name;
        const QMargins frame = sub->contentsMargins();
        EXPECT_EQ(sub->size() - f->size(), QSize(frame.left() + frame.right(), frame.top() + frame.bottom()))
            << name << ": the form " << f->width() << "x" << f->height() << " in " << sub->width() << "x" << sub->height();
        int controls = 0;
        for (QWidget* bar : {static_cast<QWidget*>(f->toolBarCheck), static_cast<QWidget*>(f->shortbar)})
            for (QWidget* w : bar->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                if (w->isHidden() || w->isWindow())
                    continue;
                ++controls;
                EXPECT_EQ(w->visibleRegion().boundingRect(), w->rect()) << name << " " << w->objectName().toStdString();
            }
        EXPECT_GT(controls, 10) << name;
        // The picture keeps its size; the area it scrolls in is what gives way.
        EXPECT_EQ(f->panelImgBg->size(), QSize(c.pictureWidth, 400)) << name;
        const QRect picture = f->scrollImgBg->geometry();
        if (c.beside)
            EXPECT_EQ(f->shortbar->geometry().left(), picture.right() + 1) << name;
        else
            EXPECT_EQ(f->shortbar->geometry().top(), picture.bottom() + 1) << name;
        const QSize seen = f->scrollImgBg->viewport()->size();
        EXPECT_EQ(seen.width() < c.pictureWidth || seen.height() < 400, c.scrolls) << name << " " << seen.width() << "x" << seen.height();
        EXPECT_EQ(seen.width() >= c.pictureWidth, c.across) << name << " " << seen.width();
        EXPECT_EQ(f->scrollImgBg->horizontalScrollBar()->maximum(), qMax(0, c.pictureWidth - seen.width())) << name;
        EXPECT_EQ(f->scrollImgBg->verticalScrollBar()->maximum(), qMax(0, 400 - seen.height())) << name;
        delete sub;
        QApplication::processEvents();
    }
}

// Ink on white of a text in a font.
long inkOf(const QFont& font, const QString& text)
{
    QImage image(240, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setFont(font);
    p.drawText(4, 28, text);
    p.end();
    long ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ink += 255 - qGray(image.pixel(x, y));
    return ink;
}

TEST_F(BillFrameTest, TheFormIsInTheSongStandInAndItsBoldIsTheRegularFaceThickened)
{
    form = open();
    ASSERT_TRUE(form);
    const QFont face = form->font();
    EXPECT_EQ(face.families(), QStringList{QStringLiteral("AR PL UMing CN")});
    EXPECT_EQ(face.pixelSize(), 12);
    EXPECT_FALSE(face.kerning());
    EXPECT_TRUE(face.styleStrategy() & QFont::PreferNoShaping);
    const QString regular = QRawFont::fromFont(face).styleName();
    for (QWidget* w : {static_cast<QWidget*>(form->btPrint1), form->field(QStringLiteral("zdJEDX"))}) {
        ASSERT_TRUE(w);
        EXPECT_TRUE(w->font().bold()) << w->objectName().toStdString();
        EXPECT_EQ(QRawFont::fromFont(w->font()).styleName(), regular) << w->objectName().toStdString();
        EXPECT_GT(inkOf(w->font(), QStringLiteral("单张打印")), inkOf(face, QStringLiteral("单张打印")) * 5 / 4)
            << w->objectName().toStdString();
    }
}

// A picture name from the table is a bare file name in Image/ (letter case ignored); a name that leaves the
// folder shows no picture, even when the file it names exists.
TEST_F(BillFrameTest, ThePictureIsABareFileNameInTheImageFolder)
{
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(path(QStringLiteral("Image/Frame901.jpg"))));
    ASSERT_TRUE(image.save(path(QStringLiteral("Data/outside.jpg"))));
    const struct {
        const char* imgFile;
        bool shown;
    } cases[] = {{"frame901.JPG", true}, {"../Image/Frame901.jpg", false}, {"../Data/outside.jpg", false},
                 {"*.jpg", false}};
    form = open();
    ASSERT_TRUE(form);
    for (const auto& c : cases) {
        exec(QStringLiteral("update CKTypeTable set ImgFile = ? where CheckTypeID = 901"), {QString::fromUtf8(c.imgFile)});
        form->reinitAfterDesign();
        EXPECT_EQ(!form->bgImage->pixmap().isNull(), c.shown) << c.imgFile;
    }
}

// A stored template out of every range (a picture size past any screen, 100,000 tick captions, an item far off
// the page, a font no printer draws) and an 8,000 x 8,000 picture: the form opens within its budget, with the
// sizes kept to what a picture holds, a box for each tick item only, and only the shown part of the picture read.
TEST_F(BillFrameTest, ATemplateOutOfEveryRangeOpensWithinItsBudget)
{
    {
        QFile f(path(QStringLiteral("Image/Frame901.jpg")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(CraftedFiles::jpeg(8000, 8000, 3, 20));
    }
    exec(QStringLiteral("update CKTypeTable set ImgFile = 'Frame901.jpg', TWidth = 2147483647, THeight = 2147483648, "
                        "CheckBoxs = ? where CheckTypeID = 901"),
         {QString(100000, QLatin1Char(','))});
    exec(QStringLiteral("update ckControl set CtlY = 2147483647, CtlFontSize = 1e308 where CheckTypeID = 901"));
    ResourceWatch watch;
    form = open();
    watch.stop();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->FDefChecks.size(), TemplateNames::kTickItems);
    EXPECT_EQ(form->panelImgBg->size(), QSize(8000, 8000));
    // The panel would be 8,000 x 8,000: more than a picture is shown at, so none is read.
    EXPECT_TRUE(form->bgImage->pixmap().isNull());
    EXPECT_LT(watch.memoryGrowth(), ResourceWatch::allowance(200 * ResourceWatch::kMiB));

    // Sizes a bill has: the part of the picture the panel shows is read, no more.
    exec(QStringLiteral("update CKTypeTable set TWidth = 900, THeight = 400 where CheckTypeID = 901"));
    ResourceWatch again;
    form->reinitAfterDesign();
    again.stop();
    EXPECT_EQ(form->bgImage->pixmap().size(), QSize(900, 400));
    EXPECT_LT(again.memoryGrowth(), ResourceWatch::allowance(100 * ResourceWatch::kMiB));
}

// A kind with a thousand common templates: the tab bar shows the first of them, the template box all; the form
// opens on its default, whose work does not grow with the templates it does not open.
TEST_F(BillFrameTest, AThousandCommonTemplatesKeepTheTabBarShort)
{
    exec(QStringLiteral("insert into CKTypeTable (CheckTypeID, TypeName, TypeFirstName, TypeDescribe, THeight, TWidth, "
                        "ImgFile, Visiable, IsCommon, ShowOrd, IsDefault) with recursive n(i) as (select 1 union all "
                        "select i + 1 from n where i < 1000) select 2000 + i, TypeFirstName || '（副本' || i || '）', "
                        "TypeFirstName, '副本' || i, THeight, TWidth, ImgFile, Visiable, '是', 5, '0' from n, "
                        "(select * from CKTypeTable where CheckTypeID = 902)"));
    form = open();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->FCheckTypeID, 901);
    EXPECT_EQ(form->tbcCheckTypeName->count(), TBillForm::kMostCommonTabs + 1);
    EXPECT_EQ(form->tbcCheckTypeName->tabText(TBillForm::kMostCommonTabs), TBillForm::kCommonTabsConfig);
    // The box lists every template of the kind, the thousand among them.
    EXPECT_GE(form->cbFirstTypeName->count(), 1002);
    EXPECT_GE(form->cbFirstTypeName->findText(QStringLiteral("副本1000")), 0);
}

TEST_F(BillFrameTest, AKindWithoutAUsableTemplateClosesAtCreationAndOpensNothing)
{
    exec(QStringLiteral("update CKTypeTable set Visiable = '停用隐藏', IsDefault = '0' where TypeFirstName = ?"), {kKind});
    EXPECT_EQ(open(), nullptr);
    EXPECT_FALSE(TfmCheckTest::instance);
    EXPECT_TRUE(main->mdiArea()->subWindowList().isEmpty());
    EXPECT_EQ(prompts->texts(), (QStringList{QStringLiteral("没有设定默认的测试单,请到【系统管理】-【模板管理】，设定!"),
                                             QStringLiteral("没有找到任何启用的【测试单】模板！")}));
}

TEST_F(BillFrameTest, AKindWithoutADefaultOpensOnItsFirstEnabledTemplate)
{
    exec(QStringLiteral("update CKTypeTable set IsDefault = '0' where TypeFirstName = ?"), {kKind});
    form = open();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->FCheckTypeID, 901);
    EXPECT_EQ(prompts->texts(), QStringList{QStringLiteral("没有设定默认的测试单,请到【系统管理】-【模板管理】，设定!")});
}

TEST_F(BillFrameTest, TemplateSwitchKeepsTypedFieldsAndAppliesTheNewTemplatesOptions)
{
    form = open();
    ASSERT_TRUE(form);
    typeChinese(control(QStringLiteral("zdOutComp")), QStringLiteral("示例贸易有限公司"));
    enterAmount(QStringLiteral("1234.5"));
    typeChinese(control(QStringLiteral("zdRemark")), QStringLiteral("货款"));
    ASSERT_EQ(form->fieldText(QStringLiteral("zdJEDX")), QStringLiteral("壹仟贰佰叁拾肆元伍角整"));
    // A hiding option ticked before the switch still hides its fields on the new template.
    click(form->cfgNoPrtOutter);
    ASSERT_FALSE(form->fieldShown(QStringLiteral("zdOutComp")));

    choose(form->cbFirstTypeName, QStringLiteral("乙行"));

    EXPECT_EQ(form->FCheckTypeID, 902);
    EXPECT_EQ(AppCore::instance().currentTemplateId, 902);
    EXPECT_EQ(form->property("tag").toInt(), 902);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("测试单(乙行)-ID=-1"));
    EXPECT_EQ(form->tbcCheckTypeName->tabText(form->tbcCheckTypeName->currentIndex()), QStringLiteral("乙行"));
    EXPECT_EQ(form->size(), QSize(760, 420 + 23 + form->toolBarCheck->height() + form->shortbar->height()));
    // Typed fields stay; the new template's options render them again.
    EXPECT_EQ(form->fieldText(QStringLiteral("zdOutComp")), QStringLiteral("示例贸易有限公司"));
    EXPECT_EQ(form->fieldText(QStringLiteral("zdRemark")), QStringLiteral("货款"));
    EXPECT_TRUE(form->cfgDateChinese->isChecked());
    EXPECT_EQ(form->fieldText(QStringLiteral("zdNian")), QStringLiteral("贰零贰陆"));
    EXPECT_EQ(form->fieldText(QStringLiteral("zdYue")), QStringLiteral("壹拾贰"));
    EXPECT_EQ(form->FMoneyName, QStringLiteral("美元"));
    EXPECT_EQ(form->cfgMoneyType->currentText(), QStringLiteral("美元"));
    EXPECT_EQ(form->fieldText(QStringLiteral("zdJEDX")), QStringLiteral("美元壹仟贰佰叁拾肆元伍角整"));
    EXPECT_EQ(form->fieldText(QStringLiteral("cgJEXX")), QStringLiteral("USD1234.50"));
    EXPECT_FALSE(form->fieldShown(QStringLiteral("zdOutComp")));
    EXPECT_FALSE(form->fieldShown(QStringLiteral("zdOutBank")));
    EXPECT_TRUE(form->fieldShown(QStringLiteral("zdInComp")));
    // Eight captions: two tick boxes are made at run time.
    ASSERT_EQ(form->FDefChecks.size(), 8);
    EXPECT_EQ(form->FDefChecks[7]->objectName(), QStringLiteral("DEFCHECK7"));
    EXPECT_EQ(form->FDefChecks[7]->text(), QStringLiteral("八"));

    // Back on a template without remembered options: 人民币 and figures, whatever 乙行 used.
    click(form->cfgNoPrtOutter);
    EXPECT_TRUE(form->fieldShown(QStringLiteral("zdOutComp")));
    choose(form->cbFirstTypeName, QStringLiteral("丙行"));
    EXPECT_EQ(form->cfgMoneyType->currentText(), QStringLiteral("人民币"));
    EXPECT_EQ(form->fieldText(QStringLiteral("zdNian")), QStringLiteral("2026"));
    EXPECT_EQ(form->fieldText(QStringLiteral("zdJEDX")), QStringLiteral("壹仟贰佰叁拾肆元伍角整"));
    // 丙行 is no common template: the tabs stay where they were, the caption names it.
    EXPECT_EQ(form->tbcCheckTypeName->tabText(form->tbcCheckTypeName->currentIndex()), QStringLiteral("乙行"));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("测试单(丙行)-ID=-1"));
    EXPECT_TRUE(prompts->texts().isEmpty()) << prompts->texts().join('|').toStdString();
}

TEST_F(BillFrameTest, TabsSwitchTemplatesAndTheConfigurationTabOpensTemplateManagement)
{
    int managed = 0;
    main->registerTemplateForm(QStringLiteral("nTempManage"), [&](int id) {
        ++managed;
        EXPECT_EQ(id, 901);
    });
    form = open();
    ASSERT_TRUE(form);
    form->tbcCheckTypeName->setCurrentIndex(1);
    EXPECT_EQ(form->FCheckTypeID, 902);
    EXPECT_EQ(form->cbFirstTypeName->currentText(), QStringLiteral("乙行"));
    form->tbcCheckTypeName->setCurrentIndex(0);
    EXPECT_EQ(form->FCheckTypeID, 901);
    form->tbcCheckTypeName->setCurrentIndex(2);
    EXPECT_EQ(managed, 1);
    EXPECT_EQ(form->tbcCheckTypeName->currentIndex(), 0);
    EXPECT_EQ(form->FCheckTypeID, 901);
    // A tab whose template was renamed meanwhile.
    exec(QStringLiteral("update CKTypeTable set TypeDescribe = '乙行新' where CheckTypeID = 902"));
    form->reloadTypeNameList();
    form->tbcCheckTypeName->setCurrentIndex(1);
    EXPECT_EQ(form->FCheckTypeID, 901);
    EXPECT_TRUE(prompts->saw(QStringLiteral("模板(乙行)不存在或被重命名了，请关闭填单界面并重新填开,以刷新模板列表！")));
}

TEST_F(BillFrameTest, TickItemsRoundTripThroughTheOtherOptionsColumn)
{
    form = open();
    ASSERT_TRUE(form);
    click(form->FDefChecks[0]);
    click(form->FDefChecks[2]);
    EXPECT_EQ(form->getItemCheckTitle(), QStringLiteral("加急,电子"));
    typeChinese(control(QStringLiteral("zdInComp")), QStringLiteral("收款单位"));
    click(form->btSaveCheck);
    const int id = form->FCheckID;
    ASSERT_GT(id, 0);
    EXPECT_EQ(stored(id, QStringLiteral("其他选项")), QStringLiteral("加急,电子"));

    click(form->btNewCheck);
    click(form->FDefChecks[0]);
    click(form->FDefChecks[2]);
    EXPECT_EQ(form->getItemCheckTitle(), QString());
    form->BrowseOldCheck(QStringLiteral("甲行"), QString::number(id));
    EXPECT_TRUE(form->FDefChecks[0]->isChecked());
    EXPECT_FALSE(form->FDefChecks[1]->isChecked());
    EXPECT_TRUE(form->FDefChecks[2]->isChecked());
    // An empty list unticks every box.
    form->setItemCheckTitle(QString());
    EXPECT_EQ(form->getItemCheckTitle(), QString());
}

TEST_F(BillFrameTest, RememberedOptionsComeBackWithTheTemplate)
{
    form = open();
    ASSERT_TRUE(form);
    click(form->cfgDateChinese);
    EXPECT_EQ(form->fieldText(QStringLiteral("zdNian")), QStringLiteral("贰零贰陆"));
    choose(form->cfgMoneyType, QStringLiteral("美元"));
    EXPECT_EQ(form->FMoneyName, QStringLiteral("美元"));
    click(form->btRmember);
    EXPECT_TRUE(prompts->saw(QStringLiteral("打印勾选及选项已记住！")));
    EXPECT_EQ(scalar(QStringLiteral("select DMValue from DMTable where CheckTypeID = 901 and DMName = 'cfgDateChinese'")),
              QStringLiteral("1"));
    EXPECT_EQ(scalar(QStringLiteral("select DMValue from DMTable where CheckTypeID = 901 and DMName = 'cfgMiniYear'")),
              QStringLiteral("0"));
    choose(form->cbFirstTypeName, QStringLiteral("丙行"));
    EXPECT_FALSE(form->cfgDateChinese->isChecked());
    choose(form->cbFirstTypeName, QStringLiteral("甲行"));
    EXPECT_TRUE(form->cfgDateChinese->isChecked());
    EXPECT_EQ(form->FMoneyName, QStringLiteral("美元"));
}

TEST_F(BillFrameTest, RememberingOptionsThatCannotBeStoredSaysSoOnce)
{
    form = open();
    ASSERT_TRUE(form);
    click(form->cfgDateChinese);
    // The database refuses every write (a full disk, another program holding it).
    exec(QStringLiteral("create trigger refuse before insert on DMTable begin select raise(abort, 'disk full'); end"));
    prompts->records.clear();
    click(form->btRmember);
    ASSERT_EQ(prompts->records.size(), 1) << prompts->texts().join('|').toStdString();
    EXPECT_TRUE(prompts->records[0].text.contains(QStringLiteral("disk full")));
    EXPECT_FALSE(prompts->saw(QStringLiteral("打印勾选及选项已记住！")));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from DMTable where CheckTypeID = 901")).toInt(), 0);

    // One option that can be written and one that cannot: neither is kept.
    exec(QStringLiteral("drop trigger refuse"));
    exec(QStringLiteral("create trigger refuse before insert on DMTable when new.DMName = 'cfgMiniYear' "
                        "begin select raise(abort, 'disk full'); end"));
    prompts->records.clear();
    click(form->btRmember);
    EXPECT_EQ(prompts->records.size(), 1);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from DMTable where CheckTypeID = 901")).toInt(), 0);
}

TEST_F(BillFrameTest, ClosingAsksToSaveAndKeepsTheWindowPlace)
{
    form = open();
    ASSERT_TRUE(form);
    enterAmount(QStringLiteral("100"));
    QMdiSubWindow* sub = main->mdiArea()->subWindowList().value(0);
    ASSERT_TRUE(sub);
    sub->move(30, 40);
    click(form->btUpOrDown);
    EXPECT_EQ(form->btUpOrDown->text(), QStringLiteral("上"));
    // The payee box still shows the placeholder, which counts as text: the question comes.
    prompts->buttons.enqueue(QMessageBox::No);
    click(form->btClose);
    QApplication::processEvents();
    EXPECT_TRUE(prompts->saw(QStringLiteral("是否保存该测试单？")));
    EXPECT_FALSE(TfmCheckTest::instance);
    EXPECT_EQ(AppCore::instance().currentTemplateId, -1);
    EXPECT_EQ(rows(), 0);
    IniFile& ini = AppCore::instance().userIni();
    EXPECT_EQ(ini.readInteger(QStringLiteral("FMCHECKTEST"), QStringLiteral("PositionX"), -1), 30);
    EXPECT_EQ(ini.readInteger(QStringLiteral("FMCHECKTEST"), QStringLiteral("PositionY"), -1), 40);

    form = open();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->btUpOrDown->text(), QStringLiteral("上"));
    EXPECT_EQ(main->mdiArea()->subWindowList().value(0)->pos(), QPoint(30, 40));
    // Yes saves on the way out.
    enterAmount(QStringLiteral("5"));
    click(form->btClose);
    QApplication::processEvents();
    EXPECT_EQ(rows(), 1);
}

TEST_F(BillFrameTest, ToolbarCommandsRunTheMainWindowsCommandsWithTheTemplate)
{
    int offsetFor = 0, designFor = 0;
    main->registerTemplateForm(QStringLiteral("mTemplateProperty"), [&](int id) { offsetFor = id; });
    main->registerTemplateForm(QStringLiteral("nDesign"), [&](int id) {
        designFor = id;
        // The designer moves the drawer's box and rebuilds the cache.
        exec(QStringLiteral("update ckControl set SrcX = 300 where CheckTypeID = ? and CtlName = 'ZDOUTCOMP'"), {id});
        LayoutCache().buildCheckIniFile(id);
    });
    QString history;
    main->setCommand(QStringLiteral("mTestSearch"), [&] { history = QStringLiteral("ran"); });
    form = open();
    ASSERT_TRUE(form);
    choose(form->cbFirstTypeName, QStringLiteral("乙行"));
    click(form->btMoveXY);
    EXPECT_EQ(offsetFor, 902);
    main->mdiArea()->setActiveSubWindow(main->mdiArea()->subWindowList().value(0));
    click(form->btDesign);
    EXPECT_EQ(designFor, 902);
    EXPECT_EQ(form->field(QStringLiteral("zdOutComp"))->x(), 300);
    EXPECT_EQ(form->FLoadedTypeID, 902);
    click(form->btOpenCheck);
    EXPECT_EQ(history, QStringLiteral("ran"));
}

// A cache damaged on disk (one value far off the picture) is rebuilt from the template rows, silently,
// before the form is laid out: the box lands where a fresh cache puts it.
TEST_F(BillFrameTest, ALayoutCacheWithABoxOffThePictureIsRebuiltSilently)
{
    const struct { const char* section; const char* key; const char* value; int fresh; } cases[] = {
        {"viewh", "ZDINCOMP.h", "1048577", screenBox(3).height()},
        {"viewx", "ZDINCOMP.x", "2147483647", screenBox(3).x()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        ASSERT_TRUE(LayoutCache().buildCheckIniFile(901));
        const QString file = LayoutCache().cachePath(901);
        {
            IniFile ini(file);
            ini.writeString(QString::fromLatin1(c.section), QString::fromLatin1(c.key), QString::fromLatin1(c.value));
            ASSERT_TRUE(ini.flush());
        }
        ResourceWatch watch;
        form = open();
        watch.stop();
        ASSERT_TRUE(form);
        // The damaged height once made the layout allocate over a gigabyte: the work is counted in bytes.
        EXPECT_LT(watch.memoryGrowth(), ResourceWatch::allowance(200 * ResourceWatch::kMiB));
        EXPECT_EQ(form->field(QStringLiteral("zdInComp"))->geometry(), screenBox(3));
        EXPECT_TRUE(prompts->texts().isEmpty()) << prompts->texts().join('|').toStdString();
        EXPECT_EQ(IniFile(file).readInteger(QString::fromLatin1(c.section), QString::fromLatin1(c.key), -1), c.fresh);
        main->mdiArea()->closeAllSubWindows();
        settle();
        prompts->records.clear();
    }
}

} // namespace
