/*
 * Resolves a picture's file name to a path, trying the exact name on disk before a case-folded
 * listing that is built on first need and kept in the object. TemplateRepository goes through
 * find, whose temporary object drops its listing afterwards.
 */
#include "core/PictureFolder.h"

#include "core/TemplateRepository.h"

#include <QDir>
#include <QFileInfo>

QString PictureFolder::path(const QString& fileName)
{
    if (!TemplateNames::isBareFileName(fileName))
        return QString();
    if (QFileInfo(m_folder + fileName).isFile())
        return m_folder + fileName;
    if (!m_names) {
        m_names.emplace();
        for (const QString& e : QDir(m_folder).entryList(QDir::Files | QDir::Hidden)) {
            const QString folded = e.toCaseFolded();
            // With A.png and a.PNG both present, the one listed first keeps the key a.png.
            if (!m_names->contains(folded))
                m_names->insert(folded, e);
        }
    }
    const auto it = m_names->constFind(fileName.toCaseFolded());
    if (it == m_names->constEnd() || !QFileInfo(m_folder + *it).isFile())
        return QString();
    return m_folder + *it;
}

QString PictureFolder::find(const QString& folder, const QString& fileName)
{
    return PictureFolder(folder).path(fileName);
}

QString TemplateRepository::picturePath(const QString& fileName) const
{
    return PictureFolder::find(imageFolder(), fileName);
}
