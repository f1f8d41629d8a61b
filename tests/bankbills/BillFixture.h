#pragma once
// A small bill kind over fixture templates, its member form, and helpers that drive the form as a user does.
#include "support/RunFolderFixture.h"
#include "support/TypeText.h"

#include "app/MainMDI.h"
#include "bankbills/BillControls.h"
#include "bankbills/BillForm.h"
#include "core/AppCore.h"
#include "core/Database.h"
#include "platform/RecordingCanvas.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QMessageBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace billtest {

inline const QString kKind = QStringLiteral("测试单");
inline const QString kTable = QStringLiteral("DataTestTable");

// The member: parties without province and city, amount, date, use, registered numbers, remark, free fields.
class TfmCheckTest : public TBillForm {
public:
    explicit TfmCheckTest(const QString& kind = kKind)
        : TBillForm({kind, QStringLiteral("fmCheckTest"), kTable, QStringLiteral("mTestSearch")})
    {
    }
    static inline QPointer<TfmCheckTest> instance;

protected:
    void declareFields() override
    {
        declareDrawer({false, true});
        declarePayee({false, true});
        declareAmount({});
        declareIssueDate(true);
        declareUse(true);
        declareBillNumber(true);
        declareRemark();
        declareFreeFields(true);
    }
    std::vector<BillColumn> kindColumns() override
    {
        return {{QStringLiteral("用途"), fieldText(QStringLiteral("zdYT"))},
                {QStringLiteral("收款人全称"), payeeName()},
                {QStringLiteral("收款人开户行"), fieldText(QStringLiteral("zdInBank"))},
                {QStringLiteral("收款人账号"), fieldText(QStringLiteral("zdInBankAcct"))},
                {QStringLiteral("出票人全称"), fieldText(QStringLiteral("zdOutComp"))},
                {QStringLiteral("出票人账号"), fieldText(QStringLiteral("zdOutBankAcct"))},
                {QStringLiteral("出票人开户行"), fieldText(QStringLiteral("zdOutBank"))}};
    }
    void loadKindColumns(const QSqlRecord& row) override
    {
        setFieldText(QStringLiteral("zdYT"), row.value(QStringLiteral("用途")).toString());
        setInComp(row.value(QStringLiteral("收款人全称")).toString());
        setInBank(row.value(QStringLiteral("收款人开户行")).toString());
        setInBankAcct(row.value(QStringLiteral("收款人账号")).toString());
        setOutComp(row.value(QStringLiteral("出票人全称")).toString());
        setOutBankAcct(row.value(QStringLiteral("出票人账号")).toString());
        setOutBank(row.value(QStringLiteral("出票人开户行")).toString());
    }
};

inline QSqlDatabase db()
{
    return AppCore::instance().database();
}

inline void exec(const QString& sql, const QVariantList& values = {})
{
    QSqlQuery q(db());
    ASSERT_TRUE(Db::exec(q, sql, values)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
}

inline QVariant scalar(const QString& sql, const QVariantList& values = {})
{
    QSqlQuery q(db());
    if (!Db::exec(q, sql, values) || !q.next())
        return QVariant();
    return q.value(0);
}

inline int rows()
{
    return scalar(QStringLiteral("select count(*) from DataTestTable")).toInt();
}

inline QString stored(int id, const QString& column)
{
    return scalar(QStringLiteral("select [") + column + QStringLiteral("] from DataTestTable where [流水号] = ?"), {id}).toString();
}

// Every item row of template from, every column as it is, for template to.
inline void copyItems(int from, int to)
{
    QSqlQuery cols(db());
    cols.exec(QStringLiteral("PRAGMA table_info(ckControl)"));
    QStringList names;
    while (cols.next())
        if (cols.value(1).toString().compare(QStringLiteral("CheckTypeID"), Qt::CaseInsensitive) != 0
            && !cols.value(5).toBool())
            names << QStringLiteral("[") + cols.value(1).toString() + QStringLiteral("]");
    exec(QStringLiteral("insert into ckControl (CheckTypeID, ") + names.join(QLatin1Char(',')) + QStringLiteral(") select ?, ")
             + names.join(QLatin1Char(',')) + QStringLiteral(" from ckControl where CheckTypeID = ?"),
         {to, from});
}

// A second template of a kind: template from's row under a new variant (common, not default, enabled) and
// every one of its items. Answers the new template's id.
inline int copyTemplate(int from, const QString& variant)
{
    const int to = scalar(QStringLiteral("select max(CheckTypeID) + 1 from CKTypeTable")).toInt();
    exec(QStringLiteral("insert into CKTypeTable (CheckTypeID, TypeFirstName, TypeDescribe, TypeName, ImgFile, XMove, "
                        "YMove, HVPrint, PWidth, PHeight, TWidth, THeight, Visiable, IsDefault, IsCommon, CheckBoxs, "
                        "ShowOrd) select ?, TypeFirstName, ?, TypeFirstName || '（' || ? || '）', ImgFile, XMove, YMove, "
                        "HVPrint, PWidth, PHeight, TWidth, THeight, '启用', '0', '是', CheckBoxs, ShowOrd + 1 "
                        "from CKTypeTable where CheckTypeID = ?"),
         {to, variant, variant, from});
    copyItems(from, to);
    return to;
}

struct Item {
    QString name;
    QString type = QStringLiteral("TEXT");
    int printItem = 1;
};

// Every item of the kind, in print order.
inline const std::vector<Item>& items()
{
    static const std::vector<Item> list = [] {
        std::vector<Item> l;
        for (const char* name : {"ZDOUTCOMP", "ZDOUTBANK", "ZDOUTBANKACCT", "ZDINCOMP", "ZDINBANK", "ZDINBANKACCT",
                                 "ZDJEDX", "ZDJEXX", "CGJEXX", "ZDYY", "ZDQW", "ZDBW", "ZDSW", "ZDWY", "ZDQY", "ZDBY",
                                 "ZDSY", "ZDY", "ZDJ", "ZDF", "ZDNIAN", "ZDYUE", "ZDRI", "CGNIANYUERI", "ZDYT", "CGYT",
                                 "ZDPJBH", "ZDREMARK", "ZDDEF1", "ZDDEF2", "ZDDEF3", "ZDDEF4", "ZDDEF5", "CGINCOMP",
                                 "CGOUTCOMP"})
            l.push_back({QString::fromLatin1(name)});
        for (int n = 0; n < 8; ++n)
            l.push_back({QStringLiteral("DEFCHECK%1").arg(n), QStringLiteral("CHECKBOX")});
        // Items that print nothing whatever their row says: the date picker and the picker shapes.
        l.push_back({QStringLiteral("SELDATE")});
        l.push_back({QStringLiteral("SHPHKR"), QStringLiteral("SHAPE")});
        l.push_back({QStringLiteral("SHPSKR")});
        l.push_back({QStringLiteral("ZDNOTPRINTED"), QStringLiteral("TEXT"), 0});
        return l;
    }();
    return list;
}

struct TemplateSpec {
    int id;
    QString variant;
    QString isDefault = QStringLiteral("0");
    QString isCommon = QStringLiteral("是");
    QString checkBoxs;
    int width = 800, height = 400;
    // Items the template does not show.
    QStringList hidden;
    QString visiable = QStringLiteral("启用");
};

// Screen position of the item at index i; print position 0.1 mm.
inline QRect screenBox(size_t i)
{
    return QRect(10 + int(i % 6) * 125, 10 + int(i / 6) * 32, 115, 22);
}

inline void addTemplate(const TemplateSpec& t, const QString& kind = kKind)
{
    exec(QStringLiteral("insert into CKTypeTable (CheckTypeID, TypeFirstName, TypeDescribe, TypeName, ImgFile, Visiable, "
                        "IsDefault, IsCommon, XMove, YMove, HVPrint, TWidth, THeight, CheckBoxs) "
                        "values (?, ?, ?, ?, 'dhd_default.jpg', ?, ?, ?, 0, 0, 0, ?, ?, ?)"),
         {t.id, kind, t.variant, kind + QStringLiteral("（") + t.variant + QStringLiteral("）"), t.visiable, t.isDefault,
          t.isCommon, t.width, t.height, t.checkBoxs});
    for (size_t i = 0; i < items().size(); ++i) {
        const QString name = items()[i].name;
        const QRect r = screenBox(i);
        exec(QStringLiteral("insert into ckControl (CheckTypeID, CtlName, CtlCName, CtlType, CtlX, CtlY, SrcX, SrcY, SrcW, "
                            "SrcH, CtlFontName, CtlFontSize, NeedShow, NeedPrint) "
                            "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '宋体', 10, ?, 1)"),
             {t.id, name, name, items()[i].type, 100 + int(i) * 10, 200 + int(i) * 10, r.x(), r.y(),
              r.width(), r.height(), t.hidden.contains(name) ? 0 : 1});
    }
}

inline void addKindItems(const QString& kind = kKind)
{
    int ord = 0;
    for (const Item& it : items())
        exec(QStringLiteral("insert into NameDict (CheckTypeName, CtlName, CtlLabel, CtlType, PrintItem, ShowOrd) "
                            "values (?, ?, ?, ?, ?, ?)"),
             {kind, it.name, it.name, it.type, it.printItem, ord += 10});
}

inline void createTable()
{
    exec(QStringLiteral(
        "create table DataTestTable ([流水号] INTEGER PRIMARY KEY AUTOINCREMENT, [模板种类] TEXT, [其他选项] TEXT, "
        "[票据编号] TEXT, [票据状态] TEXT, [备注] TEXT, [币种] TEXT, [金额] TEXT, [出票日期] TEXT, [用途] TEXT, "
        "[收款人全称] TEXT, [收款人开户行] TEXT, [收款人账号] TEXT, [出票人全称] TEXT, [出票人账号] TEXT, "
        "[出票人开户行] TEXT, [自定义1] TEXT, [自定义2] TEXT, [自定义3] TEXT, [自定义4] TEXT, [自定义5] TEXT)"));
}

// The three fixture templates: 甲行 (default, three tick items, 自定义4 hidden), 乙行 (common, eight tick
// items, remembers capitals and 美元), 丙行 (not common).
inline void addFixtureTemplates()
{
    addKindItems();
    addTemplate({901, QStringLiteral("甲行"), QStringLiteral("默认"), QStringLiteral("是"), QStringLiteral("加急,普通,电子"),
                 800, 400, {QStringLiteral("ZDDEF4")}});
    addTemplate({902, QStringLiteral("乙行"), QStringLiteral("0"), QStringLiteral("是"),
                 QStringLiteral("一,二,三,四,五,六,七,八"), 760, 420});
    addTemplate({903, QStringLiteral("丙行"), QStringLiteral("0"), QStringLiteral("否"), QString(), 700, 380});
    exec(QStringLiteral("insert into DMTable (CheckTypeID, DMName, DMValue) values (902, 'cfgDateChinese', '1'), "
                        "(902, 'cfgDefaultMoney', '美元')"));
}

// Everything a form shows and holds, as a text per control: every box with its list, every option and date,
// the bill's id and saved state and the caption. Two faces are equal when the user could tell no difference.
inline QStringList formFace(TBillForm* form)
{
    QStringList out{QStringLiteral("ID=%1 saved=%2 history=%3").arg(form->FCheckID).arg(form->FSaved).arg(form->FFromHistory),
                    QStringLiteral("caption=") + form->windowTitle()};
    for (QWidget* w : form->findChildren<QWidget*>()) {
        QString value;
        if (auto* c = qobject_cast<QComboBox*>(w)) {
            QStringList items;
            for (int i = 0; i < c->count(); ++i)
                items << c->itemText(i);
            value = c->currentText() + QStringLiteral(" [") + items.join(QLatin1Char('|')) + QLatin1Char(']');
        } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
            if (qobject_cast<QComboBox*>(e->parentWidget()))
                continue;
            value = e->text();
        } else if (auto* m = qobject_cast<QPlainTextEdit*>(w)) {
            value = m->toPlainText();
        } else if (auto* b = qobject_cast<QCheckBox*>(w)) {
            value = b->isChecked() ? QStringLiteral("ticked") : QStringLiteral("unticked");
        } else if (auto* d = qobject_cast<QDateTimeEdit*>(w)) {
            value = d->dateTime().toString(Qt::ISODate);
        } else {
            continue;
        }
        out << w->objectName() + QLatin1Char('=') + value + QStringLiteral(" tip=") + w->toolTip();
    }
    return out;
}

class BillFormTest : public RunFolderTest {
public:
    void SetUp() override
    {
        RunFolderTest::SetUp();
        Tfm_Main::browserFactory() = [](QWidget* parent) { return new QWidget(parent); };
        main = std::make_unique<Tfm_Main>();
        main->resize(1400, 900);
        main->show();
        createTable();
        addFixtureTemplates();
        canvas = std::make_shared<RecordingCanvas>();
        AppCore::instance().setPrintCanvas(canvas);
        prompts->records.clear();
    }
    void TearDown() override
    {
        // The main window takes its child windows with it.
        main.reset();
        delete TfmCheckTest::instance.data();
        RunFolderTest::TearDown();
    }

    TfmCheckTest* open()
    {
        TfmCheckTest* f = TBillForm::open(TfmCheckTest::instance);
        if (f) {
            f->parentWidget() ? f->parentWidget()->show() : f->show();
            QApplication::processEvents();
        }
        return f;
    }

    // A member form opened by its own command, shown in its sub-window.
    template <class F>
    F* show(F* f)
    {
        if (f) {
            f->parentWidget() ? f->parentWidget()->show() : f->show();
            QApplication::processEvents();
        }
        return f;
    }
    template <class W = QWidget>
    W* control(const QString& name)
    {
        return qobject_cast<W*>(form->field(name));
    }

    // Typing ASCII into a box the way a user does: focus, then keys.
    void type(QWidget* w, const QString& text)
    {
        w->setFocus();
        QApplication::processEvents();
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : w;
        QTest::keyClicks(target, text);
    }
    // Types over what the box holds: the user selects it with the cursor keys first.
    void retype(QWidget* w, const QString& text)
    {
        w->setFocus();
        QApplication::processEvents();
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : w;
        QTest::keyClick(target, Qt::Key_Home);
        QTest::keyClick(target, Qt::Key_End, Qt::ShiftModifier);
        QTest::keyClicks(target, text);
    }
    // Chinese arrives as an input-method commit, over what the box held (the user selects it all first).
    void typeChinese(QWidget* w, const QString& text)
    {
        w->setFocus();
        QApplication::processEvents();
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : w;
        selectAllByKeys(target);
        commitText(target, text);
    }
    void click(QWidget* w)
    {
        // A tick box toggles on its indicator.
        const QPoint at = qobject_cast<QCheckBox*>(w) ? QPoint(6, w->height() / 2) : w->rect().center();
        QTest::mouseClick(w, Qt::LeftButton, {}, at);
        settle();
    }
    // Runs what the event loop owes, deferred deletions of closed windows included.
    static void settle()
    {
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
    // Enters the amount through the input box laid over the capital amount, and commits it with Enter.
    void enterAmount(const QString& text)
    {
        click(control(QStringLiteral("zdJEDX")));
        QTest::keyClicks(form->inputJEXX, text);
        QTest::keyClick(form->inputJEXX, Qt::Key_Return);
        QApplication::processEvents();
    }
    // Types an amount straight into a form's input box and commits it with Enter.
    static void amountInto(TBillForm* f, const QString& text)
    {
        f->inputJEXX->setText(QString());
        f->inputJEXX->show();
        f->inputJEXX->setFocus();
        QTest::keyClicks(f->inputJEXX, text);
        QTest::keyClick(f->inputJEXX, Qt::Key_Return);
        QApplication::processEvents();
    }
    // Chooses an item from the open list of a drop-down box.
    void choose(QComboBox* box, const QString& text)
    {
        const int target = box->findText(text);
        ASSERT_GE(target, 0) << text.toStdString();
        box->setFocus();
        box->showPopup();
        QAbstractItemView* list = box->view();
        list->setCurrentIndex(box->model()->index(target, 0));
        QTest::keyClick(list, Qt::Key_Return);
        // The offscreen platform gives the activation back to no window once the list closes.
        QApplication::setActiveWindow(box->window());
        settle();
        ASSERT_EQ(box->currentIndex(), target);
    }
    QStringList printed() const
    {
        QStringList out;
        for (const CanvasCall& c : canvas->texts())
            out << c.text;
        return out;
    }
    int begins() const
    {
        int n = 0;
        for (const CanvasCall& c : canvas->calls)
            n += c.kind == CanvasCall::Begin;
        return n;
    }
    // Each page's texts as the printer got them, with their device positions, fonts and colours.
    QList<QList<CanvasCall>> paperPages() const
    {
        QList<QList<CanvasCall>> out(1);
        for (const CanvasCall& c : canvas->calls) {
            if (c.kind == CanvasCall::NewPage)
                out.append(QList<CanvasCall>());
            else if (c.kind == CanvasCall::Text)
                out.last() << c;
        }
        return out;
    }
    // Two pages drew the same texts at the same device points, in the same fonts and colours.
    static void expectSamePage(const QList<CanvasCall>& a, const QList<CanvasCall>& b)
    {
        ASSERT_FALSE(a.isEmpty());
        ASSERT_EQ(a.size(), b.size());
        for (qsizetype i = 0; i < a.size(); ++i) {
            const CanvasCall &x = a[i], &y = b[i];
            EXPECT_TRUE(x.x == y.x && x.y == y.y && x.text == y.text && x.font == y.font && x.color == y.color)
                << i << " " << x.text.toStdString() << " " << x.x << "," << x.y << " / " << y.text.toStdString() << " "
                << y.x << "," << y.y;
        }
    }
    // A batch asked the form's save question, with the choice to cancel the batch.
    bool batchAskedToSave() const
    {
        for (const PromptRecord& r : prompts->records)
            if (r.text.startsWith(QStringLiteral("是否保存该")))
                return r.buttons.testFlag(QMessageBox::Cancel);
        return false;
    }
    // No document began: no file was asked for or written, no job is open and the form shows what it showed.
    void expectNoDocument(TBillForm* bill, const QStringList& faceBefore, const QString& file)
    {
        for (const PromptRecord& r : prompts->records)
            EXPECT_NE(r.kind, QStringLiteral("save")) << r.caption.toStdString();
        EXPECT_FALSE(QFileInfo::exists(file));
        EXPECT_EQ(formFace(bill), faceBefore);
        EXPECT_FALSE(AppCore::instance().printGoAhead);
        EXPECT_FALSE(bill->lastJobPrinted());
    }

    std::unique_ptr<Tfm_Main> main;
    std::shared_ptr<RecordingCanvas> canvas;
    TfmCheckTest* form = nullptr;
};

} // namespace billtest
