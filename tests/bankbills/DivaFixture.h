#pragma once
// The acceptance-draft form on the shipped run folder, driven through the bill-form test helpers.
#include "BillFixture.h"

#include "bankbills/CheckDIVA.h"
#include "core/PrintEngine.h"

namespace divatest {

using billtest::exec;
using billtest::scalar;

// The shipped templates of the kind.
constexpr int kBankDraft = 1;       // 银行承兑汇票, the default
constexpr int kCommercialDraft = 2; // 商业承兑汇票

inline QString draftColumn(int id, const QString& column)
{
    return scalar(QStringLiteral("select [") + column + QStringLiteral("] from DataDIVATable where [流水号] = ?"), {id})
        .toString();
}

inline int draftRows()
{
    return scalar(QStringLiteral("select count(*) from DataDIVATable")).toInt();
}

class DivaTest : public billtest::BillFormTest {
public:
    void SetUp() override
    {
        billtest::BillFormTest::SetUp();
        // An own unit and a counterparty in the address book.
        exec(QStringLiteral("insert into CKPersonalInfoTable ([全称], [助记码], [开户银行], [开户行账号], [开户行地址], "
                            "[开户行行号], [单位类型]) values (?, ?, ?, ?, ?, ?, ?), (?, ?, ?, ?, ?, ?, ?)"),
             {QStringLiteral("棠鹭贸易有限公司"), QStringLiteral("TLMY"), QStringLiteral("示例银行城东支行"),
              QStringLiteral("6200001234567890"), QStringLiteral("示例市城东路1号"), QStringLiteral("102100000001"),
              QStringLiteral("我方单位"), QStringLiteral("样例科技有限公司"), QStringLiteral("YLKJ"),
              QStringLiteral("样例银行高新支行"), QStringLiteral("6200009876543210"), QString(), QString(),
              QStringLiteral("往来单位")});
    }
    void TearDown() override
    {
        diva = nullptr;
        // The main window takes the form's sub-window with it.
        main.reset();
        delete fmCheckDIVA.data();
        billtest::BillFormTest::TearDown();
    }

    TfmCheckDIVA* openDiva()
    {
        diva = TfmCheckDIVA::open();
        if (diva) {
            diva->parentWidget() ? diva->parentWidget()->show() : diva->show();
            QApplication::processEvents();
        }
        return diva;
    }

    template <class W = QWidget>
    W* ctl(const QString& name)
    {
        return qobject_cast<W*>(diva->field(name));
    }
    QString text(const QString& name) { return diva->fieldText(name); }

    // Entering the drawer box fills its list with the own units; the user picks one.
    void enterDrawerFromList()
    {
        auto* box = ctl<QComboBox>(QStringLiteral("zdOutComp"));
        box->setFocus();
        settle();
        choose(box, QStringLiteral("棠鹭贸易有限公司"));
    }
    // Types into a box and presses Enter in it.
    void typeAndEnter(const QString& name, const QString& typed)
    {
        QWidget* box = ctl(name);
        bool ascii = true;
        for (QChar c : typed)
            ascii = ascii && c.unicode() < 0x80;
        // Chinese cannot be typed key by key; it comes from the input method.
        ascii ? retype(box, typed) : typeChinese(box, typed);
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : box, Qt::Key_Return);
        QApplication::processEvents();
    }
    void enterDiva(const QString& amount)
    {
        click(ctl(QStringLiteral("zdJEDX")));
        QTest::keyClicks(diva->inputJEXX, amount);
        QTest::keyClick(diva->inputJEXX, Qt::Key_Return);
        QApplication::processEvents();
    }
    // The eleven digit cells, 亿 first.
    QStringList cells()
    {
        QStringList out;
        for (const QString& c : faceCellNames())
            out << text(c);
        return out;
    }
    void setIssueDate(const QDate& d) { ctl<QDateEdit>(QStringLiteral("SelDate"))->setDate(d); }

    TfmCheckDIVA* diva = nullptr;
};

} // namespace divatest
