#pragma once
// How a PDF document reaches the file the user chose: written whole under a hidden name beside it, checked,
// then given the chosen name in one step. A job killed on the way leaves only its hidden part, which the
// next job or start removes once no running job holds it.
#include <QString>

namespace PdfOutput {

// The template of the hidden part for a chosen file: ".<name>.XXXXXX" in the same folder.
QString partTemplate(const QString& chosenFile);
// Removes the parts no running job holds (each job keeps a lock on its part): those of one chosen file, or
// with an empty name every part of a PDF in the folder. Only files of that pattern that are empty or begin
// as a PDF are touched. Answers how many were removed.
int removeStaleParts(const QString& folder, const QString& chosenName = QString());
// Empty when the file is a whole PDF as the writer ends one (header, trailer, and the cross-reference
// table where the trailer says); else what is wrong, for the log.
QString wholePdfProblem(const QString& file);
// Why writing into the folder failed, in words for the user: "磁盘已满" when its file system has no room
// left, else the system's words for the error number (or a plain note when there is none).
QString writeFailure(const QString& folder, int error);

} // namespace PdfOutput
