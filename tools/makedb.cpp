// Builds an SQLite database from SQL files, replacing @PROGRAM_VERSION@ with the given version.
// Usage: makedb OUTPUT VERSION FILE.sql...
#include <sqlite3.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

static std::string readAll(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: makedb OUTPUT VERSION FILE.sql...\n");
        return 2;
    }
    const std::string out = argv[1];
    const std::string version = argv[2];
    const std::string tmp = out + ".tmp";
    std::remove(tmp.c_str());
    sqlite3* db = nullptr;
    if (sqlite3_open(tmp.c_str(), &db) != SQLITE_OK) {
        std::fprintf(stderr, "makedb: cannot create %s\n", tmp.c_str());
        return 1;
    }
    std::string sql = "BEGIN;\n";
    for (int i = 3; i < argc; ++i) {
        std::string text = readAll(argv[i]);
        const std::string marker = "@PROGRAM_VERSION@";
        for (size_t p = text.find(marker); p != std::string::npos; p = text.find(marker, p + version.size()))
            text.replace(p, marker.size(), version);
        sql += text;
        sql += "\n";
    }
    sql += "COMMIT;\n";
    char* err = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
        std::fprintf(stderr, "makedb: %s\n", err ? err : "error");
        sqlite3_free(err);
        sqlite3_close(db);
        std::remove(tmp.c_str());
        return 1;
    }
    sqlite3_exec(db, "VACUUM;", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    if (std::rename(tmp.c_str(), out.c_str()) != 0) {
        std::fprintf(stderr, "makedb: cannot write %s\n", out.c_str());
        return 1;
    }
    return 0;
}
