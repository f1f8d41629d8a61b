// Every bill form on every shipped template, its boxes typed full as a user types them, printed with its
// own print command to "PDF 文件": every glyph pdftotext reads lies inside its item's box on the layout the
// template was made from, clear of the pre-printed words and on the paper.
#include "LayoutMarks.h"
#include "bankbills/BillFixture.h"
#include "support/PdfBoxes.h"
#include "support/TypeText.h"

#include "bankbills/CheckDEF.h"
#include "bankbills/CheckDHD.h"
#include "bankbills/CheckDIVA.h"
#include "bankbills/CheckJKD.h"
#include "bankbills/CheckJWH.h"
#include "bankbills/CheckJZD.h"
#include "bankbills/CheckZP.h"
#include "platform/Printers.h"
#include "platform/QPrinterCanvas.h"
#include "core/DAOPerson.h"
#include "sysdata/PersonInfo.h"
#include "sysdata/PersonManage.h"
#include "waybills/CheckKDD.h"
#include "widgets/GbkLimit.h"

#include <QDialog>
#include <QHash>
#include <QMessageBox>
#include <QSet>
#include <QStandardPaths>

#include <algorithm>
#include <cstdio>

using namespace Qt::StringLiterals;
using layoutmarks::layoutItem;
using layoutmarks::printedWords;

namespace {

const QString kOverflow = u"以下项目超出打印框："_s;


// What pdftotext's rounding of glyph boxes may add, mm.
constexpr double kTolerance = 0.05;

enum class Script { Chinese, Latin, Mixed };

const char* scriptName(Script s)
{
    return s == Script::Chinese ? "Chinese" : s == Script::Latin ? "Latin" : "mixed";
}

// Each item of one print job is typed with its own character, so that every word read back names its item.
const QString kIdHan = u"甲乙丙丁戊己庚辛壬癸子丑寅卯辰巳午未申酉戌亥"_s;
const QString kIdLatin = u"ABCDEFGHIJKLMNOPQRSTUVWXYZ"_s;
constexpr int kPerJob = 22;

// A text of at most `bytes` GBK bytes for the item with id k: its Chinese character, its capital with the
// digits between, or the two in turn (so that wrapped lines end on a Chinese character across the wrap).
// Cells print one character a word: there every character is the capital.
QString valueFor(Script script, int k, int bytes, bool spaced)
{
    QString s;
    int used = 0;
    for (int i = 0;; ++i) {
        QChar c;
        if (script == Script::Chinese)
            c = kIdHan.at(k);
        else if (script == Script::Latin)
            c = i % 2 && !spaced ? QChar(u'0' + (i / 2) % 10) : kIdLatin.at(k);
        else
            c = i % 2 ? kIdHan.at(k) : kIdLatin.at(k);
        const int n = c.unicode() < 0x80 ? 1 : 2;
        if (used + n > bytes)
            break;
        s += c;
        used += n;
    }
    return s;
}

// The id a word carries, -1 for none, -2 for two of them.
int idOf(const QString& word)
{
    int id = -1;
    for (QChar c : word.normalized(QString::NormalizationForm_KC)) {
        int k = kIdHan.indexOf(c);
        if (k < 0)
            k = kIdLatin.indexOf(c);
        if (k < 0)
            continue;
        if (id >= 0 && id != k)
            return -2;
        id = k;
    }
    return id;
}

double outside(const PdfWord& w, const formgen::Item& it)
{
    return std::max({0.0, it.x - w.x, w.right - (it.x + it.w), it.y - w.y, w.bottom - (it.y + it.h)});
}

class FormsPrintInside : public billtest::BillFormTest {
public:
    void SetUp() override
    {
        billtest::BillFormTest::SetUp();
        AppCore::instance().setPrintCanvas(std::make_shared<QPrinterCanvas>(kPdfPrinterName));
        AppCore::instance().setCurrentPrinter(kPdfPrinterName);
        // What the address book stores: a party field whose box takes more is typed to that.
        Tfrm_PersonInfo editor;
        m_book = {{u"COMP"_s, gbkLimitOf(editor.edtName)},
                  {u"BANK"_s, gbkLimitOf(editor.edtBank)},
                  {u"ACCT"_s, gbkLimitOf(editor.edtBankAcct)}};
    }
    void TearDown() override
    {
        main.reset();
        delete m_form.data();
        billtest::BillFormTest::TearDown();
    }

    template <class Form>
    void printsInsideOnEveryTemplate(const QString& kind, bool fromAddressBook = false)
    {
        if (QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty())
            GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
        Form* f = Form::open();
        ASSERT_TRUE(f);
        m_form = f;
        f->parentWidget() ? f->parentWidget()->show() : f->show();
        settle();
        int templates = 0;
        for (const formgen::Template& t : formgen::billTemplates()) {
            if (t.kind != kind)
                continue;
            ++templates;
            SCOPED_TRACE(t.variant.toStdString());
            if (f->cbFirstTypeName->currentText() != t.variant)
                choose(f->cbFirstTypeName, t.variant);
            settle();
            ASSERT_EQ(f->FCheckTypeID, t.id);
            // The cheque prints the drawer's bank and account when asked to (an option of each template).
            if (auto* zp = qobject_cast<TfmCheckZP*>(f)) {
                for (QCheckBox* box : {zp->cfgPrintOutBankAcct, zp->cfgPrintOutBank}) {
                    if (!box->isChecked())
                        click(box);
                }
            }
            fromAddressBook ? checkPickedParties(f, t) : checkTemplate(f, t);
        }
        EXPECT_GT(templates, 0);
    }

private:
    struct Typed {
        const formgen::Item* item = nullptr;
        QString value;
    };

    // The layout items the user types on this template, accounts first: a typed account looks its bank up.
    QList<const formgen::Item*> typedItems(TBillForm* f, const formgen::Template& t)
    {
        QList<const formgen::Item*> items;
        for (const formgen::Item& it : t.items) {
            QWidget* box = f->field(it.name);
            if (it.limit == 0 || !box || box->isHidden())
                continue;
            if (auto* e = qobject_cast<QLineEdit*>(box); e && e->isReadOnly())
                continue; // a counterfoil twin follows its face box
            items << &it;
        }
        const auto rank = [](const formgen::Item* it) {
            if (it->name.endsWith(u"ACCT"_s))
                return 0;
            // The destination station follows the receiver city while it is typed.
            return it->name == u"CBDESTSITE"_s ? 2 : 1;
        };
        std::stable_sort(items.begin(), items.end(), [&](auto* a, auto* b) { return rank(a) < rank(b); });
        return items;
    }

    // Types a value of the box's own limit (the address book's for a party field whose box takes more).
    QString typeFull(TBillForm* f, const formgen::Item& it, Script script, int id)
    {
        QWidget* box = f->field(it.name);
        box->setFocus();
        settle();
        // An overlay (a name list, an account list, a province picker) may take the typing.
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : box;
        int limit = gbkLimitOf(target);
        if (m_ownLimits) {
            // A box without a limit is typed to what its item was made for, and named.
            if (limit <= 0) {
                m_unlimited << it.name;
                limit = it.limit;
            }
        } else {
            EXPECT_GT(limit, 0) << it.name.toStdString() << " takes text without a limit";
            // The correspondent bank comes from the address book's custom fields, not from its bank columns.
            for (const auto& [suffix, stored] : m_book) {
                if (it.name.endsWith(suffix) && !it.name.startsWith(u"INNERAGENT"_s))
                    limit = std::min(limit, stored);
            }
        }
        const QString value = valueFor(script, id, limit, it.pitch > 0);
        const bool ascii = script == Script::Latin;
        selectAllByKeys(target);
        if (ascii) {
            QTest::keyClicks(target, value);
        } else {
            commitText(target, value);
        }
        settle();
        return value;
    }

    void checkTemplate(TBillForm* f, const formgen::Template& t)
    {
        const QList<const formgen::Item*> items = typedItems(f, t);
        ASSERT_FALSE(items.isEmpty());
        double farthest = 0;
        QString farthestItem;
        int jobs = 0, glyphs = 0;
        for (Script script : {Script::Chinese, Script::Latin, Script::Mixed}) {
            for (qsizetype first = 0; first < items.size(); first += kPerJob) {
                SCOPED_TRACE(scriptName(script));
                for (const formgen::Item* it : items)
                    f->setFieldText(it->name, QString());
                QList<Typed> typed;
                for (qsizetype k = first; k < std::min(items.size(), first + kPerJob); ++k)
                    typed.append({items[k], typeFull(f, *items[k], script, int(k - first))});
                // Leaving the last box hands an overlay's text to its box.
                f->btPrint1->setFocus();
                settle();
                for (const Typed& ty : typed)
                    EXPECT_FALSE(f->fieldText(ty.item->name).isEmpty()) << ty.item->name.toStdString();
                const QString file = dir->path() + u"/%1-%2.pdf"_s.arg(t.id).arg(jobs++);
                prompts->files.enqueue(file);
                prompts->records.clear();
                if (m_ownLimits) {
                    // Whatever the print job finds outside its box is named; No prints nothing.
                    prompts->buttons.enqueue(QMessageBox::No);
                    click(f->btPrint1);
                    prompts->buttons.clear();
                    checkQuestion(t);
                    continue;
                }
                click(f->btPrint1);
                for (const QString& text : prompts->texts())
                    EXPECT_FALSE(text.startsWith(kOverflow)) << text.toStdString();
                ASSERT_TRUE(f->lastJobPrinted());
                const QList<PdfPage> pages = readPdfBoxes(file);
                ASSERT_EQ(pages.size(), 1);
                glyphs += checkPage(t, pages[0], typed, farthest, farthestItem);
            }
        }
        if (m_ownLimits) {
            std::printf("%s（%s）at each box's own limit: named outside their boxes: %s; boxes without a limit: %s\n",
                        qPrintable(t.kind), qPrintable(t.variant), qPrintable(QStringList(m_named.values()).join(u' ')),
                        qPrintable(m_unlimited.join(u' ')));
            std::fflush(stdout);
            EXPECT_TRUE(m_unlimited.isEmpty()) << qPrintable(m_unlimited.join(u' ')) << " take text without a limit";
            m_named.clear();
            m_unlimited.clear();
            return;
        }
        std::printf("%s（%s）: %d typed items, %d glyphs in %d jobs; largest distance outside a box %.2f mm%s%s\n",
                    qPrintable(t.kind), qPrintable(t.variant), int(items.size()), glyphs, jobs, farthest,
                    farthestItem.isEmpty() ? "" : " at ", qPrintable(farthestItem));
        std::fflush(stdout);
    }

    // Every word on the paper, off the pre-printed words, inside the box of the item it names (or of that
    // item's counterfoil twin); a word naming no typed item lies in some item's box. Answers the glyphs.
    int checkPage(const formgen::Template& t, const PdfPage& page, const QList<Typed>& typed, double& farthest,
                  QString& farthestItem)
    {
        int glyphs = 0;
        QList<int> printedChars(typed.size(), 0);
        for (const PdfWord& w : page.words) {
            glyphs += int(w.text.size());
            const std::string at = w.text.toStdString() + " at " + std::to_string(w.x) + "," + std::to_string(w.y);
            EXPECT_TRUE(w.x >= -kTolerance && w.y >= -kTolerance && w.right <= t.paperW + kTolerance &&
                        w.bottom <= t.paperH + kTolerance)
                << at << " is off the paper";
            for (const formgen::Mark& mk : t.marks) {
                if (const std::optional<QRectF> words = printedWords(mk)) {
                    const QRectF both = QRectF(w.x, w.y, w.right - w.x, w.bottom - w.y).intersected(*words);
                    EXPECT_FALSE(both.width() > kTolerance && both.height() > kTolerance)
                        << at << " prints over \"" << mk.text.toStdString() << "\"";
                }
            }
            const int id = idOf(w.text);
            EXPECT_NE(id, -2) << at << " runs two items together";
            if (id >= typed.size())
                ADD_FAILURE() << at << " names no item typed";
            if (id < 0 || id >= typed.size()) {
                double best = 1e9;
                for (const formgen::Item& it : t.items)
                    best = std::min(best, outside(w, it));
                EXPECT_LE(best, kTolerance) << at << " lies in no item's box";
                continue;
            }
            const formgen::Item& it = *typed[id].item;
            double off = outside(w, it);
            if (it.name.startsWith(u"ZD"_s)) {
                if (const formgen::Item* twin = layoutItem(t, u"CG"_s + it.name.mid(2)))
                    off = std::min(off, outside(w, *twin));
            }
            if (off > farthest) {
                farthest = off;
                farthestItem = it.name;
            }
            EXPECT_LE(off, kTolerance) << at << " lies " << off << " mm outside " << it.name.toStdString() << " ("
                                       << it.x << "," << it.y << " " << it.w << "x" << it.h << ")";
            printedChars[id] += int(w.text.size());
        }
        for (qsizetype k = 0; k < typed.size(); ++k) {
            // Every character typed prints (a twin prints it again).
            EXPECT_GE(printedChars[k], typed[k].value.size())
                << typed[k].item->name.toStdString() << ": " << typed[k].value.toStdString() << "\n"
                << wordsOf(page);
        }
        return glyphs;
    }

    // A party of the address book at the party editor's limits, each field with its own id: names, banks
    // and addresses in Chinese, accounts, phones and the postcode in Latin.
    struct BookField {
        const char* column;
        int bytes;
        bool latin;
    };
    static inline const BookField kBook[] = {
        {"全称", 80, false}, {"开户银行", 80, false}, {"开户行账号", 32, true}, {"省", 32, false},
        {"市", 32, false},   {"镇区", 32, false},     {"地址", 160, false},     {"邮编", 32, true},
        {"联系人", 48, false}, {"电话", 32, true},     {"手机", 32, true},       {"国家", 24, false},
    };
    QString addBookParty(bool ownUnit)
    {
        QStringList columns, marks;
        QVariantList values;
        for (int k = 0; k < int(std::size(kBook)); ++k) {
            columns << u"["_s + QString::fromUtf8(kBook[k].column) + u"]"_s;
            marks << u"?"_s;
            values << valueFor(kBook[k].latin ? Script::Latin : Script::Chinese, k, kBook[k].bytes, false);
        }
        billtest::exec(u"delete from CKPersonalInfoTable"_s);
        billtest::exec(u"insert into CKPersonalInfoTable ("_s + columns.join(u","_s) + u", [单位类型]) values ("_s
                           + marks.join(u","_s) + u", ?)"_s,
                       values << (ownUnit ? u"我方单位"_s : u"往来单位"_s));
        return values.first().toString();
    }

    // Each side picked from the address book through its red circle, then printed alone: every word lies
    // inside the box of an item that holds its id, and on the paper.
    void checkPickedParties(TBillForm* f, const formgen::Template& t)
    {
        double farthest = 0;
        QString farthestItem;
        int sides = 0, glyphs = 0;
        for (bool drawer : {true, false}) {
            QWidget* shape = nullptr;
            const QStringList shapes = drawer ? QStringList{u"shpHKR"_s, u"SelOutComp"_s} : QStringList{u"shpskr"_s, u"SelInComp"_s};
            for (const QString& name : shapes) {
                if (QWidget* w = f->field(name); w && !w->isHidden())
                    shape = w;
            }
            if (!shape)
                continue;
            ++sides;
            for (const formgen::Item& it : t.items) {
                if (it.limit > 0)
                    f->setFieldText(it.name, QString());
            }
            const QString name = addBookParty(drawer);
            prompts->onModal = [name](QDialog* d) {
                static_cast<Tfm_PersonManage*>(d)->SelectedPerson = TPerson::findByName(name);
                return int(QDialog::Accepted);
            };
            click(shape);
            prompts->onModal = nullptr;
            settle();
            // The items that hold each id after the pick.
            QHash<int, QList<const formgen::Item*>> holders;
            for (const formgen::Item& it : t.items) {
                QWidget* box = f->field(it.name);
                if (!box || box->isHidden())
                    continue;
                const int id = idOf(f->fieldText(it.name));
                if (id >= 0)
                    holders[id] << &it;
            }
            EXPECT_FALSE(holders.isEmpty());
            const QString file = dir->path() + u"/%1-party-%2.pdf"_s.arg(t.id).arg(int(drawer));
            prompts->files.enqueue(file);
            click(f->btPrint1);
            ASSERT_TRUE(f->lastJobPrinted());
            const QList<PdfPage> pages = readPdfBoxes(file);
            ASSERT_EQ(pages.size(), 1);
            for (const PdfWord& w : pages[0].words) {
                glyphs += int(w.text.size());
                const std::string at = w.text.toStdString() + " at " + std::to_string(w.x) + "," + std::to_string(w.y);
                EXPECT_TRUE(w.x >= -kTolerance && w.y >= -kTolerance && w.right <= t.paperW + kTolerance &&
                            w.bottom <= t.paperH + kTolerance)
                    << at << " is off the paper";
                const int id = idOf(w.text);
                EXPECT_NE(id, -2) << at << " runs two items together";
                double best = 1e9;
                QString bestItem;
                const QList<const formgen::Item*> own = holders.value(id);
                for (const formgen::Item& it : t.items) {
                    if (id >= 0 && !own.contains(&it))
                        continue;
                    if (const double d = outside(w, it); d < best) {
                        best = d;
                        bestItem = it.name;
                    }
                }
                if (best > farthest && best < 1e9) {
                    farthest = best;
                    farthestItem = bestItem;
                }
                EXPECT_LE(best, kTolerance) << at << " lies " << best << " mm outside " << bestItem.toStdString();
            }
        }
        std::printf("%s（%s）: parties from the address book, %d sides, %d glyphs; largest distance outside a box "
                    "%.2f mm%s%s\n",
                    qPrintable(t.kind), qPrintable(t.variant), sides, glyphs, farthest,
                    farthestItem.isEmpty() ? "" : " at ", qPrintable(farthestItem));
        std::fflush(stdout);
    }

    // Typed to its own limit, no box prints outside itself, so the last job asks nothing.
    void checkQuestion(const formgen::Template& t)
    {
        for (const QString& text : prompts->texts()) {
            if (!text.startsWith(kOverflow))
                continue;
            const QString items = text.mid(kOverflow.size()).section(u"\n\n"_s, 0, 0);
            for (const QString& caption : items.split(u'、')) {
                m_named.insert(caption);
                ADD_FAILURE() << t.variant.toStdString() << ": " << caption.toStdString() << " prints outside its box";
            }
        }
    }

public:
    bool m_ownLimits = false;

private:
    QList<std::pair<QString, int>> m_book;
    QSet<QString> m_named;
    QStringList m_unlimited;
    QPointer<TBillForm> m_form;
};

TEST_F(FormsPrintInside, Cheque) { printsInsideOnEveryTemplate<TfmCheckZP>(u"支票"_s); }
TEST_F(FormsPrintInside, DepositSlip) { printsInsideOnEveryTemplate<TfmCheckJZD>(u"进账单"_s); }
TEST_F(FormsPrintInside, WireTransfer) { printsInsideOnEveryTemplate<TfmCheckDHD>(u"电汇单"_s); }
TEST_F(FormsPrintInside, CashSlip) { printsInsideOnEveryTemplate<TfmCheckJKD>(u"缴款单"_s); }
TEST_F(FormsPrintInside, AcceptanceDraft) { printsInsideOnEveryTemplate<TfmCheckDIVA>(u"承兑汇票"_s); }
TEST_F(FormsPrintInside, Remittance) { printsInsideOnEveryTemplate<TfmCheckJWH>(u"境外汇款申请书"_s); }
TEST_F(FormsPrintInside, CustomForm) { printsInsideOnEveryTemplate<TfmCheckDef>(u"定制单"_s); }
TEST_F(FormsPrintInside, Waybill) { printsInsideOnEveryTemplate<TfmCheckKDD>(u"快递单"_s); }

// A party picked from the address book at the party editor's limits, on every template with parties.
TEST_F(FormsPrintInside, ChequeParties) { printsInsideOnEveryTemplate<TfmCheckZP>(u"支票"_s, true); }
TEST_F(FormsPrintInside, DepositSlipParties) { printsInsideOnEveryTemplate<TfmCheckJZD>(u"进账单"_s, true); }
TEST_F(FormsPrintInside, WireTransferParties) { printsInsideOnEveryTemplate<TfmCheckDHD>(u"电汇单"_s, true); }
TEST_F(FormsPrintInside, CashSlipParties) { printsInsideOnEveryTemplate<TfmCheckJKD>(u"缴款单"_s, true); }
TEST_F(FormsPrintInside, AcceptanceDraftParties) { printsInsideOnEveryTemplate<TfmCheckDIVA>(u"承兑汇票"_s, true); }
TEST_F(FormsPrintInside, RemittanceParties) { printsInsideOnEveryTemplate<TfmCheckJWH>(u"境外汇款申请书"_s, true); }
TEST_F(FormsPrintInside, CustomFormParties) { printsInsideOnEveryTemplate<TfmCheckDef>(u"定制单"_s, true); }
TEST_F(FormsPrintInside, WaybillParties) { printsInsideOnEveryTemplate<TfmCheckKDD>(u"快递单"_s, true); }
// Typed to each box's own limit, no box makes the print job's guard ask.
class FormsAtTheirOwnLimits : public FormsPrintInside {
public:
    void SetUp() override
    {
        FormsPrintInside::SetUp();
        m_ownLimits = true;
    }
};

TEST_F(FormsAtTheirOwnLimits, Cheque) { printsInsideOnEveryTemplate<TfmCheckZP>(u"支票"_s); }
TEST_F(FormsAtTheirOwnLimits, DepositSlip) { printsInsideOnEveryTemplate<TfmCheckJZD>(u"进账单"_s); }
TEST_F(FormsAtTheirOwnLimits, WireTransfer) { printsInsideOnEveryTemplate<TfmCheckDHD>(u"电汇单"_s); }
TEST_F(FormsAtTheirOwnLimits, CashSlip) { printsInsideOnEveryTemplate<TfmCheckJKD>(u"缴款单"_s); }
TEST_F(FormsAtTheirOwnLimits, AcceptanceDraft) { printsInsideOnEveryTemplate<TfmCheckDIVA>(u"承兑汇票"_s); }
TEST_F(FormsAtTheirOwnLimits, Remittance) { printsInsideOnEveryTemplate<TfmCheckJWH>(u"境外汇款申请书"_s); }
TEST_F(FormsAtTheirOwnLimits, CustomForm) { printsInsideOnEveryTemplate<TfmCheckDef>(u"定制单"_s); }
TEST_F(FormsAtTheirOwnLimits, Waybill) { printsInsideOnEveryTemplate<TfmCheckKDD>(u"快递单"_s); }

} // namespace
