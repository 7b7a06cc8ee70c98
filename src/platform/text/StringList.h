#pragma once

#include <QString>
#include <QStringList>

// The string list of the component library with its file reading and
// writing rules.
class TStringList : public QStringList
{
public:
    using QStringList::QStringList;

    // Reads by byte-order mark (UTF-8, UTF-16 LE/BE), else Windows-1252;
    // lines end at CR LF, CR or LF; a NUL stays where it is. Raises EFOpenError.
    void LoadFromFile(const QString &fileName);
    // CR LF after every line; Windows-1252 when every character fits, UTF-8
    // with a mark otherwise. Written to a temporary file and renamed over the
    // old one, so a failed save leaves the old file intact. Raises EFCreateError.
    void SaveToFile(const QString &fileName) const;

    void SetText(const QString &text);
    QString Text() const; // every line followed by CR LF
};

// The whole file; raises EFOpenError with the system's reason.
QByteArray readFileBytes(const QString &fileName);
QByteArray encodeTextFile(const QString &text);
// The bytes a list of lines is saved as.
QByteArray encodeLines(const QStringList &lines);
QString decodeTextFile(const QByteArray &bytes);
// Writes bytes atomically with the error wording of the library.
void writeFileAtomically(const QString &fileName, const QByteArray &bytes);
// Temporary files of saves that never finished (the program was killed
// mid-save) beside fileName, older than the given age, so that a save of
// another machine on a shared folder, running right now, is left alone.
QStringList leftoverSaveFiles(const QString &fileName, qint64 minimumAgeSeconds);
void removeLeftoverSaveFiles(const QString &fileName, qint64 minimumAgeSeconds);
