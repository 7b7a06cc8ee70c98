#pragma once

#include <QByteArray>
#include <QString>

// Loading dynamic libraries the way the program looks for them. No function
// here throws; failures return nullptr.

using LibraryHandle = void *;

// The file a library name stands for on this system: a name ending in
// ".dll" (in any case) is looked for with ".so" in its place.
QString systemLibraryName(const QString &name);

// Loads a library and resolves all its symbols at once. A bare file name is
// looked for in the executable's folder first, then along the system's
// library path (LD_LIBRARY_PATH, the loader's cache, the system folders); a
// relative path counts from the executable's folder. The current directory is
// never searched, also not through an empty or relative LD_LIBRARY_PATH entry.
LibraryHandle loadLibrary(const QString &name);

// Hands a library back; nullptr does nothing.
void freeLibrary(LibraryHandle handle);

// The address of an exported symbol; nullptr when it is missing.
void *libraryFunction(LibraryHandle handle, const QByteArray &name);

// The absolute file a loaded library came from.
QString libraryFilePath(LibraryHandle handle);
