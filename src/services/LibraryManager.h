#pragma once

#include "platform/system/DynamicLibrary.h"
#include "services/Errors.h"

#include <QString>

#include <cstdint>
#include <memory>

// Error numbers the library loader leaves behind.
enum LibraryErrorNumber : std::int32_t {
    leNone = 0,
    leNoLibrary = 1,   // a function was looked up while no library was loaded
    leLoadFailed = 2,  // the library could not be loaded
    leNoFunction = 3,  // the loaded library does not export the function
};

class TLibraryError final : public TError
{
public:
    TLibraryError();

    void MakeError(bool iserr, std::int32_t errcode) override;
    // The program's own text for |errcode|; empty for 0 and for unknown ids.
    QString ErrorInfo(std::int32_t errcode) const override;
    QString LastErrorInfo() const override;
};

// Holds one dynamic library, chosen by name, and looks up its functions.
// Nothing here throws or shows a message: each step leaves an error number.
class TLibraryManager
{
public:
    explicit TLibraryManager(const QString &DllName = QString());
    ~TLibraryManager();
    TLibraryManager(const TLibraryManager &) = delete;
    TLibraryManager &operator=(const TLibraryManager &) = delete;

    const QString &DllName() const { return FDllName; }
    // A different name releases the old library and loads the new one (an
    // empty name only releases it and keeps the error number); the same name,
    // also after a failed load, does nothing.
    void SetDllName(const QString &value);

    bool GetProcAddr(const QString &ProcName, void *&ProcAddr);

    bool Error() const { return FError->Number() != leNone; }
    std::int32_t ErrorNumber() const { return FError->Number(); }
    QString GetLastError() const { return FError->LastErrorInfo(); }

    bool Loaded() const { return FDLLHandle != nullptr; }

private:
    void LoadDll();
    void FreeDll();

    std::unique_ptr<TLibraryError> FError;
    QString FDllName;
    LibraryHandle FDLLHandle = nullptr;
};
