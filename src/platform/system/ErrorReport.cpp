/*
 * Funnels errors into one modal error box over the active window. reportException takes the
 * message of the program's own Exception type, or what() for any other exception. runGuarded
 * catches anything a handler throws and reports it the same way.
 */
#include "platform/system/ErrorReport.h"

#include "platform/text/Exceptions.h"
#include "platform/widgets/MessageBox.h"

#include <QApplication>
#include <QWidget>

// For example "Disk full" becomes "Disk full.", "Done." stays as it is, and an empty message
// becomes ".".
QString messageWithFullStop(const QString &message)
{
    if (message.endsWith(QLatin1Char('.')))
        return message;
    return message + QLatin1Char('.');
}

void reportError(const QString &message)
{
    MessageRequest request;
    request.caption = applicationTitle();
    request.text = messageWithFullStop(message);
    request.buttons = MsgButtons::Ok;
    request.icon = MsgIcon::Error;
    showMessage(QApplication::activeWindow(), request);
}

void reportException(const std::exception &error)
{
    if (const auto *own = dynamic_cast<const Exception *>(&error))
        reportError(own->message());
    else
        reportError(QString::fromUtf8(error.what()));
}

void runGuarded(const std::function<void()> &handler)
{
    try {
        handler();
    } catch (const std::exception &error) {
        reportException(error);
    } catch (...) {
        reportError(QStringLiteral("Unbekannter Fehler"));
    }
}
