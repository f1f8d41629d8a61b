#pragma once
// The waybill form on the shipped run folder (template 通用), driven through the bill-form test helpers.
#include "bankbills/BillFixture.h"

#include "core/PrintEngine.h"
#include "waybills/CheckKDD.h"

namespace kddtest {

using billtest::exec;
using billtest::scalar;

constexpr int kGeneral = 10; // 通用, the shipped default
inline const QString kPlaceholder = QStringLiteral("单击我或红圈选择收件人...:)");

inline int waybillRows()
{
    return scalar(QStringLiteral("select count(*) from DataKDDTable")).toInt();
}

inline QString waybillColumn(int id, const QString& column)
{
    return scalar(QStringLiteral("select [") + column + QStringLiteral("] from DataKDDTable where [流水号] = ?"), {id}).toString();
}

// A second template of the kind, cloned from 通用 with its own layout; the items listed are hidden on it.
inline void cloneGeneral(int id, const QString& variant, const QStringList& hidden = {})
{
    exec(QStringLiteral("insert into CKTypeTable (CheckTypeID, TypeFirstName, TypeDescribe, TypeName, ImgFile, Visiable, "
                        "IsDefault, IsCommon, XMove, YMove, HVPrint, TWidth, THeight, CheckBoxs) "
                        "select ?, TypeFirstName, ?, ?, ImgFile, Visiable, '0', IsCommon, XMove, YMove, HVPrint, TWidth, "
                        "THeight, CheckBoxs from CKTypeTable where CheckTypeID = ?"),
         {id, variant, QStringLiteral("快递单（") + variant + QStringLiteral("）"), kGeneral});
    billtest::copyItems(kGeneral, id);
    for (const QString& item : hidden)
        exec(QStringLiteral("update ckControl set NeedShow = 0 where CheckTypeID = ? and upper(CtlName) = ?"), {id, item});
}

class KddTest : public billtest::BillFormTest {
public:
    void SetUp() override
    {
        billtest::BillFormTest::SetUp();
        // A sender (own unit) and a receiver (counterparty) in the address book.
        exec(QStringLiteral("insert into CKPersonalInfoTable ([全称], [助记码], [联系人], [省], [市], [镇区], [地址], [电话], "
                            "[手机], [国家], [邮编], [单位类型]) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?), "
                            "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
             {QStringLiteral("棠鹭贸易有限公司"), QStringLiteral("TLMY"), QStringLiteral("王五"), QStringLiteral("广东省"),
              QStringLiteral("广州市"), QStringLiteral("天河区"), QStringLiteral("天河路1号"), QStringLiteral("020-11112222"),
              QStringLiteral("13811112222"), QStringLiteral("中国"), QStringLiteral("510000"), QStringLiteral("我方单位"),
              QStringLiteral("样例科技有限公司"), QStringLiteral("YLKJ"), QStringLiteral("李四"), QStringLiteral("浙江省"),
              QStringLiteral("杭州市"), QStringLiteral("西湖区"), QStringLiteral("文三路2号"), QStringLiteral("0571-87654321"),
              QStringLiteral("13900001111"), QStringLiteral("中国"), QStringLiteral("310000"), QStringLiteral("往来单位")});
    }
    void TearDown() override
    {
        kdd = nullptr;
        main.reset();
        delete fmCheckKDD.data();
        billtest::BillFormTest::TearDown();
    }

    TfmCheckKDD* openKdd()
    {
        kdd = TfmCheckKDD::open();
        if (kdd) {
            kdd->parentWidget() ? kdd->parentWidget()->show() : kdd->show();
            QApplication::processEvents();
        }
        return kdd;
    }

    template <class W = QWidget>
    W* ctl(const QString& name)
    {
        return qobject_cast<W*>(kdd->field(name));
    }
    QString text(const QString& name) { return kdd->fieldText(name); }

    // Types a mnemonic code into a name box and presses Enter, as a user fills a side.
    void enterParty(const QString& box, const QString& code)
    {
        retype(ctl(box), code);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        settle();
    }
    void enterReceiver() { enterParty(QStringLiteral("zdSKR"), QStringLiteral("YLKJ")); }
    void enterSender() { enterParty(QStringLiteral("zdHKR"), QStringLiteral("TLMY")); }

    // Picks a format from the amount format list.
    void chooseFormat(const QString& format) { pick(kdd->cfgJEDXFormat, format); }
    // Types into the amount box and leaves it by clicking the waybill number box.
    void typeAmount(const QString& typed)
    {
        bool ascii = true;
        for (QChar c : typed)
            ascii = ascii && c.unicode() < 0x80;
        ascii ? retype(ctl(QStringLiteral("zdJEDX1")), typed) : typeChinese(ctl(QStringLiteral("zdJEDX1")), typed);
        leaveAmount();
    }
    void leaveAmount() { click(ctl(QStringLiteral("zdPJBH"))); }
    // Chooses from a drop-down list; the list is closed and the form's window active again afterwards.
    void pick(QComboBox* box, const QString& item)
    {
        choose(box, item);
        box->hidePopup();
        QApplication::setActiveWindow(main.get());
        settle();
    }

    TfmCheckKDD* kdd = nullptr;
};

} // namespace kddtest
