// The waybill batch list opened and closed as a user does, over and over: nothing of it outlives its use.
#include "KddFixture.h"
#include "support/ObjectCensus.h"

#include "waybills/MutiPrint.h"
#include "widgets/DbGrid.h"

#include <QHeaderView>
#include <QPushButton>

using namespace kddtest;
using namespace Qt::StringLiterals;

namespace {

class BatchListLifetimeTest : public KddTest {
public:
    void TearDown() override
    {
        TfrmMutiPrint::freeInstance();
        KddTest::TearDown();
    }
    // The form's batch button opens the list; the user looks at it and closes it.
    void openAndClose()
    {
        prompts->onModal = [](QDialog* d) {
            d->show();
            QApplication::processEvents();
            d->close();
            return 0;
        };
        click(kdd->btMultiPrintS);
    }
};

TEST_F(BatchListLifetimeTest, AHundredOpeningsAndClosesLeaveNothingBehind)
{
    ASSERT_TRUE(openKdd());
    exec(u"insert into ReceiverList ([全称], [联系人], [地址]) values ('甲公司', '张三', '甲地址'), "
         "('乙公司', '李四', '乙地址')"_s);
    RemoveDatabaseWarnings warnings;
    // The first opening makes the list and what it keeps for good.
    openAndClose();
    TfrmMutiPrint* list = frmMutiPrint.data();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->edtListCount->text(), u"2"_s);
    const ObjectCensus before = ObjectCensus::take();
    const qsizetype listChildren = list->findChildren<QObject*>().size();
    const qsizetype gridChildren = list->DBGrid1->findChildren<QObject*>().size();
    for (int i = 0; i < 100; ++i)
        openAndClose();
    const ObjectCensus after = ObjectCensus::take();
    after.expectAt(before);
    EXPECT_EQ(list->findChildren<QObject*>().size(), listChildren);
    EXPECT_EQ(list->DBGrid1->findChildren<QObject*>().size(), gridChildren);
    // Closed, the list holds no rows and no connection of its own.
    EXPECT_EQ(list->listModel(), nullptr);
    EXPECT_FALSE(after.connections.contains(u"frmMutiPrint"_s));
    EXPECT_TRUE(warnings.seen().isEmpty()) << warnings.seen().join(u'\n').toStdString();
    // And it still works: the next opening lists the rows, and a selection is counted.
    prompts->onModal = [](QDialog* d) {
        d->show();
        QApplication::processEvents();
        return 0;
    };
    click(kdd->btMultiPrintS);
    EXPECT_EQ(list->edtListCount->text(), u"2"_s);
    list->DBGrid1->selectRow(1);
    EXPECT_EQ(list->edtSelectedCount->text(), u"1"_s);
    list->close();
}

TEST_F(BatchListLifetimeTest, ReloadingTheListKeepsOneSelectionModelForTheGridAndItsHeaders)
{
    ASSERT_TRUE(openKdd());
    exec(u"insert into ReceiverList ([全称]) values ('甲公司')"_s);
    prompts->onModal = [](QDialog* d) {
        d->show();
        QApplication::processEvents();
        return 0;
    };
    click(kdd->btMultiPrintS);
    TfrmMutiPrint* list = frmMutiPrint.data();
    ASSERT_TRUE(list);
    for (int i = 0; i < 20; ++i)
        click(list->_btRefreash);
    DbGrid* grid = list->DBGrid1;
    const QList<QItemSelectionModel*> models = grid->findChildren<QItemSelectionModel*>();
    ASSERT_FALSE(models.isEmpty());
    for (QItemSelectionModel* m : models)
        EXPECT_TRUE(m == grid->selectionModel() || m == grid->horizontalHeader()->selectionModel()
                    || m == grid->verticalHeader()->selectionModel());
    list->close();
}

} // namespace
