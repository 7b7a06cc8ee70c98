#pragma once

#include <QString>

#include <exception>
#include <functional>

// The central error report: an error box with the message (a full stop
// added when it has none) under the application title.
void reportError(const QString &message);
void reportException(const std::exception &error);

// The message as the report shows it.
QString messageWithFullStop(const QString &message);

// Runs a handler that is called outside QApplication::notify (timers of our
// own, socket notifiers, callbacks) so no exception ever reaches Qt.
void runGuarded(const std::function<void()> &handler);
