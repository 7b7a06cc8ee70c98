/*
 * Loads and frees one dynamic library by name through the platform loader and looks up its
 * exported functions, recording the outcome of each step as a number in a TLibraryError instead of
 * throwing. The constructor and SetDllName load, the destructor and an empty name free, and
 * GetProcAddr needs a loaded handle.
 */
#include "services/LibraryManager.h"

#include "services/StringTable.h"

#include <cstdlib>

TLibraryError::TLibraryError()
{
    SetNumber(leNone);
}

void TLibraryError::MakeError(bool iserr, std::int32_t errcode)
{
    // Reset first, so a success clears the number an earlier failure left.
    SetNumber(leNone);
    if (iserr)
        SetNumber(errcode);
}

QString TLibraryError::ErrorInfo(std::int32_t errcode) const
{
    if (errcode == 0)
        return QString();
    // Widened first: the absolute value of the smallest int does not fit an int.
    return programString(std::llabs(static_cast<long long>(errcode)));
}

QString TLibraryError::LastErrorInfo() const
{
    return ErrorInfo(Number());
}

TLibraryManager::TLibraryManager(const QString &DllName)
    : FError(std::make_unique<TLibraryError>())
    , FDllName(DllName)
{
    if (!FDllName.isEmpty())
        LoadDll();
}

TLibraryManager::~TLibraryManager()
{
    FreeDll();
}

void TLibraryManager::SetDllName(const QString &value)
{
    if (value == FDllName)
        return;
    FDllName = value;
    if (FDllName.isEmpty())
        FreeDll();
    else
        LoadDll();
}

bool TLibraryManager::GetProcAddr(const QString &ProcName, void *&ProcAddr)
{
    ProcAddr = nullptr;
    if (!FDLLHandle) {
        FError->MakeError(true, leNoLibrary);
        return false;
    }
    // Export names are 8-bit.
    ProcAddr = libraryFunction(FDLLHandle, ProcName.toLocal8Bit());
    // A found function sets leNone, so Error() reflects only the latest lookup.
    FError->MakeError(ProcAddr == nullptr, leNoFunction);
    return ProcAddr != nullptr;
}

void TLibraryManager::LoadDll()
{
    // Freeing first means a failed load leaves no handle rather than the previous library.
    FreeDll();
    FDLLHandle = loadLibrary(FDllName);
    FError->MakeError(FDLLHandle == nullptr, leLoadFailed);
}

void TLibraryManager::FreeDll()
{
    if (!FDLLHandle)
        return;
    freeLibrary(FDLLHandle);
    FDLLHandle = nullptr;
}
