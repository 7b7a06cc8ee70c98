#pragma once

#include <QString>
#include <QStringList>

class TImage;

// The pictures a folder offers: a substring test, so ".jpe" or ".b" pass too.
inline constexpr char kFolderPictureMask[] = "*.jpg;*.jpeg;*.bmp;";

// Fills List with the full paths of Folder's files that pass both filters,
// in the order the file system delivers them. Hidden and read-only files
// count; subfolders are not searched. NamePart, when not empty, must occur
// in the name without its extension; ExtMask, unless exactly "*.*", must
// contain "*" followed by the extension. Both compare ASCII letters
// upper-cased.
void ListFiles(const QString &Folder, const QString &NamePart, const QString &ExtMask, QStringList &List);

// Orders full paths as the user's locale collates them, case ignored.
void sortPictureList(QStringList &list);

// The picture a source names at an index: a folder's sorted pictures, an
// index past the end (or below 0) wrapping to the first; a file is itself
// at index 0. Index -1 and no file when the source offers nothing.
struct TPictureChoice
{
    QString fileName;
    int index = -1;
};
TPictureChoice choosePicture(const QString &Path, int Index);

// Shows the picture Path names at Index and returns the index used; -1 and
// an empty view when the source offers nothing. A picture that fails to
// load raises and leaves the view as it was.
int LoadPicture(TImage &Image, const QString &Path, int Index);
