#pragma once
// A member form of the frame on the shipped run folder, driven through the bill-form test helpers.
#include "BillFixture.h"

namespace membertest {

using namespace Qt::StringLiterals;

using billtest::exec;
using billtest::scalar;

inline QString column(const QString& table, int id, const QString& name)
{
    return scalar(u"select ["_s + name + u"] from "_s + table + u" where [流水号] = ?"_s, {id}).toString();
}

inline int rowCount(const QString& table)
{
    return scalar(u"select count(*) from "_s + table).toInt();
}

template <class Form>
class MemberTest : public billtest::BillFormTest {
public:
    void SetUp() override
    {
        billtest::BillFormTest::SetUp();
        // An own unit and two counterparties in the address book.
        exec(u"insert into CKPersonalInfoTable ([全称], [助记码], [开户银行], [开户行账号], [地址], [国家], [开户行地址], "
             u"[自定义1], [自定义2], [自定义3], [单位类型]) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?), "
             u"(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?), (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
             {u"棠鹭贸易有限公司"_s, u"TLMY"_s, u"示例银行城东支行"_s, u"6200001234567890"_s, u"示例市城东路1号"_s,
              u"中国"_s, QString(), QString(), QString(), QString(), u"我方单位"_s,
              u"样例科技有限公司"_s, u"YLKJ"_s, u"样例银行高新支行"_s, u"6200009876543210"_s, u"样例路2号"_s,
              u"新加坡"_s, u"高新大道8号"_s, u"AG-001"_s, u"代理银行"_s, u"代理路9号"_s, u"往来单位"_s,
              u"样例科技有限公司"_s, u"YLKJ2"_s, u"样例银行二分行"_s, u"6200000000000002"_s, QString(), QString(),
              QString(), QString(), QString(), QString(), u"往来单位"_s});
    }
    void TearDown() override
    {
        form = nullptr;
        main.reset();
        delete held.data();
        billtest::BillFormTest::TearDown();
    }

    Form* openForm()
    {
        form = Form::open();
        held = form;
        if (form) {
            form->parentWidget() ? form->parentWidget()->show() : form->show();
            QApplication::processEvents();
        }
        return form;
    }
    template <class W = QWidget>
    W* ctl(const QString& name)
    {
        return qobject_cast<W*>(form->field(name));
    }
    QString text(const QString& name) { return form->fieldText(name); }
    // Types a box's text (Chinese through the input method) and leaves it with Tab.
    void fill(const QString& name, const QString& typed)
    {
        QWidget* box = ctl(name);
        bool ascii = true;
        for (QChar c : typed)
            ascii = ascii && c.unicode() < 0x80;
        ascii ? retype(box, typed) : typeChinese(box, typed);
        QApplication::processEvents();
    }
    void amount(const QString& typed)
    {
        click(ctl(u"zdJEDX"_s));
        QTest::keyClicks(form->inputJEXX, typed);
        QTest::keyClick(form->inputJEXX, Qt::Key_Return);
        QApplication::processEvents();
    }

    Form* form = nullptr;
    QPointer<Form> held;
};

} // namespace membertest
