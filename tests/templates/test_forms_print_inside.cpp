// Every bill form on every shipped template, its boxes typed full as a user types them, printed with its
// own print command to "PDF 文件": every glyph pdftotext reads lies inside its item's box on the layout the
// template was made from, clear of the pre-printed words and on the paper. So do the values of the other ways
// in: parties from the address book, memos pasted full of short lines, long drop-down entries, and drafts and
// receivers imported into the batch lists and printed there in one job.
#include "LayoutMarks.h"
#include "bankbills/BillFixture.h"
#include "support/PdfBoxes.h"
#include "support/TypeText.h"
#include "waybills/ReceiverImport.h"

#include "bankbills/CheckDEF.h"
#include "bankbills/CheckDHD.h"
#include "bankbills/CheckDIVA.h"
#include "bankbills/CheckJKD.h"
#include "bankbills/CheckJWH.h"
#include "bankbills/CheckJZD.h"
#include "bankbills/CheckZP.h"
#include "platform/Printers.h"
#include "platform/QPrinterCanvas.h"
#include "core/BoxFit.h"
#include "core/ImportLog.h"
#include "core/IniFile.h"
#include "core/DAOPerson.h"
#include "history/ImportMatchDIVA.h"
#include "history/MutiPrintDIVA.h"
#include "sysdata/PersonInfo.h"
#include "sysdata/PersonManage.h"
#include "waybills/CheckKDD.h"
#include "waybills/Import.h"
#include "waybills/MutiPrint.h"
#include "widgets/GbkLimit.h"

#include <QClipboard>
#include <QDialog>
#include <QFile>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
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
        TfrmMutiPrint::freeInstance();
        delete frmMutiPrintDIVA.data();
        main.reset();
        delete m_form.data();
        billtest::BillFormTest::TearDown();
    }

    // How the values reach the boxes.
    enum class Route { Typed, AddressBook, Memo, DropDown };

    template <class Form>
    void printsInsideOnEveryTemplate(const QString& kind, Route route = Route::Typed)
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
            switch (route) {
            case Route::Typed: checkTemplate(f, t); break;
            case Route::AddressBook: checkPickedParties(f, t); break;
            case Route::Memo: checkPastedMemos(f, t); break;
            case Route::DropDown: checkDropDowns(f, t); break;
            }
        }
        EXPECT_GT(templates, 0);
    }

protected:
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

    // The shown items whose boxes hold each id.
    using Holders = QHash<int, QList<const formgen::Item*>>;
    static Holders holdersOf(TBillForm* f, const formgen::Template& t)
    {
        Holders holders;
        for (const formgen::Item& it : t.items) {
            QWidget* box = f->field(it.name);
            if (!box || box->isHidden())
                continue;
            const int id = idOf(f->fieldText(it.name));
            if (id >= 0)
                holders[id] << &it;
        }
        return holders;
    }

    // Every word on the paper and inside the box of an item that holds its id (any item's box for a word
    // without one). Answers the glyphs.
    static int checkHeldWords(const formgen::Template& t, const PdfPage& page, const Holders& holders, double& farthest,
                              QString& farthestItem)
    {
        int glyphs = 0;
        for (const PdfWord& w : page.words) {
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
            EXPECT_LT(best, 1e9) << at << " names no item";
            if (best > farthest && best < 1e9) {
                farthest = best;
                farthestItem = bestItem;
            }
            EXPECT_LE(best, kTolerance) << at << " lies " << best << " mm outside " << bestItem.toStdString();
        }
        return glyphs;
    }

    void clearBoxes(TBillForm* f, const formgen::Template& t)
    {
        for (const formgen::Item& it : t.items) {
            if (it.limit > 0)
                f->setFieldText(it.name, QString());
        }
    }

    // Every id a box holds prints on the page.
    static void expectEveryHolderPrinted(const PdfPage& page, const Holders& holders)
    {
        QSet<int> seen;
        for (const PdfWord& w : page.words)
            seen.insert(idOf(w.text));
        for (auto it = holders.cbegin(); it != holders.cend(); ++it)
            EXPECT_TRUE(seen.contains(it.key())) << it.value().first()->name.toStdString() << " printed nothing";
    }

    // Prints the form alone to a PDF of one page and measures it against the boxes that hold the ids.
    int printAndMeasure(TBillForm* f, const formgen::Template& t, const QString& name, double& farthest,
                        QString& farthestItem, PdfPage* printed = nullptr)
    {
        const Holders holders = holdersOf(f, t);
        EXPECT_FALSE(holders.isEmpty());
        const QString file = dir->path() + u"/%1-%2.pdf"_s.arg(t.id).arg(name);
        prompts->files.enqueue(file);
        prompts->records.clear();
        click(f->btPrint1);
        for (const QString& text : prompts->texts())
            EXPECT_FALSE(text.startsWith(kOverflow)) << text.toStdString();
        EXPECT_TRUE(f->lastJobPrinted());
        const QList<PdfPage> pages = readPdfBoxes(file);
        EXPECT_EQ(pages.size(), 1);
        if (pages.isEmpty())
            return 0;
        if (printed)
            *printed = pages[0];
        expectEveryHolderPrinted(pages[0], holders);
        return checkHeldWords(t, pages[0], holders, farthest, farthestItem);
    }

    static void report(const formgen::Template& t, const char* route, int glyphs, double farthest,
                       const QString& farthestItem)
    {
        std::printf("%s（%s）, %s: %d glyphs; largest distance outside a box %.2f mm%s%s\n", qPrintable(t.kind),
                    qPrintable(t.variant), route, glyphs, farthest, farthestItem.isEmpty() ? "" : " at ",
                    qPrintable(farthestItem));
        std::fflush(stdout);
    }

    // A batch printed to PDF: one page per row, every held value printed and inside its box on each page.
    static void checkBatchPages(const formgen::Template& t, const QString& pdf, int rows, const Holders& holders,
                                const char* route)
    {
        const QList<PdfPage> pages = readPdfBoxes(pdf);
        ASSERT_EQ(pages.size(), rows);
        double farthest = 0;
        QString farthestItem;
        int glyphs = 0;
        for (qsizetype i = 0; i < pages.size(); ++i) {
            SCOPED_TRACE(i);
            expectEveryHolderPrinted(pages[i], holders);
            glyphs += checkHeldWords(t, pages[i], holders, farthest, farthestItem);
        }
        report(t, route, glyphs, farthest, farthestItem);
    }

    // A UTF-8 CSV of the titles and one row per line of values, as a spreadsheet program saves it; rows
    // alternate between the columns' limits and 6 bytes over them. extra is appended to every line, with
    // the row's number from 1 in place of %1.
    template <class Columns>
    QString writeImportFile(const QString& name, const Columns& columns, int rows, const QString& extraTitle = {},
                            const QString& extra = {})
    {
        QStringList titles;
        for (const auto& c : columns)
            titles << QString::fromUtf8(c.title);
        QString csv = titles.join(u',') + extraTitle + u'\n';
        for (int r = 0; r < rows; ++r) {
            QStringList cells;
            for (int k = 0; k < int(std::size(columns)); ++k)
                cells << valueFor(columns[k].script, k, columns[k].bytes + (r % 2 ? 6 : 0), false);
            csv += cells.join(u',') + (extra.isEmpty() ? QString() : extra.arg(r + 1)) + u'\n';
        }
        const QString file = dir->path() + u'/' + name;
        QFile out(file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly)) << file.toStdString();
        out.write("\xEF\xBB\xBF" + csv.toUtf8());
        return file;
    }

    // Every memo pasted full of one-character lines, as many as its bytes take, then printed: what the memo
    // keeps prints inside its box, and whatever it cut was told.
    void checkPastedMemos(TBillForm* f, const formgen::Template& t)
    {
        clearBoxes(f, t);
        QList<std::pair<QPlainTextEdit*, QString>> pasted;
        prompts->records.clear();
        for (const formgen::Item& it : t.items) {
            auto* memo = qobject_cast<QPlainTextEdit*>(f->field(it.name));
            if (!memo || memo->isHidden() || memo->isReadOnly() || pasted.size() >= kPerJob)
                continue;
            const int limit = gbkLimitOf(memo) > 0 ? gbkLimitOf(memo) : it.limit;
            QStringList lines(std::max(2, (limit + 1) / 3), QString(kIdHan.at(pasted.size())));
            const QString text = lines.join(u'\n');
            QGuiApplication::clipboard()->setText(text);
            memo->setFocus();
            settle();
            memo->selectAll();
            QTest::keyClick(memo, Qt::Key_V, Qt::ControlModifier);
            settle();
            pasted.append({memo, text});
        }
        if (pasted.isEmpty()) {
            report(t, "no memo", 0, 0, QString());
            return;
        }
        f->btPrint1->setFocus();
        settle();
        bool cut = false;
        for (const auto& [memo, text] : pasted) {
            EXPECT_FALSE(memo->toPlainText().isEmpty()) << memo->objectName().toStdString();
            cut = cut || memo->toPlainText() != text;
        }
        if (cut) {
            bool told = false;
            for (const QString& text : prompts->texts())
                told = told || text.startsWith(TBillForm::kCutNotice) || text.startsWith(kLengthCutHeader);
            EXPECT_TRUE(told) << "a pasted memo was cut without a word";
        }
        double farthest = 0;
        QString farthestItem;
        PdfPage page;
        const int glyphs = printAndMeasure(f, t, u"memo"_s, farthest, farthestItem, &page);
        // Every line the memo kept prints.
        for (qsizetype k = 0; k < pasted.size(); ++k) {
            int chars = 0;
            for (const PdfWord& w : page.words)
                chars += idOf(w.text) == k ? int(w.text.size()) : 0;
            const QString kept = pasted[k].first->toPlainText();
            EXPECT_GE(chars, kept.count(kIdHan.at(k))) << pasted[k].first->objectName().toStdString() << ": "
                                                        << kept.toStdString();
        }
        report(t, qPrintable(u"%1 memos of many short lines pasted"_s.arg(pasted.size())), glyphs, farthest,
               farthestItem);
    }

    // Drop-down entries longer than their boxes, chosen from the lists, then printed.
    struct LongEntry {
        const char* box;
        const char* dictionary;
        int bytes;
    };
    static inline const LongEntry kLongEntries[] = {
        {"cbFromSite", "始发站", 80}, {"zdSign", "发件人签名", 100}, {"zdYT", "用途", 100},
        {"zdDef1", "自定义1", 100},   {"zdDef2", "自定义2", 100},    {"zdInContactor", "缴款人", 100},
        {"CBWaiHuiAcct", "外汇账户", 100},
    };
    // For every template too: a template's own entries hide the shared ones.
    static void addLongEntries()
    {
        QList<int> ids{0};
        for (const formgen::Template& t : formgen::billTemplates())
            ids << t.id;
        for (int id : ids) {
            for (int k = 0; k < int(std::size(kLongEntries)); ++k)
                billtest::exec(u"insert into DMTable (CheckTypeID, DMName, DMValue) values (?, ?, ?)"_s,
                               {id, QString::fromUtf8(kLongEntries[k].dictionary),
                                valueFor(Script::Chinese, k, kLongEntries[k].bytes, false)});
        }
    }
    void checkDropDowns(TBillForm* f, const formgen::Template& t)
    {
        clearBoxes(f, t);
        int chosen = 0;
        for (int k = 0; k < int(std::size(kLongEntries)); ++k) {
            auto* box = qobject_cast<QComboBox*>(f->field(QString::fromLatin1(kLongEntries[k].box)));
            if (!box || box->isHidden())
                continue;
            // The template's list may have left the window inactive: the box is then entered unseen.
            QApplication::setActiveWindow(main.get());
            box->setFocus();
            settle();
            prompts->records.clear();
            const QString entry = valueFor(Script::Chinese, k, kLongEntries[k].bytes, false);
            if (box->findText(entry) < 0)
                continue; // a box of the same name without that dictionary on this form
            choose(box, entry);
            box->hidePopup();
            QApplication::setActiveWindow(main.get());
            settle();
            ++chosen;
            EXPECT_FALSE(box->currentText().isEmpty());
            if (box->currentText() != entry) {
                bool told = false;
                for (const QString& text : prompts->texts())
                    told = told || text.startsWith(TBillForm::kCutNotice) || text.startsWith(kLengthCutHeader);
                EXPECT_TRUE(told) << kLongEntries[k].box << " was cut without a word";
            }
        }
        if (chosen == 0) {
            report(t, "no drop-down of a dictionary", 0, 0, QString());
            return;
        }
        f->btPrint1->setFocus();
        settle();
        double farthest = 0;
        QString farthestItem;
        const int glyphs = printAndMeasure(f, t, u"dropdown"_s, farthest, farthestItem);
        report(t, qPrintable(u"%1 drop-down entries longer than their boxes"_s.arg(chosen)), glyphs, farthest,
               farthestItem);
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
            clearBoxes(f, t);
            const QString name = addBookParty(drawer);
            prompts->onModal = [name](QDialog* d) {
                static_cast<Tfm_PersonManage*>(d)->SelectedPerson = TPerson::findByName(name);
                return int(QDialog::Accepted);
            };
            click(shape);
            prompts->onModal = nullptr;
            settle();
            const Holders holders = holdersOf(f, t);
            EXPECT_FALSE(holders.isEmpty());
            const QString file = dir->path() + u"/%1-party-%2.pdf"_s.arg(t.id).arg(int(drawer));
            prompts->files.enqueue(file);
            click(f->btPrint1);
            ASSERT_TRUE(f->lastJobPrinted());
            const QList<PdfPage> pages = readPdfBoxes(file);
            ASSERT_EQ(pages.size(), 1);
            glyphs += checkHeldWords(t, pages[0], holders, farthest, farthestItem);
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

protected:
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
TEST_F(FormsPrintInside, ChequeParties) { printsInsideOnEveryTemplate<TfmCheckZP>(u"支票"_s, Route::AddressBook); }
TEST_F(FormsPrintInside, DepositSlipParties) { printsInsideOnEveryTemplate<TfmCheckJZD>(u"进账单"_s, Route::AddressBook); }
TEST_F(FormsPrintInside, WireTransferParties) { printsInsideOnEveryTemplate<TfmCheckDHD>(u"电汇单"_s, Route::AddressBook); }
TEST_F(FormsPrintInside, CashSlipParties) { printsInsideOnEveryTemplate<TfmCheckJKD>(u"缴款单"_s, Route::AddressBook); }
TEST_F(FormsPrintInside, AcceptanceDraftParties) { printsInsideOnEveryTemplate<TfmCheckDIVA>(u"承兑汇票"_s, Route::AddressBook); }
TEST_F(FormsPrintInside, RemittanceParties) { printsInsideOnEveryTemplate<TfmCheckJWH>(u"境外汇款申请书"_s, Route::AddressBook); }
TEST_F(FormsPrintInside, CustomFormParties) { printsInsideOnEveryTemplate<TfmCheckDef>(u"定制单"_s, Route::AddressBook); }
TEST_F(FormsPrintInside, WaybillParties) { printsInsideOnEveryTemplate<TfmCheckKDD>(u"快递单"_s, Route::AddressBook); }
// A memo of many short lines pasted, on every template.
TEST_F(FormsPrintInside, ChequeMemos) { printsInsideOnEveryTemplate<TfmCheckZP>(u"支票"_s, Route::Memo); }
TEST_F(FormsPrintInside, DepositSlipMemos) { printsInsideOnEveryTemplate<TfmCheckJZD>(u"进账单"_s, Route::Memo); }
TEST_F(FormsPrintInside, WireTransferMemos) { printsInsideOnEveryTemplate<TfmCheckDHD>(u"电汇单"_s, Route::Memo); }
TEST_F(FormsPrintInside, CashSlipMemos) { printsInsideOnEveryTemplate<TfmCheckJKD>(u"缴款单"_s, Route::Memo); }
TEST_F(FormsPrintInside, AcceptanceDraftMemos) { printsInsideOnEveryTemplate<TfmCheckDIVA>(u"承兑汇票"_s, Route::Memo); }
TEST_F(FormsPrintInside, RemittanceMemos) { printsInsideOnEveryTemplate<TfmCheckJWH>(u"境外汇款申请书"_s, Route::Memo); }
TEST_F(FormsPrintInside, CustomFormMemos) { printsInsideOnEveryTemplate<TfmCheckDef>(u"定制单"_s, Route::Memo); }
TEST_F(FormsPrintInside, WaybillMemos) { printsInsideOnEveryTemplate<TfmCheckKDD>(u"快递单"_s, Route::Memo); }

// Dictionary entries longer than their boxes, chosen from the drop-downs.
class FormsDropDowns : public FormsPrintInside {
public:
    void SetUp() override
    {
        FormsPrintInside::SetUp();
        addLongEntries();
    }
};
TEST_F(FormsDropDowns, Cheque) { printsInsideOnEveryTemplate<TfmCheckZP>(u"支票"_s, Route::DropDown); }
TEST_F(FormsDropDowns, DepositSlip) { printsInsideOnEveryTemplate<TfmCheckJZD>(u"进账单"_s, Route::DropDown); }
TEST_F(FormsDropDowns, WireTransfer) { printsInsideOnEveryTemplate<TfmCheckDHD>(u"电汇单"_s, Route::DropDown); }
TEST_F(FormsDropDowns, CashSlip) { printsInsideOnEveryTemplate<TfmCheckJKD>(u"缴款单"_s, Route::DropDown); }
TEST_F(FormsDropDowns, AcceptanceDraft) { printsInsideOnEveryTemplate<TfmCheckDIVA>(u"承兑汇票"_s, Route::DropDown); }
TEST_F(FormsDropDowns, Remittance) { printsInsideOnEveryTemplate<TfmCheckJWH>(u"境外汇款申请书"_s, Route::DropDown); }
TEST_F(FormsDropDowns, CustomForm) { printsInsideOnEveryTemplate<TfmCheckDef>(u"定制单"_s, Route::DropDown); }
TEST_F(FormsDropDowns, Waybill) { printsInsideOnEveryTemplate<TfmCheckKDD>(u"快递单"_s, Route::DropDown); }

// Drafts imported from a CSV at and over the limits, all printed with "批量打印所有记录" in one job.
TEST_F(FormsPrintInside, ImportedDraftsPrintedInABatch)
{
    if (QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    const struct {
        const char* title;
        const char* column;
        int bytes;
        Script script;
        const char* box;
    } columns[] = {{"票据编号", "票据编号", 20, Script::Latin, "zdPJBH"},
                   {"承兑协议编号", "承兑协议号", 30, Script::Chinese, "zdCDXYBH"},
                   {"收款人账号", "收款人账号", 32, Script::Latin, "zdInBankAcct"},
                   {"收款人全称", "收款人全称", 80, Script::Chinese, "zdInComp"}};
    // Rows 2 and 4 at the limits, rows 3 and 5 over them.
    constexpr int kRows = 4;
    const QString file = writeImportFile(u"drafts.csv"_s, columns, kRows, u",金额"_s, u",%1"_s);
    {
        TfrmImportMatchDIVA import;
        import.show();
        settle();
        prompts->files.enqueue(file);
        click(import.btBrowse);
        prompts->records.clear();
        click(import.btStart);
        // The result counts each column's cuts with its limit; the log names each row, column and limit.
        const IniFile log(ImportLog::defaultPath());
        for (const auto& c : columns) {
            const QString line = u"【%1】%2 个，截为 %3 字节"_s.arg(QString::fromUtf8(c.column)).arg(kRows / 2).arg(c.bytes);
            EXPECT_TRUE(import.lblResult->text().contains(line)) << line.toStdString();
            for (int r = 1; r < kRows; r += 2) {
                const QString note = BoxFit::importCutNote(r + 2, QString::fromUtf8(c.column), c.bytes);
                EXPECT_TRUE(log.readString(u"INFO"_s, u"Cut%1"_s.arg(r + 2)).contains(note)) << note.toStdString();
            }
        }
    }
    ASSERT_EQ(billtest::scalar(u"select count(*) from MultiPrintDIVA"_s).toInt(), kRows);

    auto* f = TfmCheckDIVA::open();
    ASSERT_TRUE(f);
    m_form = f;
    f->parentWidget() ? f->parentWidget()->show() : f->show();
    settle();
    for (const formgen::Template& t : formgen::billTemplates()) {
        if (t.kind != u"承兑汇票"_s)
            continue;
        SCOPED_TRACE(t.variant.toStdString());
        if (f->cbFirstTypeName->currentText() != t.variant)
            choose(f->cbFirstTypeName, t.variant);
        settle();
        ASSERT_EQ(f->FCheckTypeID, t.id);
        click(f->btMultiPrintS);
        TfrmMutiPrintDIVA* list = frmMutiPrintDIVA.data();
        ASSERT_TRUE(list);
        const QString batch = dir->path() + u"/drafts-%1.pdf"_s.arg(t.id);
        prompts->files.enqueue(batch);
        prompts->records.clear();
        click(list->btStartPrint);
        for (const QString& text : prompts->texts())
            EXPECT_FALSE(text.startsWith(kOverflow)) << text.toStdString();
        // Each column's id prints in its box and in the box's counterfoil twin; the rows' numbers are not
        // copied into the form (every draft prints the form's own number).
        Holders holders;
        for (int k = 0; k < int(std::size(columns)); ++k) {
            const QString box = QString::fromLatin1(columns[k].box);
            if (box == u"zdPJBH"_s)
                continue;
            for (const QString& name : {box, u"cg"_s + box.mid(2)}) {
                if (const formgen::Item* it = layoutItem(t, name))
                    holders[k] << it;
            }
        }
        EXPECT_GE(holders.size(), 2);
        checkBatchPages(t, batch, kRows, holders, "drafts imported at and over the limits, printed in one batch");
        for (const PdfPage& page : readPdfBoxes(batch)) {
            for (const PdfWord& w : page.words)
                EXPECT_NE(idOf(w.text), 0) << "a row's number printed: " << w.text.toStdString();
        }
        delete list;
        settle();
    }
}

// Receivers imported into the waybill batch list at and over the address book's limits, all printed in one job.
TEST_F(FormsPrintInside, ImportedReceiversPrintedInABatch)
{
    if (QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    const struct {
        const char* title;
        int bytes;
        Script script;
    } columns[] = {{"全称", 80, Script::Chinese}, {"联系人", 48, Script::Chinese}, {"省", 32, Script::Chinese},
                   {"市", 32, Script::Chinese},   {"镇区", 32, Script::Chinese},   {"地址", 160, Script::Chinese},
                   {"邮编", 32, Script::Latin},   {"电话", 32, Script::Latin},     {"手机", 32, Script::Latin}};
    // Rows 2 and 4 at the limits, row 3 over them.
    constexpr int kRows = 3;
    const QString file = writeImportFile(u"receivers.csv"_s, columns, kRows);
    auto* f = TfmCheckKDD::open();
    ASSERT_TRUE(f);
    m_form = f;
    f->parentWidget() ? f->parentWidget()->show() : f->show();
    settle();
    TfrmMutiPrint* list = TfrmMutiPrint::instance();
    list->show();
    settle();
    const std::optional<QString> imported = kddtest::importReceivers(*prompts, list, file);
    ASSERT_TRUE(imported);
    const QString told = *imported;
    ASSERT_EQ(list->edtListCount->text(), QString::number(kRows));
    // The row over the limits is told as cut in each column; the rows at them only where the list takes less
    // than the address book (the postcode's six cells).
    const IniFile log(ImportLog::defaultPath());
    for (const auto& [column, bytes] : {std::pair{u"单位全称"_s, 80}, {u"地址"_s, 160}, {u"邮政编码"_s, 6}}) {
        EXPECT_TRUE(told.contains(u"【%1】"_s.arg(column)) && told.contains(u"截为 %1 字节"_s.arg(bytes)))
            << told.toStdString();
        EXPECT_TRUE(log.readString(u"INFO"_s, u"Cut3"_s).contains(BoxFit::importCutNote(3, column, bytes)));
    }
    EXPECT_TRUE(log.readString(u"INFO"_s, u"Cut2"_s).contains(BoxFit::importCutNote(2, u"邮政编码"_s, 6)));
    EXPECT_FALSE(log.readString(u"INFO"_s, u"Cut2"_s).contains(u"【单位全称】"_s));
    EXPECT_FALSE(log.readString(u"INFO"_s, u"Cut4"_s).contains(u"【地址】"_s));
    for (const formgen::Template& t : formgen::billTemplates()) {
        if (t.kind != u"快递单"_s)
            continue;
        SCOPED_TRACE(t.variant.toStdString());
        if (f->cbFirstTypeName->currentText() != t.variant)
            choose(f->cbFirstTypeName, t.variant);
        settle();
        ASSERT_EQ(f->FCheckTypeID, t.id);
        const QString batch = dir->path() + u"/waybills-%1.pdf"_s.arg(t.id);
        prompts->files.enqueue(batch);
        prompts->records.clear();
        click(list->btStartPrintAll);
        // Stored as the boxes take them on arrival, they print with no question.
        EXPECT_TRUE(prompts->texts().isEmpty()) << prompts->texts().join(u'|').toStdString();
        // The form holds the last receiver, as every page does.
        const Holders holders = holdersOf(f, t);
        EXPECT_FALSE(holders.isEmpty());
        checkBatchPages(t, batch, kRows, holders,
                        "receivers imported into the batch list at and over the limits, printed in one batch");
    }
}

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
