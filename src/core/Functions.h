#pragma once
// Free helpers shared by every form.
#include <QByteArray>
#include <QString>
#include <QStringList>

// Delphi-style trim: removes code points up to U+0020 at both ends (never U+3000).
QString trimText(const QString& s);
QString trimLeftText(const QString& s);
QString trimRightText(const QString& s);
// Upper-cases ASCII letters only, as names are compared.
QString upperAscii(const QString& s);
// Text in the GBK code page, and its length in bytes (a Chinese character counts two).
QByteArray toGbk(const QString& s);
QString fromGbk(const QByteArray& bytes);
int gbkLength(const QString& s);

// Connection strings; on this platform they name the SQLite file.
QString mainDbConnectionString(const QString& folder);
QString jetConnectionString(const QString& path);
// The database file a connection string names.
QString databasePathFromConnectionString(const QString& connection);

enum class RegRoot { CurrentUser, LocalMachine };
// Reads a string value; "空" when it does not exist; empty on any failure.
void regReadString(RegRoot root, const QString& key, const QString& name, QString& value);
// Writes a string value; a failure shows "注册表读写错误！".
void regWriteString(RegRoot root, const QString& key, const QString& name, const QString& value);

// The program's version: mode 2 gives a.b, mode 3 a.b.c, any other mode a.b.c.d.
QString fileVersionText(int mode);
QString formatVersionText(int mode, int a, int b, int c, int d);

// Names of the plain files of a folder that match a wildcard mask ("*.jpg"), letter case ignored,
// sorted by name. Folders, hidden files and special files are left out; empty when
// the folder is missing or empty.
QStringList listFiles(const QString& folder, const QString& mask);

// Amounts and dates in capitals.
#include "core/FunctionsMoney.h"
