#pragma once
// Before any window opens: can the run folder and the main database serve? The checks only read; a file
// that fails stays exactly as it was, so it can still be recovered.
#include <QString>

struct StartupProblem {
    enum class Kind { None, InUse, Fatal };
    Kind kind = Kind::None;
    // The file or folder at fault, in the system's spelling.
    QString where;
    // The reason in plain words.
    QString reason;

    bool ok() const { return kind == Kind::None; }
    // The one message the user sees.
    QString message() const;
};

namespace StartupCheck {

// The run folder must exist (or be creatable) and take new files.
StartupProblem runFolder(const QString& folder);
// The main database must be a readable, writable, sound SQLite file holding the shipped tables, and no
// other program may hold it locked.
StartupProblem mainDatabase(const QString& path);

} // namespace StartupCheck
