// The shipped templates: every kind can be filled in and printed in a fresh run folder, and prints inside
// the boxes of its picture.
#include "LayoutMarks.h"
#include "support/PdfBoxes.h"
#include "support/RunFolderFixture.h"
#include "support/ScriptedPrompts.h"

#include "bankbills/BillPrintLoop.h"
#include "core/AppCore.h"
#include "core/Database.h"
#include "core/IniFile.h"
#include "core/PrintEngine.h"
#include "core/TemplateRepository.h"
#include "formgen/BlankForm.h"
#include "platform/Printers.h"
#include "platform/QPrinterCanvas.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QRectF>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>

using namespace Qt::StringLiterals;
using layoutmarks::layoutItem;
using layoutmarks::printedWords;

namespace {

const QStringList kKinds = {u"支票"_s, u"进账单"_s, u"电汇单"_s, u"缴款单"_s, u"承兑汇票"_s, u"境外汇款申请书"_s, u"定制单"_s, u"快递单"_s};
// What pdftotext's rounding of glyph boxes may add, mm.
constexpr double kTolerance = 0.05;
// A PDF page size is whole points, mm.
constexpr double kPagePoint = 25.4 / 72 / 2 + 0.01;
// Text starts this far inside its box (the layout's rule).
constexpr double kTextPad = 0.8;

// The text a reader takes from the PDF is the value printed: the font's text mapping names some
// characters by their look-alike radicals (⺠ for 民, ⽰ for 示) and ￥ by its narrow form.
bool sameText(const QString& read, const QString& value)
{
    const QString a = read.normalized(QString::NormalizationForm_KC);
    const QString b = value.normalized(QString::NormalizationForm_KC);
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const bool radical = a.at(i).unicode() >= 0x2E80 && a.at(i).unicode() <= 0x2FDF;
        if (a.at(i) != b.at(i) && !radical)
            return false;
    }
    return true;
}

struct Figures {
    int glyphs = 0;
    double tightest = 1e9;
    QString tightestItem;
    double farthest = 0;
    QString farthestItem;
};

class ShippedTemplates : public RunFolderTest {
protected:
    QSqlDatabase db() { return AppCore::instance().database(); }

    QList<QVariantList> rows(const QString& sql, const QVariantList& values = {})
    {
        QSqlQuery q(db());
        EXPECT_TRUE(Db::exec(q, sql, values)) << sql.toStdString();
        QList<QVariantList> result;
        while (q.next()) {
            QVariantList row;
            for (int i = 0; i < q.record().count(); ++i)
                row << q.value(i);
            result << row;
        }
        return result;
    }
};

TEST_F(ShippedTemplates, TheItemDictionaryKnowsExactlyTheEightKinds)
{
    QStringList kinds;
    for (const QVariantList& r : rows(u"select distinct CheckTypeName from NameDict"_s))
        kinds << r[0].toString();
    kinds.sort();
    QStringList expected = kKinds;
    expected.sort();
    EXPECT_EQ(kinds, expected);
}

TEST_F(ShippedTemplates, EveryKindHasOneEnabledCommonDefault)
{
    for (const QString& kind : kKinds) {
        const auto defaults = rows(u"select TypeDescribe, TypeName, IsCommon from CKTypeTable "_s
                                   u"where TypeFirstName=? and Visiable='启用' and IsDefault='默认'"_s,
                                   {kind});
        ASSERT_EQ(defaults.size(), 1) << kind.toStdString();
        EXPECT_EQ(defaults[0][1].toString(), kind + u"（"_s + defaults[0][0].toString() + u"）"_s);
        EXPECT_EQ(defaults[0][2].toString(), u"是"_s) << kind.toStdString();
        const auto items = rows(u"select count(*) from ckControl c join CKTypeTable t on t.CheckTypeID=c.CheckTypeID "_s
                                u"where t.TypeFirstName=? and t.IsDefault='默认'"_s,
                                {kind});
        EXPECT_GT(items[0][0].toInt(), 10) << kind.toStdString();
    }
}

TEST_F(ShippedTemplates, VariantsSayWhatTheyAre)
{
    QStringList names;
    for (const QVariantList& r : rows(u"select TypeName from CKTypeTable order by CheckTypeID"_s))
        names << r[0].toString();
    EXPECT_EQ(names, QStringList({u"承兑汇票（银行承兑汇票）"_s, u"承兑汇票（商业承兑汇票）"_s, u"支票（转账支票）"_s,
                                  u"支票（现金支票）"_s, u"进账单（通用）"_s, u"电汇单（通用）"_s, u"缴款单（通用）"_s,
                                  u"境外汇款申请书（通用）"_s, u"定制单（通用）"_s, u"快递单（通用）"_s}));
}

TEST_F(ShippedTemplates, ItemRowsNameOnlyItemsOfTheirKind)
{
    const auto strangers = rows(u"select t.TypeName, c.CtlName from ckControl c "_s
                                u"join CKTypeTable t on t.CheckTypeID=c.CheckTypeID "_s
                                u"where not exists (select 1 from NameDict n where n.CheckTypeName=t.TypeFirstName "_s
                                u"and n.CtlName=c.CtlName and n.CtlName=upper(n.CtlName))"_s);
    for (const QVariantList& r : strangers)
        ADD_FAILURE() << r[0].toString().toStdString() << " places " << r[1].toString().toStdString();
    // The label copied into the row is the dictionary's.
    const auto labels = rows(u"select count(*) from ckControl c join CKTypeTable t on t.CheckTypeID=c.CheckTypeID "_s
                             u"join NameDict n on n.CheckTypeName=t.TypeFirstName and n.CtlName=c.CtlName "_s
                             u"where c.CtlCName is null or c.CtlCName<>n.CtlLabel or c.CtlType<>n.CtlType"_s);
    EXPECT_EQ(labels[0][0].toInt(), 0);
    const auto orphans = rows(u"select count(*) from ckControl where CheckTypeID not in (select CheckTypeID from "_s
                              u"CKTypeTable)"_s);
    EXPECT_EQ(orphans[0][0].toInt(), 0);
}

// Entry boxes lie on the picture at the place the layout gives them; the print boxes come from the same
// layout, and where the items really print is measured on a PDF below.
TEST_F(ShippedTemplates, EntryBoxesAreTheLayoutsBoxesOnThePicture)
{
    for (const formgen::Template& t : formgen::billTemplates()) {
        const auto rowsOf = rows(u"select c.CtlName, c.SrcX, c.SrcY, c.SrcW, c.SrcH, c.NeedShow, c.NeedPrint, t.TWidth, "
                                 u"t.THeight, t.PWidth, t.PHeight from ckControl c "
                                 u"join CKTypeTable t on t.CheckTypeID=c.CheckTypeID where c.CheckTypeID=?"_s,
                                 {t.id});
        ASSERT_EQ(rowsOf.size(), qsizetype(t.items.size())) << t.variant.toStdString();
        for (const QVariantList& r : rowsOf) {
            const formgen::Item* it = layoutItem(t, r[0].toString());
            ASSERT_NE(it, nullptr) << r[0].toString().toStdString();
            const std::string what = (t.variant + u' ' + it->name).toStdString();
            EXPECT_NEAR(r[1].toDouble(), it->x * t.scale, 0.5) << what;
            EXPECT_NEAR(r[2].toDouble(), it->y * t.scale, 0.5) << what;
            EXPECT_NEAR(r[3].toDouble(), it->w * t.scale, 0.5) << what;
            EXPECT_NEAR(r[4].toDouble(), it->h * t.scale, 0.5) << what;
            EXPECT_EQ(r[5].toInt(), 1) << what;
            EXPECT_EQ(r[6].toInt(), 1) << what;
            EXPECT_EQ(r[7].toInt(), t.screenWidth());
            EXPECT_EQ(r[8].toInt(), t.screenHeight());
            EXPECT_EQ(r[9].toInt(), qRound(t.paperW * 10));
            EXPECT_EQ(r[10].toInt(), qRound(t.paperH * 10));
        }
    }
}

// Prints bills of a template through the engine to the PDF printer the way the bill forms print (the
// kind's items in print order), each item on a page of its own so that every glyph read back belongs to
// one item; the canvas keeps its font across pages as across items. Answers the pages, with the item and
// value of each.
struct PrintedItem {
    const formgen::Item* item = nullptr;
    QString value;
    int bill = 0;
};

QList<PdfPage> printPerItem(const formgen::Template& t, const TemplateRecord& record, ScriptedPrompts& prompts,
                            const QString& file, const QList<std::function<QString(const formgen::Item&)>>& bills,
                            QList<PrintedItem>& printed)
{
    QPrinterCanvas canvas(kPdfPrinterName);
    PrintEngine engine(&canvas);
    engine.printCurrencyCode = u"￥"_s;
    engine.printCellsWidth = TenthMm(engine.getCellsWidth(t.id, u"zdQY"_s, 36, u"zdBY"_s));
    QString feed;
    engine.getHXPaperIn(t.id, feed);
    canvas.setOrientation(feed == u"1"_s ? QPageLayout::Landscape : QPageLayout::Portrait);
    canvas.setPaperSize(QSizeF(toMillimetres(record.paperWidth()), toMillimetres(record.paperHeight())));
    prompts.files.enqueue(file);
    if (!canvas.begin())
        return {};
    const QList<BillPrintItem> items = BillPrintLoop::printableItems(t.kind);
    for (int bill = 0; bill < bills.size(); ++bill) {
        BillPrintLoop::run(
            items, [&](const QString& name) { return bills[bill](*layoutItem(t, name)); },
            [&](const QString& name, const QString& value, const QString& separator) {
                if (!printed.isEmpty())
                    canvas.newPage();
                printed.append({layoutItem(t, name), value, bill});
                EXPECT_TRUE(engine.printCheckItem(t.id, record.xMove, record.yMove, name, value, separator));
            },
            [&](const BillPrintItem& item) { return layoutItem(t, item.name) == nullptr; });
    }
    if (!canvas.end())
        return {};
    return readPdfBoxes(file);
}

// Every glyph of one item's page inside the item's box, clear of the pre-printed words, on the paper, and
// the page's text the value printed.
void checkPage(const formgen::Template& t, const PdfPage& page, const PrintedItem& p, Figures& f)
{
    const formgen::Item& it = *p.item;
    const std::string what = it.name.toStdString() + " of bill " + std::to_string(p.bill + 1);
    EXPECT_NEAR(page.width, t.paperW, kPagePoint);
    EXPECT_NEAR(page.height, t.paperH, kPagePoint);
    QString text;
    for (const PdfWord& w : page.words) {
        text += w.text;
        const double margin = std::min({w.x - it.x, it.x + it.w - w.right, w.y - it.y, it.y + it.h - w.bottom});
        f.glyphs += int(w.text.size());
        if (margin < f.tightest) {
            f.tightest = margin;
            f.tightestItem = it.name;
        }
        EXPECT_GE(margin, -kTolerance) << what << ": " << wordsOf(page) << " box " << it.x << "," << it.y << " "
                                       << it.w << "x" << it.h;
        EXPECT_TRUE(w.x >= 0 && w.y >= 0 && w.right <= t.paperW && w.bottom <= t.paperH) << what;
        for (const formgen::Mark& mk : t.marks) {
            if (const std::optional<QRectF> words = printedWords(mk)) {
                const QRectF both = QRectF(w.x, w.y, w.right - w.x, w.bottom - w.y).intersected(*words);
                EXPECT_FALSE(both.width() > kTolerance && both.height() > kTolerance)
                    << what << " prints over \"" << mk.text.toStdString() << "\"";
            }
        }
    }
    EXPECT_TRUE(sameText(text, QString(p.value).remove(u' '))) << what << ": " << text.toStdString();
}

// Every printable item of every shipped template, filled with the longest value of its kind, printed to
// the PDF printer and each glyph box read back with pdftotext: every glyph lies inside the box the layout
// gives its item, clear of the pre-printed words and on the paper, on the first bill of a fresh printer
// and on the bill after it.
TEST_F(ShippedTemplates, EveryGlyphPrintsInsideItsBoxOnThePicture)
{
    if (QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    const QString keep = qEnvironmentVariable("SLIPWRIGHT_TEST_PDF_DIR");
    TemplateRepository templates;
    const auto longest = [](const formgen::Item& it) { return it.sample; };
    for (const formgen::Template& t : formgen::billTemplates()) {
        SCOPED_TRACE(t.kind.toStdString() + " " + t.variant.toStdString());
        const std::optional<TemplateRecord> record = templates.load(t.id);
        ASSERT_TRUE(record);
        const QString file = dir->path() + u"/template%1.pdf"_s.arg(t.id);
        QList<PrintedItem> printed;
        const QList<PdfPage> pages = printPerItem(t, *record, *prompts, file, {longest, longest}, printed);
        if (!keep.isEmpty())
            QFile::copy(file, keep + u"/template%1-items.pdf"_s.arg(t.id));
        ASSERT_EQ(pages.size(), printed.size());
        Figures f;
        for (qsizetype k = 0; k < pages.size(); ++k) {
            checkPage(t, pages[k], printed[k], f);
            // Where the layout wants the glyph on the first bill: text kTextPad inside its box, a digit or
            // a tick centred.
            const formgen::Item& it = *printed[k].item;
            if (printed[k].bill > 0 || pages[k].words.isEmpty())
                continue;
            const PdfWord& w = pages[k].words.first();
            double left = 1e9;
            for (const PdfWord& each : pages[k].words)
                left = std::min(left, each.x);
            double off = 0;
            if (it.tick)
                off = std::abs((w.x + w.right) / 2 - (it.x + 1.6));
            else if (it.centre && it.sample != u"￥"_s)
                off = std::abs((w.x + w.right) / 2 - (it.x + it.w / 2));
            else if (!it.centre && it.pitch == 0)
                off = std::abs(left - (it.x + kTextPad));
            if (off > f.farthest) {
                f.farthest = off;
                f.farthestItem = it.name;
            }
        }
        std::printf("%s（%s）: %d glyphs of %d items; nearest a box edge %.2f mm (%s), largest offset from the "
                    "layout's place %.2f mm (%s), outside a box %.2f mm\n",
                    qPrintable(t.kind), qPrintable(t.variant), f.glyphs, int(printed.size() / 2), f.tightest,
                    qPrintable(f.tightestItem), f.farthest, qPrintable(f.farthestItem), std::max(0.0, -f.tightest));
        std::fflush(stdout);
    }
}

// The engine places an item after the font the item before it left, and that font depends on whether
// the value before was long enough to wrap: bills that mix short values with the longest ones still
// print every glyph inside its box.
TEST_F(ShippedTemplates, ShortAndLongValuesMixedStayInsideTheirBoxes)
{
    if (QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    TemplateRepository templates;
    // Two characters (four digits) of the longest value, or the whole of it, by a fixed pattern per bill.
    const auto mixed = [](int bill) {
        return [bill](const formgen::Item& it) {
            int k = 0;
            for (QChar c : it.name)
                k += c.unicode();
            if (it.tick || it.centre || it.pitch > 0 || (k + bill) % 3 == 0)
                return it.sample;
            const bool digits = it.sample.at(0).unicode() < 0x80;
            return it.sample.left(digits ? 4 : 2);
        };
    };
    for (const formgen::Template& t : formgen::billTemplates()) {
        SCOPED_TRACE(t.variant.toStdString());
        const std::optional<TemplateRecord> record = templates.load(t.id);
        ASSERT_TRUE(record);
        QList<PrintedItem> printed;
        const QList<PdfPage> pages = printPerItem(t, *record, *prompts, dir->path() + u"/mixed%1.pdf"_s.arg(t.id),
                                                  {mixed(0), mixed(1), mixed(2)}, printed);
        ASSERT_EQ(pages.size(), printed.size());
        Figures f;
        for (qsizetype k = 0; k < pages.size(); ++k)
            checkPage(t, pages[k], printed[k], f);
    }
}

// The whole bill on one page, as the form prints it, lies over its picture: each value where the page
// per item put it. Kept for a look when SLIPWRIGHT_TEST_PDF_DIR names a folder.
TEST_F(ShippedTemplates, AWholeBillPrintsOnOnePageOfItsPaper)
{
    if (QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    const QString keep = qEnvironmentVariable("SLIPWRIGHT_TEST_PDF_DIR");
    TemplateRepository templates;
    for (const formgen::Template& t : formgen::billTemplates()) {
        SCOPED_TRACE(t.variant.toStdString());
        const std::optional<TemplateRecord> record = templates.load(t.id);
        ASSERT_TRUE(record);
        const QString file = dir->path() + u"/bill%1.pdf"_s.arg(t.id);
        QPrinterCanvas canvas(kPdfPrinterName);
        PrintEngine engine(&canvas);
        engine.printCurrencyCode = u"￥"_s;
        canvas.setPaperSize(QSizeF(toMillimetres(record->paperWidth()), toMillimetres(record->paperHeight())));
        prompts->files.enqueue(file);
        ASSERT_TRUE(canvas.begin());
        int handed = BillPrintLoop::run(
            BillPrintLoop::printableItems(t.kind),
            [&](const QString& name) { return layoutItem(t, name)->sample; },
            [&](const QString& name, const QString& value, const QString& separator) {
                engine.printCheckItem(t.id, record->xMove, record->yMove, name, value, separator);
            },
            [&](const BillPrintItem& item) { return layoutItem(t, item.name) == nullptr; });
        ASSERT_TRUE(canvas.end());
        EXPECT_GT(handed, 10);
        const QList<PdfPage> pages = readPdfBoxes(file);
        ASSERT_EQ(pages.size(), 1);
        EXPECT_NEAR(pages[0].width, t.paperW, kPagePoint);
        EXPECT_NEAR(pages[0].height, t.paperH, kPagePoint);
        for (const PdfWord& w : pages[0].words) {
            // Each word lies in the box of an item.
            bool placed = false;
            for (const formgen::Item& it : t.items) {
                if (w.x >= it.x - kTolerance && w.right <= it.x + it.w + kTolerance && w.y >= it.y - kTolerance &&
                    w.bottom <= it.y + it.h + kTolerance)
                    placed = true;
            }
            EXPECT_TRUE(placed) << w.text.toStdString() << " at " << w.x << "," << w.y;
        }
        if (!keep.isEmpty())
            QFile::copy(file, keep + u"/template%1.pdf"_s.arg(t.id));
    }
}

// The pictures that print 人民币 before the capital amount ship 大写带人民币 off, so the words carry no
// second 人民币; the acceptance draft opens that way.
TEST_F(ShippedTemplates, PicturesThatPrintTheCurrencyShipTheCurrencyWordOff)
{
    for (const formgen::Template& t : formgen::billTemplates()) {
        bool printsCurrency = false;
        for (const formgen::Mark& mk : t.marks)
            printsCurrency = printsCurrency || (mk.kind == formgen::Mark::Label && mk.text == u"人民币"_s);
        const auto option = rows(u"select DMValue from DMTable where CheckTypeID=? and DMName='cfgJEDXRMBChecked'"_s,
                                 {t.id});
        if (printsCurrency) {
            ASSERT_EQ(option.size(), 1) << t.variant.toStdString();
            EXPECT_EQ(option[0][0].toString(), u"0"_s) << t.variant.toStdString();
        } else {
            for (const QVariantList& r : option)
                EXPECT_EQ(r[0].toString(), u"0"_s) << t.variant.toStdString();
        }
    }
}

// Every item stands in the row its printed words name: the agreement number only where the form asks
// for 承兑协议编号, the commercial draft's contract number in its 交易合同号码 row.
TEST_F(ShippedTemplates, ItemsStandInTheirRows)
{
    struct Case {
        int id;
        const char* rowWords;
        const char* item; // empty: no item of the row prints
    } cases[] = {
        {1, "承兑协议编号", "ZDCDXYBH"},
        {2, "交易合同号码", "ZDDEF1"},
    };
    for (const Case& c : cases) {
        const std::vector<formgen::Template> layouts = formgen::billTemplates();
        const auto t = std::find_if(layouts.begin(), layouts.end(), [&](const auto& each) { return each.id == c.id; });
        ASSERT_NE(t, layouts.end());
        const formgen::Mark* row = nullptr;
        for (const formgen::Mark& mk : t->marks) {
            if (mk.kind == formgen::Mark::Label && mk.text == QString::fromUtf8(c.rowWords))
                row = &mk;
        }
        ASSERT_NE(row, nullptr) << c.rowWords;
        QStringList inRow;
        for (const formgen::Item& it : t->items) {
            const double mid = it.y + it.h / 2;
            if (mid > row->y && mid < row->y + row->h && it.x < 90 && it.x > row->x)
                inRow << it.name;
        }
        EXPECT_EQ(inRow, QStringList{QString::fromLatin1(c.item)}) << c.rowWords;
    }
    // The commercial draft has no agreement number to print.
    EXPECT_TRUE(rows(u"select 1 from ckControl where CheckTypeID=2 and CtlName='ZDCDXYBH'"_s).isEmpty());
}

TEST_F(ShippedTemplates, TickItemsHaveCaptionsAndWrappingIsWellFormed)
{
    for (const QVariantList& t : rows(u"select CheckTypeID, TypeName, CheckBoxs from CKTypeTable"_s)) {
        const QStringList captions = t[2].toString().split(u',');
        EXPECT_LE(captions.size(), 13) << t[1].toString().toStdString();
        for (const QVariantList& c : rows(u"select CtlName from ckControl where CheckTypeID=? and CtlName like "_s
                                          u"'DEFCHECK%'"_s,
                                          {t[0]})) {
            const int n = c[0].toString().mid(8).toInt();
            ASSERT_LT(n, captions.size()) << t[1].toString().toStdString();
            EXPECT_FALSE(captions[n].isEmpty()) << t[1].toString().toStdString();
        }
    }
    for (const QVariantList& r : rows(u"select CtlName, BreakNum, BreakFontSize, CtlLH, FitParam from ckControl"_s)) {
        const QString breakNum = r[1].toString(), fit = r[4].toString();
        if (!breakNum.isEmpty()) {
            EXPECT_GT(breakNum.toInt(), 0) << r[0].toString().toStdString();
            EXPECT_GE(r[2].toInt(), 6) << r[0].toString().toStdString();
            EXPECT_GE(r[3].toInt(), 1) << r[0].toString().toStdString();
        }
        if (!fit.isEmpty())
            EXPECT_GT(fit.toInt(), 0) << r[0].toString().toStdString();
    }
}

TEST_F(ShippedTemplates, EveryPictureARowNamesExistsAtTheTemplateSize)
{
    for (const QVariantList& r : rows(u"select TypeName, ImgFile, TWidth, THeight from CKTypeTable"_s)) {
        QString file = r[1].toString();
        if (file.isEmpty())
            file = u"dhd_default.jpg"_s;
        EXPECT_FALSE(file.contains(u'/') || file.contains(u'\\')) << file.toStdString();
        const QString path = runPath + u"Image/"_s + file;
        ASSERT_TRUE(QFileInfo::exists(path)) << path.toStdString();
        const QImage img(path);
        ASSERT_FALSE(img.isNull()) << path.toStdString();
        EXPECT_EQ(img.width(), r[2].toInt()) << file.toStdString();
        EXPECT_EQ(img.height(), r[3].toInt()) << file.toStdString();
    }
}

TEST_F(ShippedTemplates, SystemPicturesAreShipped)
{
    struct Case {
        const char* file;
        int w, h;
    } cases[] = {
        {"Sys_boot.jpg", 370, 249}, {"sys_bg.jpg", 0, 0},      {"dhd_default.jpg", 0, 0},
        {"sys_exZX.jpg", 400, 400}, {"sys_exHX.jpg", 400, 400}, {"sys_PosExp.jpg", 600, 360},
    };
    for (const Case& c : cases) {
        const QString path = runPath + u"Image/"_s + QString::fromLatin1(c.file);
        QImageReader reader(path);
        ASSERT_TRUE(reader.canRead()) << c.file;
        EXPECT_EQ(QString::fromLatin1(reader.format()), u"jpeg"_s) << c.file;
        if (c.w)
            EXPECT_EQ(reader.size(), QSize(c.w, c.h)) << c.file;
    }
}

TEST_F(ShippedTemplates, PrinterPresetsAreCompleteWithTheirPictures)
{
    IniFile ini(runPath + u"Config.ini"_s);
    const QStringList models = ini.readString(u"PrinterWeKnow"_s, u"printers"_s).split(u',');
    ASSERT_GE(models.size(), 3);
    for (const QString& m : models) {
        const std::string what = m.toStdString();
        ASSERT_FALSE(m.trimmed().isEmpty());
        bool ok = false;
        for (const char* axis : {".x", ".y"}) {
            ini.readString(u"PrinterWeKnow"_s, u"default."_s + m + QString::fromLatin1(axis)).toInt(&ok);
            EXPECT_TRUE(ok) << what << axis;
        }
        const QString d = ini.readString(u"PrinterWeKnow"_s, u"default."_s + m + u".d"_s);
        EXPECT_TRUE(d == u"纵向"_s || d == u"横向"_s) << what;
        EXPECT_FALSE(ini.readString(u"PrinterWeKnow"_s, u"default."_s + m + u".board"_s).isEmpty()) << what;
        const QString img = ini.readString(u"PrinterWeKnow"_s, u"default."_s + m + u".img"_s);
        EXPECT_FALSE(QImage(runPath + img).isNull()) << what << " " << img.toStdString();
        // The cache reset deletes pictures of Image/ whose name lacks u"SYS_"_s.
        EXPECT_TRUE(img.toUpper().contains(u"SYS_"_s)) << img.toStdString();
    }
}

} // namespace
