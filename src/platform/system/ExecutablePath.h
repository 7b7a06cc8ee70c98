#pragma once

#include <QString>

// The running program's own file, symbolic links resolved; empty when the
// system cannot tell.
QString executablePath();

// The folder of executablePath(), without a trailing separator.
QString executableDir();
