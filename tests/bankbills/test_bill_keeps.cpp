// What the user typed on a bill form survives a template switch and is never closed away without the
// closing question, on every member of the frame and every path that closes a form.
#include "BillFixture.h"

#include "bankbills/CheckDEF.h"
#include "bankbills/CheckDHD.h"
#include "bankbills/CheckDIVA.h"
#include "bankbills/CheckJKD.h"
#include "bankbills/CheckJWH.h"
#include "bankbills/CheckJZD.h"
#include "bankbills/CheckZP.h"
#include "core/DAOPerson.h"
#include "core/MainCommands.h"
#include "history/DivaBatchList.h"
#include "platform/Services.h"
#include "sysdata/PartyPickers.h"
#include "waybills/CheckKDD.h"

#include <QClipboard>
#include <QGuiApplication>

#include <algorithm>
#include <functional>
#include <optional>

using namespace Qt::StringLiterals;
using billtest::exec;
using billtest::scalar;

namespace {

// One row per bill form kind, so a test can loop over the kinds without naming their classes. The
// two callables hide the concrete form type and its global pointer; callers see just the TBillForm
// base.
struct Member {
    const char* name;
    std::function<TBillForm*()> open;
    // May be called when no such form is open, as TearDown does for kinds a test never touched.
    std::function<void()> drop;
    // A party box the user types into.
    QString partyBox;
};

// Binds a form class to the global QPointer that tracks its open instance. The pointer is captured
// by reference and read when drop runs, so one row serves any number of forms opened one after
// another; a copy taken here would keep pointing at whatever was open when the table was built.
template <class Form>
Member member(const char* name, QPointer<Form>& instance, const QString& partyBox)
{
    // A form is deleted the way its window deletes it, after the focus has left it.
    const auto drop = [&instance] {
        // Clearing the focus first lets the focus-out handling of the box run while the form is
        // still whole, not in the middle of its destructor.
        if (QWidget* focus = QApplication::focusWidget())
            focus->clearFocus();
        // A QPointer turns null once its object is destroyed, and deleting null does nothing, so
        // dropping a form that has already closed itself is harmless.
        delete instance.data();
    };
    return {name, [] { return static_cast<TBillForm*>(Form::open()); }, drop, partyBox};
}

// The table the tests loop over. It is built on the first call and shared afterwards; a new form
// kind joins these loops by gaining a row here.
const std::vector<Member>& members()
{
    static const std::vector<Member> list = {
        member<TfmCheckDHD>("wire transfer", fmCheckDHD, u"zdInComp"_s),
        member<TfmCheckJZD>("deposit slip", fmCheckJZD, u"zdInComp"_s),
        member<TfmCheckZP>("cheque", fmCheckZP, u"zdInComp"_s),
        member<TfmCheckDIVA>("acceptance draft", fmCheckDIVA, u"zdInComp"_s),
        member<TfmCheckJKD>("cash slip", fmCheckJKD, u"zdInComp"_s),
        member<TfmCheckJWH>("remittance", fmCheckJWH, u"InnerComp"_s),
        member<TfmCheckDef>("custom form", fmCheckDef, u"zdInComp"_s),
        member<TfmCheckKDD>("waybill", fmCheckKDD, u"zdSKR"_s),
    };
    return list;
}

// A second template of the kind: the default template's row and items under a new variant, every item
// carrying an initial value.
void addSecondTemplate(const QString& kind, const QString& variant)
{
    // Picks the template to copy among the enabled ones of this kind. The comparison yields 1 for
    // the default, so descending order puts it first and the lowest id breaks ties: with ids 3 and
    // 7 where 7 is the default, 7 is taken.
    const int from = scalar(u"select CheckTypeID from CKTypeTable where TypeFirstName = ? and Visiable = '启用' "
                            "order by IsDefault = '默认' desc, CheckTypeID limit 1"_s,
                            {kind})
                         .toInt();
    const int to = billtest::copyTemplate(from, variant);
    // Just the copy is changed, so the source template still has its own initial values when a
    // test switches back. Controls with an empty type are treated like TEXT ones, and upper()
    // makes the letter case of the type irrelevant.
    exec(u"update ckControl set InitValue = '换用初值' where CheckTypeID = ? and upper(CtlType) in ('', 'TEXT')"_s, {to});
}

// Adds to the bill form fixture the steps these tests share: showing a form, listing its typable
// boxes, printing it into comparable text and switching its template.
class BillKeepsTest : public billtest::BillFormTest {
public:
    void TearDown() override
    {
        // The main window goes first, then whatever forms are still open, and the base fixture's
        // own teardown comes last, after the objects the test created are gone.
        main.reset();
        for (const Member& m : members())
            m.drop();
        billtest::BillFormTest::TearDown();
    }
    // Shows a form together with the window that holds it, if there is one. A null form is handed
    // back untouched, so the caller's ASSERT_TRUE reports it instead of a crash here.
    TBillForm* show(TBillForm* f)
    {
        if (f) {
            f->parentWidget() ? f->parentWidget()->show() : f->show();
            // Delivers the pending show and layout events, so that the test works on a form that
            // is really on screen.
            QApplication::processEvents();
        }
        return f;
    }
    // The boxes a user can type into, in the order the form made them.
    static QList<QWidget*> typable(TBillForm* f)
    {
        QList<QWidget*> out;
        for (QWidget* w : f->panelImgBg->findChildren<QWidget*>()) {
            // The date boxes show the issue date, which every template renders again from the picker.
            static const QStringList rendered{u"zdNian"_s, u"zdYue"_s, u"zdRi"_s, u"zdNianYueRi"_s, u"cgNianYueRi"_s};
            // Leaves out what a user can't reach and what has its own handling: the amount input
            // is filled through amountInto, and the boxes on the short bar are skipped as a group.
            if (w->isHidden() || !w->isEnabled() || w == f->inputJEXX || f->shortbar->isAncestorOf(w)
                || rendered.contains(w->objectName(), Qt::CaseInsensitive))
                continue;
            if (auto* e = qobject_cast<QLineEdit*>(w)) {
                // An editable combo box contains a line edit of its own. Skipping that inner one
                // keeps the combo from being listed twice, once as itself and once as its editor.
                if (!e->isReadOnly() && !qobject_cast<QComboBox*>(e->parentWidget()))
                    out << w;
            } else if (auto* c = qobject_cast<QComboBox*>(w)) {
                if (c->isEditable())
                    out << w;
            } else if (qobject_cast<QPlainTextEdit*>(w)) {
                out << w;
            }
        }
        return out;
    }
    QStringList printOut(TBillForm* f)
    {
        // Earlier calls are cleared so that the result holds this print run alone. The texts are
        // then sorted, which makes two runs comparable whatever order the fields were drawn in;
        // repeated texts stay in the list and still count.
        canvas->calls.clear();
        f->btPrint1Click();
        QStringList out = printed();
        out.sort();
        return out;
    }
    void switchTo(TBillForm* f, const QString& variant)
    {
        choose(f->cbFirstTypeName, variant);
        settle();
    }
};

// For each kind: fill the form on its first template, note what the boxes hold and what prints,
// switch to a second template and back, and compare at both stops.
TEST_F(BillKeepsTest, ATemplateSwitchKeepsTheBillOnEveryKind)
{
    for (const Member& m : members()) {
        SCOPED_TRACE(m.name);
        // Opened just to learn which kind the form belongs to. It is dropped before the template
        // is added, so the form under test is created when the new template already exists.
        TBillForm* probe = m.open();
        ASSERT_TRUE(probe);
        const QString kind = probe->billKind().kind;
        m.drop();
        addSecondTemplate(kind, u"换用"_s);
        TBillForm* f = show(m.open());
        ASSERT_TRUE(f);
        const QString first = f->cbFirstTypeName->currentText();
        ASSERT_GE(f->cbFirstTypeName->findText(u"换用"_s), 0);
        // Every box typed into, the amount entered.
        const QList<QWidget*> boxes = typable(f);
        ASSERT_FALSE(boxes.isEmpty());
        int n = 0;
        for (QWidget* box : boxes) {
            // Each box gets its own number, 7101, 7102 and so on, so a value that lands in the
            // wrong box after a switch shows up as a mismatch.
            retype(box, QString::number(7100 + ++n));
            settle();
        }
        // Not every form has to offer an amount: it is entered when the input exists and the
        // template shows the zdJEDX field.
        if (f->inputJEXX && f->fieldShown(u"zdJEDX"_s))
            amountInto(f, u"2345.6"_s);
        // The last box is left, as the user leaves it to pick a template.
        f->cbFirstTypeName->setFocus();
        settle();
        QMap<QString, QString> typed;
        // What the boxes hold once typed (a box may empty itself or another on leaving).
        for (QWidget* box : boxes)
            if (!f->fieldText(box->objectName()).isEmpty())
                typed.insert(box->objectName(), f->fieldText(box->objectName()));
        prompts->records.clear();
        // The printout on the first template is the reference for the one taken after the round
        // trip. It must not be empty, or two blank prints would pass as equal.
        const QStringList before = printOut(f);
        ASSERT_FALSE(before.isEmpty());

        switchTo(f, u"换用"_s);
        ASSERT_EQ(f->cbFirstTypeName->currentText(), u"换用"_s);
        for (auto it = typed.cbegin(); it != typed.cend(); ++it)
            EXPECT_EQ(f->fieldText(it.key()), it.value()) << it.key().toStdString() << " on the new template";
        switchTo(f, first);
        for (auto it = typed.cbegin(); it != typed.cend(); ++it)
            EXPECT_EQ(f->fieldText(it.key()), it.value()) << it.key().toStdString() << " back on the first template";
        // The boxes left empty took the second template's initial values; the first template has none for
        // them, so it leaves them alone. Apart from those the same bill prints.
        QStringList back = printOut(f);
        // Removes the texts that are exactly the initial value and leaves the rest in sorted
        // order, so the list can be compared with the reference directly.
        back.removeAll(u"换用初值"_s);
        EXPECT_EQ(back, before) << "the same bill prints after switching there and back";
        m.drop();
        settle();
    }
}

TEST_F(BillKeepsTest, EmptyFieldsTakeTheNewTemplatesInitialValuesAndGiveThemBack)
{
    TBillForm* f = show(TfmCheckDHD::open());
    ASSERT_TRUE(f);
    // Closes the first form before the template is added; f is dead from here until the next open
    // assigns it again.
    delete fmCheckDHD.data();
    addSecondTemplate(u"电汇单"_s, u"换用"_s);
    f = show(TfmCheckDHD::open());
    const QString first = f->cbFirstTypeName->currentText();
    typeChinese(f->field(u"zdRemark"_s), u"手填备注"_s);
    // The field has to start empty, otherwise finding the initial value in it later would prove
    // nothing about filling empty fields.
    ASSERT_TRUE(f->fieldText(u"zdYT"_s).isEmpty());
    switchTo(f, u"换用"_s);
    EXPECT_EQ(f->fieldText(u"zdYT"_s), u"换用初值"_s) << "an empty field takes the initial value";
    EXPECT_EQ(f->fieldText(u"zdRemark"_s), u"手填备注"_s);
    switchTo(f, first);
    EXPECT_EQ(f->fieldText(u"zdYT"_s), u"换用初值"_s) << "a template without an initial value leaves the box alone";
    EXPECT_EQ(f->fieldText(u"zdRemark"_s), u"手填备注"_s);
}

// ---- the closing question -------------------------------------------------------------------------------

struct ClosePath {
    const char* name;
    // Gets both the fixture and the form because the paths differ in what they need: one clicks
    // through the fixture, some act on the form or its window, others close all forms and use
    // neither.
    std::function<void(BillKeepsTest&, TBillForm*)> close;
};

const std::vector<ClosePath>& closePaths()
{
    static const std::vector<ClosePath> list = {
        {"关闭", [](BillKeepsTest& t, TBillForm* f) { t.click(f->btClose); }},
        {"close button", [](BillKeepsTest&, TBillForm* f) { f->parentWidget()->close(); }},
        {"关闭所有填开单据", [](BillKeepsTest&, TBillForm*) { MainCommands::run(u"m_CloseALL"_s); }},
        {"default drawer set", [](BillKeepsTest&, TBillForm*) { PartyPickers::closeAllBillForms(); }},
        // The history asks the form before it reopens another bill in it.
        {"reopen from history", [](BillKeepsTest&, TBillForm* f) { f->confirmLeavingBill(); }},
    };
    return list;
}

// Looks at the start of each recorded text, so whatever follows that prefix doesn't matter. It
// searches everything recorded since the last clear, which is why callers empty the records just
// before the step they examine.
bool askedToSave(const ScriptedPrompts& p)
{
    for (const auto& r : p.records)
        if (r.text.startsWith(u"是否保存该"_s))
            return true;
    return false;
}

// Runs 8 form kinds against 5 closing paths, 40 pairs, each tried twice: once untouched, where no
// question may come, and once with a party typed in, where it must.
TEST_F(BillKeepsTest, ATypedBillAsksOnEveryClosingPath)
{
    TPerson drawer;
    drawer.setFullName(u"默认出票单位"_s);
    drawer.setBankName(u"默认银行"_s);
    drawer.setBankAccount(u"6200"_s);
    // With a default drawer set, the program has party data of its own to put on a form. Such data
    // must not be mistaken for something the user typed.
    AppCore::instance().defaultDrawer = std::make_unique<TPerson>(drawer);
    for (const Member& m : members()) {
        for (const ClosePath& path : closePaths()) {
            SCOPED_TRACE(std::string(m.name) + " / " + path.name);
            // Each pair needs a main window, so one is created whenever none is held; the same
            // check is repeated after each drop.
            if (!main) {
                main = std::make_unique<Tfm_Main>();
                main->show();
            }
            // Untouched: what the program filled by itself asks nothing.
            TBillForm* f = show(m.open());
            ASSERT_TRUE(f);
            prompts->records.clear();
            path.close(*this, f);
            settle();
            EXPECT_FALSE(askedToSave(*prompts)) << prompts->texts().join(u'|').toStdString();
            // Not all paths destroy the form: the history path merely asks it. Dropping it here
            // makes the next open start from a new form in either case.
            m.drop();
            if (!main) {
                main = std::make_unique<Tfm_Main>();
                main->show();
            }
            // One party box typed: the question comes, No closes without saving.
            f = show(m.open());
            ASSERT_TRUE(f);
            f->btNewClick();
            typeChinese(f->field(m.partyBox), u"手填单位"_s);
            settle();
            prompts->records.clear();
            // The answer has to be queued before the path runs, because the question is answered
            // from this queue while the close is still in progress.
            prompts->buttons.enqueue(QMessageBox::No);
            path.close(*this, f);
            settle();
            EXPECT_TRUE(askedToSave(*prompts)) << prompts->texts().join(u'|').toStdString();
            m.drop();
            // If no question came, the queued No is still waiting. Left there, it would answer a
            // prompt belonging to the next pair and blur which one failed.
            prompts->buttons.clear();
            if (!main) {
                main = std::make_unique<Tfm_Main>();
                main->show();
            }
        }
    }
}

// Here the form is not closed itself; closing the main window has to bring up the same question
// for the bill typed in it.
TEST_F(BillKeepsTest, ATypedBillAsksWhenTheProgramEnds)
{
    TBillForm* f = show(TfmCheckDHD::open());
    ASSERT_TRUE(f);
    click(f->btNewCheck);
    typeChinese(f->field(u"zdOutComp"_s), u"手填出票单位"_s);
    prompts->records.clear();
    prompts->buttons.enqueue(QMessageBox::No);
    main->close();
    settle();
    EXPECT_TRUE(askedToSave(*prompts)) << prompts->texts().join(u'|').toStdString();
}

// The amount is the sole entry, so the question must come from the amount alone, without any party
// box having been edited.
TEST_F(BillKeepsTest, AnAmountTypedAfterNewAsksOnClosing)
{
    TBillForm* f = show(TfmCheckDIVA::open());
    ASSERT_TRUE(f);
    click(f->btNewCheck);
    amountInto(f, u"880"_s);
    prompts->records.clear();
    prompts->buttons.enqueue(QMessageBox::No);
    click(f->btClose);
    EXPECT_TRUE(askedToSave(*prompts)) << prompts->texts().join(u'|').toStdString();
}

// Follows one bill through three closings: just saved, reopened unchanged, and reopened then
// edited. The first two must be silent, and the third must ask.
TEST_F(BillKeepsTest, ASavedOrReopenedBillAsksOnlyAfterAnotherEdit)
{
    TBillForm* f = show(TfmCheckDHD::open());
    ASSERT_TRUE(f);
    typeChinese(f->field(u"zdInComp"_s), u"收款单位"_s);
    amountInto(f, u"12"_s);
    f->FShowSaveMsg = false;
    ASSERT_TRUE(f->btSaveCheckClick());
    // Kept in a local because the form is closed next; the id is what both reopenings and the
    // final query find the row by.
    const int id = f->FCheckID;
    prompts->records.clear();
    click(f->btClose);
    EXPECT_FALSE(askedToSave(*prompts));
    f = show(TfmCheckDHD::open());
    f->BrowseOldCheck(QString(), QString::number(id));
    prompts->records.clear();
    f->parentWidget()->close();
    settle();
    EXPECT_FALSE(askedToSave(*prompts)) << "a reopened bill nobody changed";
    f = show(TfmCheckDHD::open());
    f->BrowseOldCheck(QString(), QString::number(id));
    typeChinese(f->field(u"zdRemark"_s), u"改过"_s);
    prompts->records.clear();
    prompts->buttons.enqueue(QMessageBox::Yes);
    click(f->btClose);
    EXPECT_TRUE(askedToSave(*prompts));
    // Reads the remark back under the original id, which shows that answering Yes updated the
    // existing row.
    EXPECT_EQ(scalar(u"select [备注] from DataDHDTable where [流水号] = ?"_s, {id}).toString(), u"改过"_s);
}

// ---- a voided bill from history ------------------------------------------------------------------------------

TEST_F(BillKeepsTest, AVoidedChequeReopenedAndEditedClosesWithYesAsANewCheque)
{
    // The voided cheque is written straight into the table. As its first row it gets number 1, and
    // the reopening and the queries below rely on that; the new cheque then becomes number 2.
    exec(u"insert into DataZPTable ([票据编号], [票据状态], [收款人全称], [出票日期]) values ('5', '作废', '旧收款人', ?)"_s,
         {today().toString(Qt::ISODate)});
    TBillForm* f = show(TfmCheckZP::open());
    ASSERT_TRUE(f);
    f->BrowseOldCheck(QString(), u"1"_s);
    // A precondition: without the history flag the rest would exercise an ordinary bill and not a
    // reopened one.
    ASSERT_TRUE(f->FFromHistory);
    typeChinese(f->field(u"zdInComp"_s), u"新收款人"_s);
    prompts->records.clear();
    prompts->buttons.enqueue(QMessageBox::Yes); // save it?
    prompts->buttons.enqueue(QMessageBox::Yes); // as a new bill?
    // Becomes null when the form is destroyed, so the test can check that the form is gone without
    // touching a dead pointer.
    QPointer<TBillForm> held = f;
    click(f->btClose);
    EXPECT_FALSE(prompts->saw(u"支票已经作废,保存失败！"_s)) << prompts->texts().join(u'|').toStdString();
    EXPECT_FALSE(held) << "the window closes";
    // Two rows mean the edit went into a new cheque. The next two queries check that the old row
    // kept its voided status and that the new payee is on row 2.
    EXPECT_EQ(scalar(u"select count(*) from DataZPTable"_s).toInt(), 2);
    EXPECT_EQ(scalar(u"select [票据状态] from DataZPTable where [流水号] = 1"_s).toString(), u"作废"_s);
    EXPECT_EQ(scalar(u"select [收款人全称] from DataZPTable where [流水号] = 2"_s).toString(), u"新收款人"_s);
}

// ---- empty is empty text ------------------------------------------------------------------------------------

// The listed columns of a row that hold NULL.
QStringList nullColumns(const QString& table, int id, const QStringList& columns)
{
    // Table and column names can't be bound as SQL parameters, so they are joined into the text;
    // they come from the fixed lists in the test, while the id is bound.
    QStringList out;
    for (const QString& c : columns)
        if (scalar(u"select ["_s + c + u"] is null from "_s + table + u" where [流水号] = ?"_s, {id}).toBool())
            out << c;
    return out;
}

// Saves three forms with fields left unfilled and checks that the listed columns hold empty text
// and not NULL, which SQL comparisons such as = '' would miss.
TEST_F(BillKeepsTest, EmptyBoxesAreStoredAsEmptyTexts)
{
    struct Case {
        const char* what;
        std::function<TBillForm*()> open;
        QString table;
        QStringList columns;
    };
    const Case cases[] = {
        {"cheque with the payee placeholder", [] { return static_cast<TBillForm*>(TfmCheckZP::open()); },
         u"DataZPTable"_s, {u"收款人全称"_s, u"其他选项"_s, u"备注"_s}},
        {"remittance without ticks", [] { return static_cast<TBillForm*>(TfmCheckJWH::open()); }, u"DataJWHTable"_s,
         {u"汇款人类型"_s, u"费用承担"_s, u"收款类型"_s, u"汇款人身份编号"_s, u"其他选项"_s}},
        {"waybill without a receiver", [] { return static_cast<TBillForm*>(TfmCheckKDD::open()); },
         u"DataKDDTable"_s, {u"收件单位"_s, u"其他选项"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TBillForm* f = show(c.open());
        ASSERT_TRUE(f);
        f->FShowSaveMsg = false;
        f->FSaved = false;
        ASSERT_TRUE(f->save());
        // This is the check that tells NULL from empty text. The comparison with QString() below
        // can't, since Qt treats a null string and an empty one as equal and a NULL column reads
        // back as empty too.
        EXPECT_EQ(nullColumns(c.table, f->FCheckID, c.columns), QStringList()) << prompts->texts().join(u'|').toStdString();
        // The three columns named here are checked for NULL alone; the others must also be empty.
        for (const QString& col : c.columns)
            if (col != u"汇款人身份编号"_s && col != u"其他选项"_s && col != u"备注"_s)
                EXPECT_EQ(scalar(u"select ["_s + col + u"] from "_s + c.table + u" where [流水号] = ?"_s, {f->FCheckID})
                              .toString(),
                          QString());
        delete f;
        settle();
    }
}

TEST_F(BillKeepsTest, TheDraftBatchListStoresAnEmptyGroupAsEmptyText)
{
    exec(u"insert into DataDIVATable ([票据编号], [收款人全称]) values ('D1', '收款单位')"_s);
    // The group is passed as a null QString, which Qt's SQL layer binds as NULL unless it is
    // turned into empty text on the way.
    EXPECT_EQ(DivaBatchList::addFromHistory(billtest::db(), u"1"_s, QString()), 1);
    // In SQL, = '' never matches NULL, so the two counts together place the single added row on
    // the empty text side.
    EXPECT_EQ(scalar(u"select count(*) from MultiPrintDIVA where [批打分组] is null"_s).toInt(), 0);
    EXPECT_EQ(scalar(u"select count(*) from MultiPrintDIVA where [批打分组] = ''"_s).toInt(), 1);
}

// ---- an amount that arrives whole ----------------------------------------------------------------------------

TEST(ArrivedAmountText, TakesDigitsOnePointCommasBlanksALeadingSignAndATrailingYuan)
{
    // An empty optional means the text is refused. The separate flag marks refusals where the text
    // is a proper amount with a minus sign: "-5" sets it, while "-", "--5" and "-5万" are refused
    // without it.
    const struct {
        QString in;
        std::optional<QString> out;
        bool negative = false;
    } cases[] = {
        {u"１２，３４５．６元"_s, u"12345.6"_s},
        {u"1234.5元"_s, u"1234.5"_s},
        {u"￥88圆"_s, u"88"_s},
        {u" 12 元 "_s, u"12"_s},
        // A unit inside the digits would change the amount's size if dropped.
        {u"12元3"_s, std::nullopt},
        {u"12元5角"_s, std::nullopt},
        {u"5万元"_s, std::nullopt},
        {u"元"_s, std::nullopt},
        {u"12.元"_s, std::nullopt},
        {u"12元元"_s, std::nullopt},
        {u"-5"_s, std::nullopt, true},
        {u"￥-12.5元"_s, std::nullopt, true},
        {u"-￥3"_s, std::nullopt, true},
        {u"－5"_s, std::nullopt, true},
        {u"-"_s, std::nullopt},
        {u"--5"_s, std::nullopt},
        {u"-5万"_s, std::nullopt},
        {u"1234.50"_s, u"1234.50"_s},
        {u"￥1,234.50"_s, u"1234.50"_s},
        {u" 1，234 "_s, u"1234"_s},
        {u"\u3000１２３．５"_s, u"123.5"_s},
        {u"$12"_s, u"12"_s},
        {u"1e308"_s, std::nullopt},
        {u"5万"_s, std::nullopt},
        {u"1.2.3"_s, std::nullopt},
        {u"12￥"_s, std::nullopt},
        {u"1+1"_s, std::nullopt},
    };
    // Both functions see each text, so a row also proves that an accepted amount is not reported
    // as negative.
    for (const auto& c : cases) {
        EXPECT_EQ(arrivedAmountText(c.in), c.out) << c.in.toStdString();
        EXPECT_EQ(arrivedAmountIsNegative(c.in), c.negative) << c.in.toStdString();
    }
}

TEST_F(BillKeepsTest, APastedOrCommittedAmountIsTakenWholeOrRefused)
{
    TBillForm* f = show(TfmCheckDHD::open());
    ASSERT_TRUE(f);
    // Goes through the real clipboard and Ctrl+V, so the whole text reaches the input at once. The
    // input is cleared first to keep earlier digits from joining it, and Return finishes the
    // entry.
    const auto paste = [&](const QString& text) {
        QGuiApplication::clipboard()->setText(text);
        f->inputJEXX->clear();
        f->inputJEXX->show();
        f->inputJEXX->setFocus();
        QTest::keyClick(f->inputJEXX, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(f->inputJEXX, Qt::Key_Return);
        settle();
    };
    // Delivers the text the way an input method does, as one committed string with no key presses,
    // so a filter on single keys would not see it.
    const auto commit = [&](const QString& text) {
        f->inputJEXX->clear();
        f->inputJEXX->show();
        f->inputJEXX->setFocus();
        QInputMethodEvent e;
        e.setCommitString(text);
        QApplication::sendEvent(f->inputJEXX, &e);
        QTest::keyClick(f->inputJEXX, Qt::Key_Return);
        settle();
    };
    const QString refused = u"金额只能为数值，例如：123.50"_s;
    amountInto(f, u"8"_s);
    for (const QString& bad : {u"1e308"_s, u"5万"_s}) {
        SCOPED_TRACE(bad.toStdString());
        prompts->records.clear();
        paste(bad);
        EXPECT_TRUE(prompts->saw(refused)) << prompts->texts().join(u'|').toStdString();
        // 1308.00 is what 1e308 would become if the letter were simply dropped, and 5.00 is what
        // 5万 would become without its unit. Either would be a wrong amount on the bill.
        EXPECT_NE(f->amount().figures(), u"1308.00"_s);
        EXPECT_NE(f->amount().figures(), u"5.00"_s);
        // Cleared between the two ways of entry, so the refusal of the paste can't stand in for
        // that of the commit.
        prompts->records.clear();
        commit(bad);
        EXPECT_TRUE(prompts->saw(refused));
        EXPECT_NE(f->amount().figures(), u"1308.00"_s);
        EXPECT_NE(f->amount().figures(), u"5.00"_s);
    }
    // The currency sign and the comma are stripped, giving 1234.50. The full-width text committed
    // next ends as 123.50, in plain digits and padded to two decimals.
    paste(u"￥1,234.50"_s);
    EXPECT_EQ(f->amount().figures(), u"1234.50"_s);
    commit(u"１２３．５"_s);
    EXPECT_EQ(f->amount().figures(), u"123.50"_s);
}

} // namespace
