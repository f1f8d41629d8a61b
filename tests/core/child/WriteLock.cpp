// Another copy of the program writing to the same database file, as a save or a package import does: each
// round takes the write lock (BEGIN IMMEDIATE), writes, keeps the lock a while and commits.
//   write_lock_child <database> hold    takes the lock, prints "locked", keeps it until a line comes on stdin
//                                        (or stdin closes), commits, prints "released" and exits
//   write_lock_child <database> repeat  rounds of 30 ms under the lock, 5 ms apart, until stdin closes; prints
//                                        "locked" once the first round holds the lock
#include <sqlite3.h>

#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace {

bool write(sqlite3* db)
{
    return sqlite3_exec(db, "begin immediate", nullptr, nullptr, nullptr) == SQLITE_OK
           && sqlite3_exec(db, "create table if not exists other_copy (n integer)", nullptr, nullptr, nullptr)
                  == SQLITE_OK
           && sqlite3_exec(db, "insert into other_copy values (1)", nullptr, nullptr, nullptr) == SQLITE_OK;
}

void say(const char* what)
{
    std::printf("%s\n", what);
    std::fflush(stdout);
}

// True once stdin has a line or has closed.
bool told(int waitMs)
{
    pollfd p{STDIN_FILENO, POLLIN, 0};
    return poll(&p, 1, waitMs) > 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    sqlite3* db = nullptr;
    if (sqlite3_open(argv[1], &db) != SQLITE_OK)
        return 3;
    // The copy waits for the import's transactions as long as a test may take.
    sqlite3_busy_timeout(db, 120000);
    if (std::strcmp(argv[2], "hold") == 0) {
        if (!write(db))
            return 4;
        say("locked");
        told(-1);
        if (sqlite3_exec(db, "commit", nullptr, nullptr, nullptr) != SQLITE_OK)
            return 5;
        say("released");
    } else {
        for (bool first = true;; first = false) {
            if (!write(db))
                return 4;
            if (first)
                say("locked");
            const bool stop = told(30);
            if (sqlite3_exec(db, "commit", nullptr, nullptr, nullptr) != SQLITE_OK)
                return 5;
            if (stop || told(5))
                break;
        }
        say("released");
    }
    sqlite3_close(db);
    return 0;
}
