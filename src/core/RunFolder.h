#pragma once
// The run folder: $SLIPWRIGHT_HOME when set, else the executable's folder. It holds Data/, Image/, Temp/,
// Config.ini and Debug.ini. A pristine copy of the shipped contents lies in "shipped" beside the executable.
#include <QString>

namespace RunFolder {

// The run folder with a trailing separator.
QString resolve();
// Where the shipped contents are; tests may point it elsewhere.
QString shippedFolder();
void setShippedFolder(const QString& folder);
// Fills a run folder whose main database is missing from the shipped copy; never overwrites a file.
// Returns false when the database could not be put in place.
bool fill(const QString& runFolder);

} // namespace RunFolder
