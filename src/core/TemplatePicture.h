#pragma once
// A template's picture as the windows show it: a bare file name in Image/ (letter case ignored), read at
// the size shown, its problems naming the file and the template.
#include "platform/PictureFiles.h"

class TemplateRepository;

// The picture fileName of the template templateName; a missing file gives a null picture whose problem
// names the file looked for.
ShownPicture templatePicture(const TemplateRepository& repository, const QString& fileName,
                             const QString& templateName);
