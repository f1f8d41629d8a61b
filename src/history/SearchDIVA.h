#pragma once
// The acceptance-draft history: the common history form plus the due-date range, the past-due and due-within
// views, the highlight of due cells, the row count in the status bar and a typed code before mass deletes.
#include "history/HistoryForm.h"

#include <QPointer>

class QStatusBar;

class TfmSearch_DIVA : public THistoryForm {
    Q_OBJECT
public:
    TfmSearch_DIVA();

    void btTimeOutingClick();
    void btTimeOutClick();
    void btTimeOutSetClick();
    void ckNomatterTimeOutDateClick();

    CellColours cellColours(int row, int column, bool selected) const override;

    // The reminder days, read once at creation: empty is 7, text that is no whole number 0.
    int reminderDays() const { return m_days; }
    QString statusText(int panel) const;

    // Set by the batch list when it picks rows for printing.
    bool FBatchPickMode = false;
    QString FBatchGroupName;

    QDateEdit *DateTimeOut1 = nullptr, *DateTimeOut2 = nullptr;
    QCheckBox* ckNomatterTimeOutDate = nullptr;
    QGroupBox* RadioOrder = nullptr;
    QRadioButton *rbAscending = nullptr, *rbDescending = nullptr;
    QPushButton *btClearNumber = nullptr, *btTimeOut = nullptr, *btTimeOuting = nullptr, *btTimeOutSet = nullptr;
    QStatusBar* StatusBar1 = nullptr;

    static inline const QString kClearCode = QStringLiteral("351624");

protected:
    void addMemberConditions(HistoryQuery& query, bool& refused) override;
    void buildOrder(HistoryQuery& query) override;
    void showTotals(const HistoryQuery::Totals& totals) override;
    bool showsTotal() const override { return false; }
    void queryBuilt() override;
    bool memberTreeNode(const QString& text) override;
    void datePresetChosen() override;
    bool confirmClearAll() override;
    bool disableClearAllOnFailure() const override { return false; }
    bool confirmDeleteList() override;

private:
    void setStatus(int panel, const QString& text);
    bool typedCodeMatches(const QString& warning, const QString& title, const QString& refusal);
    void showViewCount(const QString& sql, const QVariantList& values);

    QList<QLabel*> m_panels;
    int m_days = 0;
};

extern QPointer<TfmSearch_DIVA> fmSearch_DIVA;
