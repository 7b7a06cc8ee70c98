#pragma once

#include <QString>

// The file version stamped into an executable at build time, as four numbers
// joined by "."; empty for a file without one or one that cannot be read.
QString fileVersionText(const QString &fileName);

// The version this program carries.
QString ownVersionText();
