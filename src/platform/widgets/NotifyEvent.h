#pragma once

#include <QtCore/qnamespace.h>

#include <functional>

class QObject;

// Event handlers as the component model has them: one per event, called with
// the object that raised it as Sender. An empty handler is not called.
using TNotifyEvent = std::function<void(QObject *Sender)>;
