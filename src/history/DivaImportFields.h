#pragma once
// The fields an acceptance-draft import fills, with the pick list, label and accepted titles of each.
#include <QList>
#include <QString>
#include <QStringList>

struct DivaImportField {
    QString column;   // MultiPrintDIVA column
    QString list;     // object name of the pick list
    QString label;
    QStringList accepted;
    bool displayed;   // read as the sheet displays it (accounts, bank number)
    int maxBytes = 0; // what the form's box takes; 0: the form reads the value (dates, amount) or has no box
};

const QList<DivaImportField>& divaImportFields();
// The accepted titles of every field, in field order, for ColumnMatcher::matchExact.
QList<QStringList> divaAcceptedTitles();
