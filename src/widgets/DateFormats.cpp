/*
 * Chooses a display format from the sections an editor shows and sets it through one event filter
 * on the application.
 */
#include "widgets/DateFormats.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QEvent>
#include <QPointer>

namespace DateFormats {

QString formatFor(const QDateTimeEdit* editor)
{
    const QDateTimeEdit::Sections shown = editor->displayedSections();
    const bool date = shown & QDateTimeEdit::DateSections_Mask;
    const bool time = shown & QDateTimeEdit::TimeSections_Mask;
    if (date && !time)
        return kDate;
    if (time && !date)
        return kTime;
    // Also reached when neither kind of section is shown.
    return kDateTime;
}

void apply(QDateTimeEdit* editor)
{
    const QString format = formatFor(editor);
    if (editor->displayFormat() != format)
        editor->setDisplayFormat(format);
}

namespace {

class Watch : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Qt sends Polish before a widget is first shown; returning false lets the editor handle
        // it too.
        if (event->type() == QEvent::Polish)
            if (auto* editor = qobject_cast<QDateTimeEdit*>(watched))
                apply(editor);
        return false;
    }
};

} // namespace

void install()
{
    // The pointer clears itself when the application deletes the filter, so repeated calls install
    // one filter per application.
    static QPointer<Watch> watch;
    if (!watch && qApp) {
        watch = new Watch(qApp);
        qApp->installEventFilter(watch);
    }
}

} // namespace DateFormats
