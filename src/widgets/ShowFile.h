#pragma once
// Shows a text file the user asked to see: with the desktop's program for it where there is one, otherwise in
// a read-only window of the program; a file that cannot be read is named in a message.
#include <QString>

class QWidget;

namespace ShowFile {

// The window it opens when no program does; it closes itself.
inline const char* const kViewerName = "textFileViewer";
void text(const QString& file, const QString& title, QWidget* parent = nullptr);

} // namespace ShowFile
