#pragma once
// The window caption of the members that name each record state in full: the acceptance draft and the
// waybill. The frame's own caption (kind, variant, id and a bracketed note) is TBillForm::setFormCaption.
#include <QString>

struct BillCaptionTexts {
    QString kind;           // "承兑汇票"
    QString historyTitle;   // "历史票据查看" for a reopened history bill
    QString reopenedTitle;  // for a reopened bill that is not one (may be empty)
};

// The caption for a note the frame passes ("", "已保存", "历史", "新开", "新", "已复制…"); empty for a note
// the member leaves to the frame.
QString billCaption(const BillCaptionTexts& texts, const QString& variant, int id, const QString& note);
