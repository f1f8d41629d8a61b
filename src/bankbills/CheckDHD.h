#pragma once
// The wire transfer (电汇单 / 业务委托书): the model bill of the frame, with registered numbers and the hand-over
// to a deposit slip.
#include "bankbills/BillForm.h"

#include <QPointer>

class TfmCheckDHD : public TBillForm {
    Q_OBJECT
public:
    TfmCheckDHD();

    static TfmCheckDHD* open();

    // Hands the bill to a new deposit slip; false when no slip was made.
    bool bt2CheckJZDClick();

protected:
    void declareFields() override;
    std::vector<BillColumn> kindColumns() override;
    void loadKindColumns(const QSqlRecord& row) override;
};

extern QPointer<TfmCheckDHD> fmCheckDHD;
