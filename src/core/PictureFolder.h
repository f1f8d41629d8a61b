#pragma once
// Pictures of a folder found by name with letter case ignored, as names made on Windows need. A run that looks
// up a name for each of many templates lists the folder once instead of once a name.
#include <QHash>
#include <QString>

#include <optional>

class PictureFolder {
public:
    // folder ends with "/".
    explicit PictureFolder(QString folder) : m_folder(std::move(folder)) {}

    // Path of the file of that name, letter case ignored; empty when there is none or the name is not a bare
    // file name. A name of exactly that case is looked for on disk first, so a file this run wrote is found;
    // one of another case is taken from the listing and checked on disk again. A file of another case that
    // appeared after the listing is not seen.
    QString path(const QString& fileName);
    // One look-up, listing the folder when no file has exactly that name.
    static QString find(const QString& folder, const QString& fileName);

private:
    QString m_folder;
    // Each file's name by its case-folded name, the first in the listing's order.
    std::optional<QHash<QString, QString>> m_names;
};
