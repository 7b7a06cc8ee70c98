#pragma once

#include "platform/widgets/NotifyEvent.h"

#include <QObject>

#include <functional>

// Event handlers of the program's own controls, one per event as the
// component model has it: the control calls the handler with itself as
// Sender. An empty handler is not called.
using TMouseEvent = std::function<void(QObject *Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(QObject *Sender, Qt::KeyboardModifiers Shift, int X, int Y)>;
