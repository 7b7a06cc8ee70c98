#pragma once

#include <QIcon>
#include <QImage>

// Velnor's icon, the one installed with the desktop entry; built into the
// program, so it shows also when Velnor runs from its build folder.
QIcon velnorIcon();
// The icon drawn at size x size pixels (a null image when it cannot be drawn).
QImage velnorIconImage(int size);
