#pragma once
// Dates and times read yyyy-MM-dd and HH:mm:ss whatever the desktop's locale: every date or time editor
// of the program is given that form as it is first shown.
#include <QString>

class QDateTimeEdit;

namespace DateFormats {

inline const QString kDate = QStringLiteral("yyyy-MM-dd");
inline const QString kTime = QStringLiteral("HH:mm:ss");
inline const QString kDateTime = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// The program's form for what the editor shows: a date, a time, or both.
QString formatFor(const QDateTimeEdit* editor);
// Gives the editor that form.
void apply(QDateTimeEdit* editor);
// Applies it to every editor the application polishes from now on.
void install();

} // namespace DateFormats
