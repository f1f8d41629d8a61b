#pragma once
// Before any window opens: can the run folder and the main database serve? The checks only read, except
// that a journal left by a crash is rolled back as SQLite does on any write-enabled open; the database and
// that journal are copied aside first, so what the rollback changed can still be recovered.
#include <QString>

struct StartupProblem {
    // Journal: a crash left a journal that could not be rolled back; the database and its journal belong
    // together and neither may be deleted.
    enum class Kind { None, InUse, Fatal, Journal };
    Kind kind = Kind::None;
    // The file or folder at fault, in the system's spelling (the journal file for Kind::Journal).
    QString where;
    // The reason in plain words.
    QString reason;
    // The file's content is damaged (not an SQLite file, malformed, empty, a shipped table missing), so only a
    // backup brings it back; a refusal for rights, a lock or a folder never advises one.
    bool damaged = false;
    // A journal stood beside the database: the folder that holds both as they were before SQLite read them.
    QString copy;
    // The database (and a journal) is byte for byte as it was when the check began.
    bool unchanged = true;

    bool ok() const { return kind == Kind::None; }
    // The one message the user sees.
    QString message() const;
};

namespace StartupCheck {

// The run folder must exist (or be creatable) and take new files.
StartupProblem runFolder(const QString& folder);
// The main database must be a readable, writable, sound SQLite file holding the shipped tables, and no
// other program may hold it locked. When a journal stands beside it, both are first copied aside (the copy is
// removed again when the database turns out sound).
StartupProblem mainDatabase(const QString& path);
// The folder the copy of a database and its journal goes into: beside the database, named with the time.
QString copyFolder(const QString& path);

} // namespace StartupCheck
