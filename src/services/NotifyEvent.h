#pragma once

#include <functional>

class QObject;

// A change handler, told which object changed.
using TNotifyEvent = std::function<void(QObject *Sender)>;
