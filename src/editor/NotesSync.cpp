/*
 * Decides whether lines read from a file are notes, and builds the German messages about the notes
 * file. isNotesText returns true as soon as any line carries a note field; failing that, it
 * returns true only when every line is blank. The message builders only put file names, copies and
 * note names into fixed texts, and none of them reads or writes a file.
 */
#include "editor/NotesSync.h"

#include "store/NoteLine.h"

bool isNotesText(const QStringList &lines)
{
    bool blank = true;
    for (const QString &line : lines) {
        // A note field anywhere decides at once, even after lines of other text: for the lines "x"
        // and then "NAME=a", the result is true.
        if (carriesNoteField(line))
            return true;
        if (!line.trimmed().isEmpty())
            blank = false;
    }
    // Reached only when no line carries a field: an empty list or lines of blanks give true, and
    // any other text gives false.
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

QString bothChangedMessage(const QStringList &names)
{
    QStringList quoted;
    for (const QString &name : names)
        quoted.append(QStringLiteral("„%1“").arg(name));
    // A single name takes the singular text, which names the second note; two or more, quoted as
    // „a“, „b“, take the plural text.
    if (names.size() == 1)
        return QStringLiteral("Die Notiz %1 wurde hier und außerhalb von Velnor (auf einem anderen Rechner oder in "
                              "der Datei) geändert.\r\n\r\nBeide Fassungen bleiben erhalten: die andere steht als "
                              "zweite Notiz %1 daneben.")
            .arg(quoted.front());
    return QStringLiteral("Die Notizen %1 wurden hier und außerhalb von Velnor (auf einem anderen Rechner oder in "
                          "der Datei) geändert.\r\n\r\nBeide Fassungen bleiben erhalten: die anderen stehen als "
                          "zweite Notizen daneben.")
        .arg(quoted.join(QStringLiteral(", ")));
}

QString asideNotesShownMessage(const QString &fileName, const QString &aside)
{
    return QStringLiteral("Die Notizdatei „%1“ kann nicht gelesen werden und wird nicht überschrieben.\r\n\r\n"
                          "Velnor zeigt die Notizen aus „%2“, die dort gespeichert wurden, und speichert weiter "
                          "dort, bis „%1“ wieder gelesen werden kann.")
        .arg(fileName, aside);
}

QString asideNotesTakenBackMessage(const QString &fileName, const QString &aside, const QString &movedTo)
{
    // Here %1 is the aside file and %2 the notes file, the reverse of the parameter order.
    QString text = QStringLiteral("Die Notizen aus „%1“, gespeichert, als „%2“ nicht gelesen werden konnte, "
                                  "stehen jetzt wieder bei den anderen Notizen.")
                       .arg(aside, fileName);
    // An empty path leaves out the sentence naming where the aside file lies now.
    if (!movedTo.isEmpty())
        text += QStringLiteral("\r\n\r\nDie Datei selbst liegt jetzt unter „%1“.").arg(movedTo);
    return text;
}

QString historyNotKeptMessage(const QString &reason)
{
    return QStringLiteral("Der Stand der Notizen von heute konnte nicht im Verlauf aufbewahrt werden:\r\n%1\r\n\r\n"
                          "Die Notizen selbst sind gespeichert. Diese Meldung erscheint bis zum nächsten Start nicht "
                          "wieder.")
        .arg(reason);
}
