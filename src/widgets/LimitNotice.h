#pragma once
// What a box's limit cut, told once for the step that cut it: every box one step cut (a paste, a pick, a
// hand-over) is named in one notice after that step has finished, never inside the box's own key handling,
// where a message box would take the focus from the box half way.
#include "core/BoxFit.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

class LimitNotice : public QObject {
public:
    using Tell = std::function<void(const QStringList& captions)>;
    explicit LimitNotice(Tell tell, QObject* owner = nullptr);

    // The box of that caption was cut: named in the notice after the current step.
    void note(const QString& caption);
    // The captions noted and not told yet.
    const QStringList& pending() const { return m_pending; }
    // A paste into the limited box that keeps only what fits is noted under the caption; with refusals, a key
    // or an input-method commit that typed less too. A box without a limit is left alone.
    void watch(QWidget* box, const QString& caption, bool refusals = false);

private:
    void tell();

    Tell m_tell;
    QStringList m_pending;
    bool m_due = false;
};

// The notice of what was cut: an information box "提示" with the header and the captions.
void informCut(const QString& header, const QStringList& captions);
// One notice of the cuts of one step: those cut to the length their box holds under the length header, those
// cut to the lines of their print box under the print-box header.
void informCuts(const QStringList& toLength, const QStringList& toPrintBox);
// A form's plain notice: an information box "以下项目的内容超过了可容纳的长度，已截断：" with the captions.
LimitNotice* lengthCutNotice(QObject* owner);
// The caption a box's label gives it: without the mark of a required box, the colon, or a note in brackets.
QString captionOfLabel(const QString& label);
