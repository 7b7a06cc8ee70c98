#include "editor/NotesSync.h"

#include "store/NoteLine.h"

bool isNotesText(const QStringList &lines)
{
    bool blank = true;
    for (const QString &line : lines) {
        if (carriesNoteField(line))
            return true;
        if (!line.trimmed().isEmpty())
            blank = false;
    }
    return blank;
}

QString notNotesFileMessage(const QString &fileName)
{
    return QStringLiteral("Die Datei \"%1\" ist keine Notizdatei: keine ihrer Zeilen enthält ein Feld einer Notiz "
                          "(NAME=, COLOR=, TEXT= ...).\r\n\r\nVelnor lässt sie unverändert und speichert in dieser "
                          "Sitzung keine Notizen. Bitte die Datei prüfen, umbenennen oder verschieben und Velnor "
                          "neu starten.")
        .arg(fileName);
}

QString outsideVersionKeptMessage(const QString &fileName, const QString &copy)
{
    return QStringLiteral("Die Datei \"%1\" wurde außerhalb von Velnor geändert, während hier Änderungen noch nicht "
                          "gespeichert waren.\r\n\r\nVelnor hat seine Notizen gespeichert; die Fassung von außen "
                          "liegt unverändert daneben als \"%2\".")
        .arg(fileName, copy);
}
