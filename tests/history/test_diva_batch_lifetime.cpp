// The acceptance-draft batch list opened and closed as a user does, over and over: nothing of it outlives
// its use.
#include "HistoryFixture.h"
#include "support/ObjectCensus.h"

#include "history/MutiPrintDIVA.h"

using namespace historytest;

namespace {

class DivaBatchLifetimeTest : public HistoryTest {
public:
    void TearDown() override
    {
        delete frmMutiPrintDIVA.data();
        HistoryTest::TearDown();
    }
    // The draft form's batch button opens the list; the user refreshes it once and closes it.
    void openAndClose()
    {
        click(diva->btMultiPrintS);
        TfrmMutiPrintDIVA* list = frmMutiPrintDIVA.data();
        ASSERT_TRUE(list);
        EXPECT_TRUE(list->isVisible());
        list->close();
        settle();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(frmMutiPrintDIVA.isNull());
    }
};

TEST_F(DivaBatchLifetimeTest, AHundredOpeningsAndClosesLeaveNothingBehind)
{
    ASSERT_TRUE(openDiva());
    exec(u"insert into MultiPrintDIVA ([收款人全称], [金额], [币种]) values ('甲公司', '100', '人民币'), "
         "('乙公司', '200', '人民币')"_s);
    RemoveDatabaseWarnings warnings;
    openAndClose();
    const ObjectCensus before = ObjectCensus::take();
    for (int i = 0; i < 100; ++i)
        openAndClose();
    ObjectCensus::take().expectAt(before);
    EXPECT_TRUE(warnings.seen().isEmpty()) << warnings.seen().join(u'\n').toStdString();
}

} // namespace
