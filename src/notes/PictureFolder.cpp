#include "notes/PictureFolder.h"

#include "platform/pictures/Image.h"
#include "platform/pictures/PictureLoader.h"
#include "store/Utils.h"

#include <QCollator>
#include <QDirIterator>
#include <QFileInfo>

#include <algorithm>
#include <vector>

namespace {

QString asciiUpper(const QString &text)
{
    QString result = text;
    for (QChar &c : result) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    }
    return result;
}

} // namespace

void ListFiles(const QString &Folder, const QString &NamePart, const QString &ExtMask, QStringList &List)
{
    List.clear();
    const QString folder = AddTrailingSeparator(Folder);
    const QString part = asciiUpper(NamePart);
    const bool everyExtension = ExtMask == QLatin1String("*.*");
    const QString mask = asciiUpper(ExtMask);

    // No sorting and no attribute filter: hidden files, system entries and
    // dangling links all count; only folders (links to them followed) do not.
    QDirIterator entries(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (entries.hasNext()) {
        entries.next();
        if (entries.fileInfo().isDir())
            continue;
        const QString name = entries.fileName();
        const QString base = RemoveFileExt(name);
        if (!part.isEmpty() && !asciiUpper(base).contains(part))
            continue;
        if (!everyExtension) {
            const QString extension = name.mid(base.size());
            // A name ending in a bare dot has no extension worth the name;
            // "*." would otherwise match every mask.
            if (extension.size() < 2)
                continue;
            if (!mask.contains(QLatin1Char('*') + asciiUpper(extension)))
                continue;
        }
        List.append(folder + name);
    }
}

void sortPictureList(QStringList &list)
{
    QCollator collator; // the user's locale
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    struct Entry
    {
        QCollatorSortKey key;
        QString path;
    };
    std::vector<Entry> entries;
    entries.reserve(size_t(list.size()));
    for (const QString &path : std::as_const(list))
        entries.push_back({collator.sortKey(path), path});
    // Names equal but for case would otherwise swap places from one listing
    // to the next, and a slide show would step back and forth.
    std::sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
        const int order = a.key.compare(b.key);
        return order != 0 ? order < 0 : a.path < b.path;
    });
    for (qsizetype i = 0; i < list.size(); ++i)
        list[i] = entries[size_t(i)].path;
}

TPictureChoice choosePicture(const QString &Path, int Index)
{
    if (Path.isEmpty())
        return {};
    const QFileInfo source(Path); // follows links
    if (source.isDir()) {
        QStringList pictures;
        ListFiles(Path, QString(), QLatin1String(kFolderPictureMask), pictures);
        if (pictures.isEmpty())
            return {};
        sortPictureList(pictures);
        const int index = Index >= 0 && Index < pictures.size() ? Index : 0;
        return {pictures.at(index), index};
    }
    if (source.exists())
        return {Path, 0};
    return {};
}

int LoadPicture(TImage &Image, const QString &Path, int Index)
{
    const TPictureChoice choice = choosePicture(Path, Index);
    if (choice.index < 0) {
        Image.Clear();
        return -1;
    }
    LoadPictureFile(Image, choice.fileName);
    return choice.index;
}
