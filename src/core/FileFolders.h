#pragma once
// The folders the file dialogs start in: where the user last chose a PDF to print to, and where the last
// imported workbook was, both kept in Config.ini across starts. The first time it is the user's documents
// folder.
#include <QString>

namespace FileFolders {

QString pdfFolder();
void rememberPdfFile(const QString& file);
QString importFolder();
void rememberImportFile(const QString& file);

// A PDF file name for a bill: its kind and number, or its kind and the date when it has no number; only
// characters a file name can hold.
QString pdfName(const QString& kind, const QString& number, const QString& date);

// At start: the parts a killed PDF job left beside the file it was writing, in the folder used last.
int removeStalePdfParts();

} // namespace FileFolders
