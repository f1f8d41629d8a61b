#pragma once
// What design mode's number editors save. An editor holds the value its item's row was loaded with; only a
// user's edit replaces it, and then with the typed number clamped to the editor's range. A typed text that is
// no number never reaches a numeric column.
#include <QString>
#include <QVariant>

#include <optional>

namespace DesignValues {

struct Range {
    int min = 0;
    int max = 0;
    bool decimals = false; // the print position keeps tenths of its unit
};

// The typed text as a number within the range; nothing when it is no number ("", ".", "1.2.3", "1.5" for a
// whole-number editor).
std::optional<QVariant> typedNumber(const QString& text, Range range);

// The value a save writes: the loaded one until the user edited the editor, then the typed number; nothing
// when an edited text is no number.
std::optional<QVariant> savedValue(const QVariant& loaded, bool edited, const QString& text, Range range);

// A stored print position as the editor shows it: rounded to one decimal place, without a trailing ".0";
// "0" for an empty column.
QString positionText(const QVariant& stored);

} // namespace DesignValues
