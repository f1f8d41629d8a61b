#pragma once
// Runs the .xls reader (slipwright-xls, beside the program's executable) on one file and checks what it
// hands back. A reader that crashes, overruns its limits, runs past the time allowed or answers with a
// broken stream ends the read with a reason; the program itself never runs the library.
#include <QString>
#include <QStringList>

#include <functional>

class XlsProcess {
public:
    struct Cell {
        int row = 0, column = 0; // 1-based
        bool isText = false;
        double number = 0;
        QString text;
    };
    struct Result {
        bool ok = false;
        QString error;          // why the read failed, for the message
        bool overBudget = false; // the reader's answer was larger than the budget below
        bool rowsLeftOut = false;
        bool cellsOverBudget = false;
        bool notInstalled = false; // the reader is missing or cannot start: a fault of the installation
    };

    // The bytes of one answer a reader may send.
    static constexpr qint64 kMaxAnswerBytes = 64 * 1024 * 1024;

    // Gives each cell to take (in the reader's order) until it answers false; names, when given, gets the
    // workbook's sheet names (a workbook without the sheet asked for answers only these).
    static Result readSheet(const QString& path, int index, int maxRows, int maxCells,
                            const std::function<bool(Cell&&)>& take, QStringList* names = nullptr);

    // The reader found beside the running executable, else the one of the build tree.
    static QString readerPath();
    // Where the reader is looked for, in that order.
    static QStringList readerPlaces();
    // Tests put another reader in its place (empty: the real one) and shorten the time allowed for one made
    // to hang.
    static QString& readerOverride();
    static int& timeLimitMs();

private:
    // The records of the reader's answer, checked whole (its start, its end, its length and its hash).
    static Result run(const QStringList& arguments, QByteArray& records, quint32& count);
    static Result parse(const QByteArray& records, quint32 count, QStringList* names,
                        const std::function<bool(Cell&&)>* take);
};
