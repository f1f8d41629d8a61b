#pragma once
// The structure of an OLE compound file, the container of .xls and .et workbooks, checked before any library
// walks it: the header, every FAT, mini FAT and directory sector inside the file, every chain free of loops
// and of sectors another chain holds, every directory entry's stream as long as its chain, and the directory
// tree without loops.
#include <QByteArray>
#include <QString>

class CompoundFile {
public:
    explicit CompoundFile(const QByteArray& file);

    bool isValid() const { return m_error.isEmpty(); }
    // What is wrong with the file, for the message; empty when it is sound.
    const QString& errorString() const { return m_error; }
    // The places of every sheet area the workbook declares (its DIMENSIONS records).
    qint64 declaredArea() const;
    // The distinct texts the workbook's shared string table declares (0 without one).
    qint64 declaredTexts() const;
    // The sheets the workbook lists (its BOUNDSHEET records).
    qint64 declaredSheets() const;

private:
    bool check(const QByteArray& file);
    bool fail(const QString& why);

    QString m_error;
    QByteArray m_workbook; // the "Workbook" stream, or "Book" of older files
};
