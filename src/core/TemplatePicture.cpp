/*
 * Resolves the picture's name through picturePath, whose empty answer means no such file, and
 * labels the result with the template unless templateName is empty.
 */
#include "core/TemplatePicture.h"

#include "core/TemplateRepository.h"

using namespace Qt::StringLiterals;

ShownPicture templatePicture(const TemplateRepository& repository, const QString& fileName,
                             const QString& templateName)
{
    const QString origin = templateName.isEmpty() ? QString() : u"模板："_s + templateName;
    const QString path = repository.picturePath(fileName);
    return path.isEmpty() ? ShownPicture::missing(u"Image/"_s + fileName, origin) : ShownPicture(path, origin);
}
