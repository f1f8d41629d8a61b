/*
 * Drives the printer lock form and the preset form through their modal windows and checks what
 * they leave in Config.ini, in the prompts and in CKTypeTable. Handlers for the expected forms,
 * and any answers to prompts, are queued before the lock form is opened, because they act while it
 * is up; results are read afterwards. The preset form is reached by a click inside the lock form,
 * so its handler runs nested in the other one. Ini values are written to the file directly, after
 * which the application's own ini object is released.
 */
#include "TemplateFormFixture.h"

#include "app/MainMDI.h"
#include "core/IniFile.h"
#include "core/PrinterPresets.h"
#include "support/CraftedFiles.h"
#include "support/ResourceWatch.h"
#include "templates/LockPrinter.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

using namespace Qt::StringLiterals;

namespace {

class PrinterPresetsTest : public TemplateFormTest {
protected:
    void SetUp() override
    {
        TemplateFormTest::SetUp();
        AppCore::instance().fillPrinterList();
    }
    // The flush puts the value on disk before the application's ini object is dropped, so the next
    // form that opens the ini finds it. Call this before opening a form, not from inside its
    // handler.
    void writeIni(const QString& section, const QString& key, const QString& value)
    {
        IniFile ini(path(u"Config.ini"_s));
        ini.writeString(section, key, value);
        ini.flush();
        AppCore::instance().releaseUserIni();
    }
    // Removes the key itself, which differs from writing an empty value: a missing list is what
    // the preset form has to report.
    void eraseKey(const QString& section, const QString& key)
    {
        IniFile ini(path(u"Config.ini"_s));
        ini.deleteKey(section, key);
        ini.flush();
        AppCore::instance().releaseUserIni();
    }
    // Opens the file afresh on every call, so only values that really reached the disk are seen.
    // Empty text stands for nothing stored.
    QString readIni(const QString& section, const QString& key)
    {
        return IniFile(path(u"Config.ini"_s)).readString(section, key);
    }
    // Opens the lock form, picks the printer, and runs the body in the preset form it opens.
    void withPresets(const std::function<void(TfrmPrinterParam*)>& body)
    {
        // The click opens the preset form and returns once that form has closed, so the hidden
        // check below looks at the lock form after the whole preset session.
        whenShown<TfmLockPrinter>(u"fmLockPrinter"_s, [](TfmLockPrinter* lock) {
            lock->cbPrinters->setCurrentIndex(0);
            QTest::mouseClick(lock->btShiPei, Qt::LeftButton);
            EXPECT_TRUE(lock->isHidden()) << "the lock form closes with the preset form";
        });
        // Capturing body by reference is fine here because the handler runs during openModal,
        // before withPresets returns.
        whenShown<TfrmPrinterParam>(u"frmPrinterParam"_s, [&](TfrmPrinterParam* f) {
            EXPECT_FALSE(f->cb_PrintersClient->isEnabled());
            body(f);
        });
        TfmLockPrinter::openModal();
        // Without this check a form that never appeared would leave the expectations in body unrun
        // and the test green.
        EXPECT_TRUE(shownAll());
    }
    // Absolute values keep opposite shifts from cancelling: -40 and 40 sum to 80, not 0.
    int offsetSum() { return count("select sum(abs(XMove)) + sum(abs(YMove)) from CKTypeTable"); }
};

TEST_F(PrinterPresetsTest, LockingStoresThePrinterAndSelectsIt)
{
    whenShown<TfmLockPrinter>(u"fmLockPrinter"_s, [](TfmLockPrinter* lock) {
        // Locking is offered only once the choice differs from the printer already fixed, hence
        // disabled here and enabled after the change below.
        EXPECT_FALSE(lock->btLock->isEnabled());
        EXPECT_EQ(lock->cbPrinters->currentText(), u"Epson LQ-730K"_s) << "the shipped DefaultPrinter";
        lock->cbPrinters->setCurrentText(u"PDF 文件"_s);
        EXPECT_TRUE(lock->btLock->isEnabled());
        QTest::mouseClick(lock->btLock, Qt::LeftButton);
    });
    // Has to precede openModal; the handler queued above runs only then and expects this name
    // preselected.
    AppCore::instance().setConfigByname(u"DefaultPrinter"_s, u"Epson LQ-730K"_s);
    TfmLockPrinter::openModal();
    EXPECT_TRUE(prompts->saw(u"默认票据打印机设置成功！"_s));
    EXPECT_EQ(AppCore::instance().currentPrinter(), u"PDF 文件"_s);
}

TEST_F(PrinterPresetsTest, TheMenuCommandOpensTheLockFormAndClosingTheMainWindowClosesIt)
{
    Tfm_Main::browserFactory() = [](QWidget* parent) { return new QWidget(parent); };
    auto main = std::make_unique<Tfm_Main>();
    bool closed = false;
    whenShown<TfmLockPrinter>(u"fmLockPrinter"_s, [&](TfmLockPrinter* lock) {
        // A failed ASSERT leaves only this lambda, so closed stays false and the check after the
        // trigger fails too.
        ASSERT_TRUE(main->closeSecondaryForms);
        main->closeSecondaryForms();
        closed = lock->isHidden();
    });
    main->action(u"mLockPrinter"_s)->trigger();
    EXPECT_TRUE(shownAll());
    EXPECT_TRUE(closed);
    main.reset();
}

TEST_F(PrinterPresetsTest, AFixedPrinterNoLongerInstalledLeavesTheBoxEmpty)
{
    // Differs from the installed name in letter case alone, which is enough to count as not
    // installed.
    AppCore::instance().setConfigByname(u"DefaultPrinter"_s, u"epson lq-730k"_s);
    whenShown<TfmLockPrinter>(u"fmLockPrinter"_s, [](TfmLockPrinter* lock) {
        EXPECT_TRUE(lock->cbPrinters->currentText().isEmpty()) << "letter case counts";
        QTest::mouseClick(lock->btShiPei, Qt::LeftButton);
    });
    TfmLockPrinter::openModal();
    EXPECT_TRUE(prompts->saw(u"请选择要固定的票据打印机！"_s));
}

TEST_F(PrinterPresetsTest, ChoosingAPresetCopiesItToTheFittedSide)
{
    withPresets([&](TfrmPrinterParam* f) {
        EXPECT_EQ(f->cb_PrintersWeKnow->currentText(), u"EPSON LQ-630K"_s);
        EXPECT_EQ(f->edtOX->text(), u"-40"_s);
        EXPECT_FALSE(f->Image1->pixmap().isNull());
        // Selecting by index fires the change that copies the preset. The checks compare the two
        // sides with each other instead of with fixed numbers, so new preset values don't break
        // them.
        f->cb_PrintersWeKnow->setCurrentIndex(2);
        EXPECT_EQ(f->edtUPrinter->text(), u"Epson LQ-730K"_s);
        EXPECT_EQ(f->edtUX->value(), f->edtOX->text().toInt());
        EXPECT_EQ(f->cbUDirection->currentText(), f->cbODirection->currentText());
        EXPECT_EQ(f->edtUBoardPosition->text(), f->edtOBoardPosition->text());
    });
}

// A preset's picture of 8,000 x 8,000 pixels in a small file is read at the size of its box, never whole.
TEST_F(PrinterPresetsTest, ALargePresetPictureIsReadAtItsBoxsSize)
{
    const PrinterPresets::Preset preset = PrinterPresets::preset(AppCore::instance().OpenUserIniFile(), u"EPSON LQ-630K"_s);
    const QString picture = PrinterPresets::picturePath(runPath, preset.img);
    ASSERT_FALSE(picture.isEmpty()) << preset.img.toStdString();
    {
        // The braces close the file, and so write out its last bytes, before the form reads it.
        QFile f(picture);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(CraftedFiles::jpeg(8000, 8000, 3, 20));
    }
    // Started after the crafted picture is written and stopped first thing in the body, so the
    // figure covers opening the forms only. Decoded whole, even at 3 bytes a pixel, 8000 x 8000
    // takes 192,000,000 bytes, about 183 MiB against the 100 MiB passed below.
    ResourceWatch watch;
    withPresets([&](TfrmPrinterParam* f) {
        watch.stop();
        ASSERT_EQ(f->cb_PrintersWeKnow->currentText(), u"EPSON LQ-630K"_s);
        // The picture is square, so scaled with its proportions kept it fills the shorter side of
        // the box.
        const int side = std::min(f->Image1->width(), f->Image1->height());
        EXPECT_EQ(f->Image1->pixmap().size(), QSize(side, side));
    });
    EXPECT_LT(watch.memoryGrowth(), ResourceWatch::allowance(100 * ResourceWatch::kMiB));
}

TEST_F(PrinterPresetsTest, ThePresetListIsSplitAsItStandsOrSaysThereIsNone)
{
    // Splits into "A", "" and "B"; the empty middle entry keeps its place as item 1.
    writeIni(u"PrinterWeKnow"_s, u"printers"_s, u"A,,B"_s);
    withPresets([&](TfrmPrinterParam* f) {
        ASSERT_EQ(f->cb_PrintersWeKnow->count(), 3);
        EXPECT_TRUE(f->cb_PrintersWeKnow->itemText(1).isEmpty());
    });
    eraseKey(u"PrinterWeKnow"_s, u"printers"_s);
    withPresets([&](TfrmPrinterParam* f) {
        ASSERT_EQ(f->cb_PrintersWeKnow->count(), 1);
        EXPECT_EQ(f->cb_PrintersWeKnow->itemText(0), u"没有预选打印机配置"_s);
        EXPECT_TRUE(f->edtOX->text().isEmpty());
    });
}

TEST_F(PrinterPresetsTest, AFittedShiftThatIsNoNumberIsNamedAndStaysZero)
{
    writeIni(u"printeruse"_s, u"printers"_s, u"M1"_s);
    // Only x is malformed: it falls back to 0 and is named in the prompt with its raw text, while
    // y of the same model still loads as -20.
    writeIni(u"printeruse"_s, u"M1.x"_s, u"1.5"_s);
    writeIni(u"printeruse"_s, u"M1.y"_s, u"-20"_s);
    withPresets([&](TfrmPrinterParam* f) {
        EXPECT_EQ(f->edtUPrinter->text(), u"M1"_s);
        EXPECT_EQ(f->edtUX->value(), 0);
        EXPECT_EQ(f->edtUY->value(), -20);
    });
    EXPECT_TRUE(prompts->saw(u"适配参数不是整数：M1.x=1.5"_s));
}

TEST_F(PrinterPresetsTest, ApplyChecksTheNamesBeforeAnyTemplateChanges)
{
    const int before = offsetSum();
    // This Yes would let the change through if the confirmation were ever reached, so an unchanged
    // sum shows that the name check comes first.
    prompts->buttons << QMessageBox::Yes;
    withPresets([&](TfrmPrinterParam* f) {
        f->edtUPrinter->clear();
        f->edtUX->setValue(55);
        QTest::mouseClick(f->BitBtn1, Qt::LeftButton);
    });
    EXPECT_TRUE(prompts->saw(u"请输入适配打印机类型名！"_s));
    EXPECT_FALSE(prompts->saw(u"应用单据"_s));
    EXPECT_EQ(offsetSum(), before);
    EXPECT_TRUE(readIni(u"printeruse"_s, u"printers"_s).isEmpty());
}

TEST_F(PrinterPresetsTest, ApplyWritesEveryTemplateAndRemembersTheModel)
{
    prompts->buttons << QMessageBox::Yes;
    withPresets([&](TfrmPrinterParam* f) {
        // The blanks are trimmed before the name is stored, and the trimmed M2 also becomes the
        // prefix of its keys.
        f->edtUPrinter->setText(u"  M2 "_s);
        f->edtUX->setValue(-25);
        f->edtUY->setValue(30);
        // The direction is kept in two forms: HVPrint '1' in the table and the word itself in the
        // ini.
        f->cbUDirection->setCurrentText(u"横向"_s);
        f->edtUBoardPosition->setText(u"左"_s);
        QTest::mouseClick(f->BitBtn1, Qt::LeftButton);
    });
    EXPECT_TRUE(prompts->saw(u"你确认对所有单据应用该设置吗？\r请在打印测试前调整好挡板！-左"_s));
    // Comparing the matching rows with all rows proves that no template was left out, however many
    // are shipped.
    EXPECT_EQ(count("select count(*) from CKTypeTable where XMove = -25 and YMove = 30 and HVPrint = '1'"),
              count("select count(*) from CKTypeTable"));
    EXPECT_TRUE(prompts->saw(u"应用单据成功！"_s));
    EXPECT_EQ(readIni(u"printeruse"_s, u"printers"_s), u"M2"_s);
    EXPECT_EQ(readIni(u"printeruse"_s, u"M2.PrinterName"_s), u"Epson LQ-730K"_s);
    EXPECT_EQ(readIni(u"printeruse"_s, u"M2.x"_s), u"-25"_s);
    EXPECT_EQ(readIni(u"printeruse"_s, u"M2.d"_s), u"横向"_s);
    EXPECT_EQ(readIni(u"printeruse"_s, u"M2.board"_s), u"左"_s);
}

TEST_F(PrinterPresetsTest, ApplyWithoutTemplatesFailsTheUpdateAndStillWritesTheSettings)
{
    exec("delete from CKTypeTable");
    prompts->buttons << QMessageBox::Yes;
    withPresets([&](TfrmPrinterParam* f) {
        f->edtUPrinter->setText(u"M3"_s);
        QTest::mouseClick(f->BitBtn1, Qt::LeftButton);
    });
    const QStringList texts = prompts->texts();
    const qsizetype failed = texts.indexOf(u"应用单据失败！！"_s);
    // indexOf answers -1 for a missing text, and any found position would beat that in the order
    // check below, so the failure prompt must be proved present first.
    ASSERT_GE(failed, 0);
    EXPECT_GT(texts.indexOf(u"配置修改成功！"_s), failed);
    EXPECT_EQ(readIni(u"printeruse"_s, u"printers"_s), u"M3"_s);
}

TEST_F(PrinterPresetsTest, AnUnknownDirectionIsRefused)
{
    prompts->buttons << QMessageBox::Yes;
    withPresets([&](TfrmPrinterParam* f) {
        f->cbUDirection->setCurrentText(u"斜向"_s);
        QTest::mouseClick(f->BitBtn1, Qt::LeftButton);
    });
    EXPECT_TRUE(prompts->saw(u"非法的打印方向参数！"_s));
}

} // namespace
