/*
 * Checks how bill forms are laid out from a template and how their values are read back. The
 * fixture writes template rows and dictionary names to the database, opens them as a cache file,
 * and lets FormLayout place, hide and fill the controls of a BillForm from it. FormControls
 * supplies the lookup by name, which ignores letter case, and decides which widget counts as the
 * form. controlValue goes the other way and turns a control into text, giving nothing for a hidden
 * one. Problems are reported through message boxes, so the tests also look at prompts->records.
 */
#include "support/RunFolderFixture.h"

#include "core/LayoutCache.h"
#include "core/TemplateFixtures.h"
#include "widgets/FormControls.h"
#include "widgets/FormLayout.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTextEdit>

namespace {

// A bill form as the forms build it: a picture panel holding the entry controls, a few controls beside it.
struct BillForm {
    BillForm()
    {
        form->setObjectName("TfmCheckDHD");
        panel = make<QFrame>(form.get(), "bgPanel");
        zdSKR = make<QLineEdit>(panel, "zdSKR");
        DEFCHECK0 = make<QCheckBox>(panel, "DEFCHECK0");
        zdYT = make<QComboBox>(panel, "zdYT");
        zdYT->setEditable(true);
        cfgMoneyType = make<QComboBox>(panel, "cfgMoneyType");
        // This box is not editable, so an initial value can only select one of these entries. The
        // template uses "美元", the entry at index 1.
        cfgMoneyType->addItems({"人民币", "美元"});
        zdRemark = make<QPlainTextEdit>(panel, "zdRemark");
        zdMemo = make<QTextEdit>(panel, "zdMemo");
        lbTitle = make<QLabel>(panel, "lbTitle");
        bgImage = make<QLabel>(panel, "bgImage");
        SelDate = make<QDateEdit>(panel, "SelDate");
        // The read-back test expects the date in exactly this shape, "2026-12-14".
        SelDate->setDisplayFormat("yyyy-MM-dd");
        SelDate->setDate(QDate(2026, 12, 14));
        zdCount = make<QSpinBox>(panel, "zdCount");
        btPrint1 = make<QPushButton>(form.get(), "btPrint1");
        // Outside the picture panel, on the form itself.
        zdOutside = make<QLineEdit>(form.get(), "zdOutside");
    }
    // Static and public so that tests can add further controls to a form. The parent owns the new
    // widget, and the object name is what lookups go by.
    template <class W>
    static W* make(QWidget* parent, const char* name)
    {
        auto* w = new W(parent);
        w->setObjectName(QString::fromLatin1(name));
        return w;
    }

    // Initialised before the constructor body runs, which needs it as a parent. It owns the
    // controls through Qt's parent links, so the raw pointers below are valid only while the form
    // lives.
    std::unique_ptr<QWidget> form = std::make_unique<QWidget>();
    QFrame* panel;
    QLineEdit *zdSKR, *zdOutside;
    QCheckBox* DEFCHECK0;
    QComboBox *zdYT, *cfgMoneyType;
    QPlainTextEdit* zdRemark;
    QTextEdit* zdMemo;
    QLabel *lbTitle, *bgImage;
    QDateEdit* SelDate;
    QSpinBox* zdCount;
    QPushButton* btPrint1;
};

// Sets up template 12 with its dictionary names and control rows, a form to match, and the cache
// made from them. A new item needs a dictionary name, a row through item() and a control on the
// form, unless the lack of one of these is what a test is about.
class FormLayoutTest : public RunFolderTest {
protected:
    void SetUp() override
    {
        // The base class has to run first, since the statements below already use the database.
        RunFolderTest::SetUp();
        clearTemplates();
        addTemplate({12, "电汇单", "工行"});
        sql("update CKTypeTable set IniFile = ''");
        // The dictionary spells names in its own letter case.
        for (const char* name : {"ZDSKR", "defcheck0", "zdYT", "cfgMoneyType", "zdRemark", "zdMemo", "lbTitle",
                                 "SelDate", "zdHidden", "zdNoRow", "zdNotOnForm", "zdOutside"})
            addDictItem("电汇单", name, name);
        // zdNoRow gets a dictionary name but no row here, and zdNotOnForm has neither a row nor a
        // control. Placement has to cope with both.
        item("zdSKR", 100, 40, 120, 22, 1, "初始");
        item("DEFCHECK0", 10, 10, 60, 16, 1, "0");
        item("zdYT", 200, 80, 90, 20, 1, "转账");
        item("cfgMoneyType", 200, 110, 90, 20, 1, "美元");
        item("zdRemark", 10, 200, 300, 60, 1, "附言");
        item("zdMemo", 10, 270, 300, 60, 1, "备忘");
        item("lbTitle", 0, 0, 200, 20, 1, "标题");
        item("SelDate", 300, 10, 100, 20, 1, "2020-01-01");
        // Same rectangle as zdSKR and a filled initial value, so the show flag of 0 is what sets
        // the two apart.
        item("zdHidden", 100, 40, 120, 22, 0, "不显示也写入");
        item("zdOutside", 5, 5, 50, 20, 1, "");
        zdHidden = BillForm::make<QLineEdit>(bill.panel, "zdHidden");
        zdNoRow = BillForm::make<QLineEdit>(bill.panel, "zdNoRow");
        // Opened last, when the rows are already in the database. A row added after this point
        // can't be relied on to appear in the cache. The LayoutCache is a temporary, and the
        // returned file outlives it.
        cache = LayoutCache().OpenCheckInif(12);
        ASSERT_TRUE(cache);
    }
    // Adds one control row to template 12. The bound values follow the column order: name, x, y,
    // width, height, show flag, initial value.
    void item(const QString& name, int x, int y, int w, int h, int show, const QString& init)
    {
        sql("insert into ckControl (CheckTypeID, CtlName, SrcX, SrcY, SrcW, SrcH, NeedShow, InitValue) "
            "values (12, ?, ?, ?, ?, ?, ?, ?)",
            {name, x, y, w, h, show, init});
    }
    QString value(QWidget* container, const QString& name) { return FormLayout::controlValue(container, name); }

    BillForm bill;
    QLineEdit *zdHidden = nullptr, *zdNoRow = nullptr;
    std::unique_ptr<IniFile> cache;
};

TEST(FormControls, FindsControlsByNameInAnyLetterCase)
{
    BillForm bill;
    EXPECT_EQ(FormControls::findControl(bill.form.get(), "ZDSKR"), bill.zdSKR);
    EXPECT_EQ(FormControls::findControl(bill.form.get(), "zdskr"), bill.zdSKR);
    EXPECT_EQ(FormControls::findControl(bill.form.get(), "btprint1"), bill.btPrint1);
    EXPECT_EQ(FormControls::findControl(bill.form.get(), "TfmCheckDHD"), nullptr) << "the form itself is no control";
    EXPECT_EQ(FormControls::findControl(bill.form.get(), ""), nullptr);
    EXPECT_EQ(FormControls::findControl(nullptr, "zdSKR"), nullptr);
    // findOwnControl looks at direct children, whereas findControl also descends into panels.
    EXPECT_EQ(FormControls::findOwnControl(bill.form.get(), "zdSKR"), nullptr) << "it lies on the panel";
    EXPECT_EQ(FormControls::findOwnControl(bill.panel, "ZdSkR"), bill.zdSKR);

    EXPECT_TRUE(FormControls::isForm(bill.form.get()));
    EXPECT_FALSE(FormControls::isForm(bill.panel));
    EXPECT_EQ(FormControls::formOf(bill.zdSKR), bill.form.get());
    QMdiArea area;
    auto* child = new QWidget;
    auto* inner = new QFrame(child);
    // The area wraps the widget in a sub-window, which becomes its parent. The widget is then no
    // longer a top-level window, yet it must still count as the form where formOf stops climbing.
    area.addSubWindow(child);
    EXPECT_TRUE(FormControls::isForm(child)) << "a bill form inside the main window";
    EXPECT_EQ(FormControls::formOf(inner), child);
}

TEST(FormControls, TheIndexFindsWhatTheSearchFinds)
{
    BillForm bill;
    // The same name again, later in search order, and under a nested panel.
    BillForm::make<QLineEdit>(bill.form.get(), "zdskr");
    auto* inner = BillForm::make<QFrame>(bill.panel, "innerPanel");
    BillForm::make<QLineEdit>(inner, "zdInner");
    // Built after the extra controls were added, because the index collects the names once, when
    // it is constructed.
    const FormControls::ControlIndex index(bill.form.get());
    for (const char* name : {"ZDSKR", "zdskr", "btprint1", "ZDINNER", "innerpanel", "TfmCheckDHD", "", "zdNothing"})
        EXPECT_EQ(index.find(QString::fromLatin1(name)), FormControls::findControl(bill.form.get(), QString::fromLatin1(name)))
            << name;
    // The duplicate "zdskr" lies directly on the form, nearer the top, but the panel was created
    // earlier and its children are reached first.
    EXPECT_EQ(index.find("zdSKR"), bill.zdSKR) << "the first in search order";
    // Deleting a child also takes it off its parent, so the form won't delete it again.
    // bill.zdOutside dangles from here on and must not be used.
    delete bill.zdOutside;
    EXPECT_EQ(index.find("zdOutside"), nullptr) << "a control deleted since";
    EXPECT_EQ(FormControls::ControlIndex(nullptr).find("zdSKR"), nullptr);
}

TEST_F(FormLayoutTest, PlacesShownItemsAndHidesTheRest)
{
    FormLayout().setFormControlsPosition("电汇单", bill.form.get(), cache.get());
    // isHidden tells whether the control itself was hidden. isVisible would be false for every
    // control here, because the form is never shown.
    EXPECT_FALSE(bill.zdSKR->isHidden());
    // Positions are relative to the control's parent: this one counts from the corner of the
    // panel, that of zdOutside from the corner of the form.
    EXPECT_EQ(bill.zdSKR->geometry(), QRect(100, 40, 120, 22));
    EXPECT_EQ(bill.DEFCHECK0->geometry(), QRect(10, 10, 60, 16));
    EXPECT_EQ(bill.zdOutside->geometry(), QRect(5, 5, 50, 20)) << "controls off the panel are placed too";
    EXPECT_TRUE(zdHidden->isHidden()) << "NeedShow 0 hides whatever the position";
    EXPECT_TRUE(zdNoRow->isHidden()) << "an item without a ckControl row is hidden";
    EXPECT_FALSE(bill.btPrint1->isHidden()) << "controls that are no item stay as they are";
    EXPECT_FALSE(bill.form->isVisible()) << "placing works on a form that is not shown";
    EXPECT_TRUE(prompts->records.isEmpty());
}

TEST_F(FormLayoutTest, InitialValuesFillTheControls)
{
    // The template row for this box says 2020-01-01, so a date that stays at 2026-12-14 shows that
    // the initial value was not applied.
    bill.SelDate->setDate(QDate(2026, 12, 14));
    FormLayout().setFormControlsPosition("电汇单", bill.form.get(), cache.get());
    EXPECT_EQ(bill.zdSKR->text(), "初始");
    EXPECT_TRUE(bill.DEFCHECK0->isChecked()) << "any initial value, \"0\" too, ticks a check box";
    EXPECT_EQ(bill.zdYT->currentText(), "转账");
    EXPECT_EQ(bill.cfgMoneyType->currentText(), "美元");
    EXPECT_EQ(bill.zdRemark->toPlainText(), "附言");
    EXPECT_EQ(bill.zdMemo->toPlainText(), "备忘");
    EXPECT_EQ(bill.lbTitle->text(), "标题");
    EXPECT_EQ(bill.SelDate->date(), QDate(2026, 12, 14)) << "date boxes keep their date";
    EXPECT_EQ(zdHidden->text(), "不显示也写入");

    // An empty initial value leaves the control alone.
    bill.zdOutside->setText("已填");
    FormLayout::setFormCtlPositionFromIni("zdOutside", cache.get(), bill.form.get());
    EXPECT_EQ(bill.zdOutside->text(), "已填");
}

TEST_F(FormLayoutTest, OneControlIsPlacedAgainAfterAHidingOption)
{
    FormLayout().setFormControlsPosition("电汇单", bill.form.get(), cache.get());
    // Both controls are put into the opposite of what the template says, so the two calls below
    // have to show one and hide the other.
    bill.zdSKR->hide();
    zdHidden->show();
    FormLayout::setFormCtlPositionFromIni("ZDSKR", cache.get(), bill.form.get());
    FormLayout::setFormCtlPositionFromIni("zdhidden", cache.get(), bill.form.get());
    EXPECT_FALSE(bill.zdSKR->isHidden());
    EXPECT_EQ(bill.zdSKR->geometry(), QRect(100, 40, 120, 22));
    EXPECT_TRUE(zdHidden->isHidden()) << "shown only where the template shows it";
    // An unknown name, a missing cache and a missing form are each ignored, and zdSKR stays as the
    // earlier calls left it.
    FormLayout::setFormCtlPositionFromIni("zdNothing", cache.get(), bill.form.get());
    FormLayout::setFormCtlPositionFromIni("zdSKR", nullptr, bill.form.get());
    FormLayout::setFormCtlPositionFromIni("zdSKR", cache.get(), nullptr);
    EXPECT_FALSE(bill.zdSKR->isHidden());
}

TEST_F(FormLayoutTest, MissingKeysFallBackToTheDefaults)
{
    IniFile ini(path("Temp/CheckIni/hand.ini"));
    // Holds nothing but the show flag, under the upper-cased control name. With no position keys
    // present, the rectangle falls back to 30, 25, 45, 18.
    ini.writeString("viewv", "ZDSKR.v", "1");
    FormLayout::setFormCtlPositionFromIni("zdSKR", &ini, bill.form.get());
    EXPECT_EQ(bill.zdSKR->geometry(), QRect(30, 25, 45, 18));
    EXPECT_FALSE(bill.zdSKR->isHidden());
    ini.writeString("viewv", "ZDSKR.v", "yes");
    FormLayout::setFormCtlPositionFromIni("zdSKR", &ini, bill.form.get());
    EXPECT_TRUE(bill.zdSKR->isHidden()) << "a value that is no number reads as 0";
}

TEST_F(FormLayoutTest, NothingIsPlacedWithoutAFormOrACache)
{
    FormLayout().setFormControlsPosition("电汇单", nullptr, cache.get());
    FormLayout().setFormControlsPosition("电汇单", bill.form.get(), nullptr);
    // A full placement would hide zdNoRow, as it has no row. Finding it still shown proves that
    // neither call got as far as the controls.
    EXPECT_FALSE(zdNoRow->isHidden());
    EXPECT_TRUE(prompts->records.isEmpty());
}

TEST_F(FormLayoutTest, ADatabaseFailureIsShown)
{
    // Renaming the table makes the dictionary query fail while the cache is still good, so the
    // error comes from reading the item names.
    sql("alter table NameDict rename to NameDictOld");
    FormLayout().setFormControlsPosition("电汇单", bill.form.get(), cache.get());
    ASSERT_EQ(prompts->records.size(), 1);
    EXPECT_TRUE(prompts->records[0].text.startsWith("调入项目参数失败!")) << prompts->records[0].text.toStdString();
    // The failure stops placement before any hiding, so the form keeps its controls instead of
    // losing those whose rows were not read.
    EXPECT_FALSE(zdNoRow->isHidden());
}

TEST_F(FormLayoutTest, ValuesReadBackFromEveryControlKind)
{
    bill.zdSKR->setText("收款人");
    bill.zdRemark->setPlainText("一\n二");
    bill.zdMemo->setPlainText("备忘");
    bill.zdYT->setEditText("货款");
    bill.cfgMoneyType->setCurrentIndex(1);
    bill.lbTitle->setText("标题");
    bill.DEFCHECK0->setChecked(true);
    // The label needs a real picture to be read as one. Its value is then the word "QPixmap" and
    // not the label's text.
    QPixmap picture(4, 4);
    picture.fill(Qt::white);
    bill.bgImage->setPixmap(picture);
    // Expected text for each name, read once through the panel and once through the form. A ticked
    // box gives "√", while a name that is not found and an empty name both give an empty string
    // without a message.
    struct Case {
        const char* name;
        const char* value;
    } cases[] = {
        {"zdSKR", "收款人"},   {"ZDSKR", "收款人"},   {"zdRemark", "一\n二"}, {"zdMemo", "备忘"},
        {"zdYT", "货款"},      {"cfgMoneyType", "美元"}, {"lbTitle", "标题"},  {"DEFCHECK0", "√"},
        {"SelDate", "2026-12-14"}, {"bgImage", "QPixmap"}, {"zdOutside", ""},  {"zdNone", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(value(bill.panel, c.name), QString::fromUtf8(c.value)) << "panel " << c.name;
        EXPECT_EQ(value(bill.form.get(), c.name), QString::fromUtf8(c.value)) << "form " << c.name;
    }
    // An unticked box reads as empty text, not as "0" or "false".
    bill.DEFCHECK0->setChecked(false);
    EXPECT_EQ(value(bill.panel, "DEFCHECK0"), "");
    EXPECT_EQ(value(nullptr, "zdSKR"), "");
    EXPECT_TRUE(prompts->records.isEmpty());

    // A control off the panel is found on the panel's form.
    bill.zdOutside->setText("外面");
    EXPECT_EQ(value(bill.panel, "zdOutside"), "外面");
}

TEST_F(FormLayoutTest, HiddenControlsGiveNothingWhateverTheWindowShows)
{
    bill.zdSKR->setText("收款人");
    bill.DEFCHECK0->setChecked(true);
    // Never shown (offscreen, or a form under a modal dialog): the controls still count as shown.
    EXPECT_EQ(value(bill.panel, "zdSKR"), "收款人");
    // Hiding the form makes its children invisible but does not mark them as hidden themselves.
    // Values must depend on that own mark, or a bill would read as blank whenever its window is
    // not on screen.
    bill.form->show();
    bill.form->hide();
    EXPECT_EQ(value(bill.panel, "zdSKR"), "收款人");
    EXPECT_EQ(value(bill.panel, "DEFCHECK0"), "√");

    bill.zdSKR->hide();
    bill.DEFCHECK0->hide();
    EXPECT_EQ(value(bill.panel, "zdSKR"), "");
    EXPECT_EQ(value(bill.panel, "DEFCHECK0"), "");

    // Placed from the cache: hidden items print nothing.
    zdHidden->setText("有字");
    // Placement writes the initial value into zdHidden as well, so the control holds text and
    // still reads as empty. zdSKR, hidden by hand above, is shown again and now carries "初始" in
    // place of "收款人".
    FormLayout().setFormControlsPosition("电汇单", bill.form.get(), cache.get());
    EXPECT_EQ(value(bill.panel, "zdHidden"), "");
    EXPECT_EQ(value(bill.panel, "zdSKR"), "初始");
}

TEST_F(FormLayoutTest, ValuesOfABillFormInsideTheMainWindow)
{
    QMdiArea area;
    // The area takes ownership of the form and deletes it at the end of the test, so the
    // unique_ptr has to let go to avoid a second delete. bill.form is null afterwards, hence the
    // local pointer, while the panel and its controls stay valid as long as the area lives.
    QWidget* form = bill.form.release();
    area.addSubWindow(form);
    bill.zdOutside->setText("外面");
    EXPECT_EQ(value(bill.panel, "zdOutside"), "外面");
    EXPECT_EQ(value(form, "zdOutside"), "外面");
}

TEST_F(FormLayoutTest, UnsupportedKindsAreReported)
{
    // The button lies on the form and not on the panel, so it is found through the panel's form
    // first and then reported by its class name, as a kind that has no text value.
    EXPECT_EQ(value(bill.panel, "btPrint1"), "");
    ASSERT_EQ(prompts->records.size(), 1);
    EXPECT_TRUE(prompts->records[0].text.startsWith("QPushButton")) << prompts->records[0].text.toStdString();
    EXPECT_TRUE(prompts->records[0].text.contains("getControlValue"));

    EXPECT_EQ(value(bill.panel, "zdCount"), "");
    ASSERT_EQ(prompts->records.size(), 2);
    EXPECT_TRUE(prompts->records[1].text.startsWith("QSpinBox"));

    // A control is no container.
    bill.zdOutside->setText("外面");
    // The line edit is passed as the container here. The result is empty although zdOutside has
    // text, and the message names the class of the container, not that of the control asked for.
    EXPECT_EQ(value(bill.zdSKR, "zdOutside"), "");
    ASSERT_EQ(prompts->records.size(), 3);
    EXPECT_TRUE(prompts->records[2].text.contains("QLineEdit"));
}

} // namespace
