/*
 * Builds the program's German-worded exceptions. Each raise function formats its argument into a
 * fixed message and throws the matching class. Exception keeps that message twice: as a QString
 * for the application, and as a UTF-8 copy whose pointer what() returns.
 */
#include "platform/text/Exceptions.h"

#include <cstring>

// FMessage is declared before FUtf8, so it is already set when FUtf8 is built from it; reordering
// the members would convert an empty string.
Exception::Exception(QString message)
    : FMessage(std::move(message))
    , FUtf8(FMessage.toStdString())
{
}

void raiseConvertError(const QString &text)
{
    throw EConvertError(QStringLiteral("'%1' ist kein gültiger Integerwert").arg(text));
}

void raiseDateTimeError(const QString &text)
{
    throw EConvertError(QStringLiteral("'%1' ist keine gültige Datums- und Uhrzeitangabe").arg(text));
}

void raiseListIndexError(int index)
{
    throw EListError(QStringLiteral("Listenindex außerhalb des gültigen Bereichs (%1)").arg(index));
}

void raiseOpenError(const QString &fileName, const QString &cause)
{
    // The two-argument arg fills %1 and %2 in one pass, so a "%2" inside the file name is not
    // replaced by the cause.
    throw EFOpenError(QStringLiteral("Datei %1 kann nicht geöffnet werden. %2").arg(fileName, cause));
}

void raiseCreateError(const QString &fileName, const QString &cause)
{
    throw EFCreateError(QStringLiteral("Datei \"%1\" kann nicht erstellt werden. %2").arg(fileName, cause));
}

void raiseUnknownPictureExtension(const QString &extensionWithoutDot)
{
    throw EInvalidGraphic(QStringLiteral("Unbekannte Bilddateierweiterung (.%1)").arg(extensionWithoutDot));
}

void raiseRegistryWriteError(const QString &valueName)
{
    throw ERegistryException(QStringLiteral("Fehler beim Setzen der Daten für '%1'").arg(valueName));
}

void raiseOutOfResources(const QString &message)
{
    // The message is thrown as given, with no wording added.
    throw EOutOfResources(message);
}

QString systemErrorText(int errnoValue)
{
    // strerror follows LC_MESSAGES, so a German desktop gets German causes.
    return QString::fromLocal8Bit(std::strerror(errnoValue));
}
