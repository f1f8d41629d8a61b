#pragma once
// The waybill history: the common history form over DataKDDTable with sender and receiver boxes that match a
// unit or a contact, a template box, the fee total, late entries of the waybill number and remark, and the
// courier's tracking page.
#include "history/HistoryForm.h"

#include <QPointer>

class TfmSearch_KDD : public THistoryForm {
    Q_OBJECT
public:
    TfmSearch_KDD();

    void filterTemplateChange();
    void btClearTemplateClick();
    void PopupMenu1Popup();
    // Late entries into the current row: the waybill number, the remark.
    void nInputDHClick();
    void nInputRemarkClick();
    // Opens the tracking page of the current row.
    void N1Click();

    QComboBox* filterTemplate = nullptr;
    QPushButton* btClearTemplate = nullptr;
    QAction *nInputDH = nullptr, *nInputRemark = nullptr, *N1 = nullptr;

protected:
    void addMemberConditions(HistoryQuery& query, bool& refused) override;
    void clearMemberBoxes() override;

private:
    void lateEntry(const QString& title, const QString& column);
    int currentRow() const;

    bool m_quiet = false; // the template box is being filled or cleared by the form itself
};

extern QPointer<TfmSearch_KDD> fmSearch_KDD;
