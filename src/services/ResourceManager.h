#pragma once

#include "services/LibraryManager.h"

#include <QString>

#include <cstdint>
#include <memory>

// The one function of a language library: copies the text of ResID into
// Buffer (at most BufSize UTF-16 code units, no terminating zero) and returns
// the number of code units written; 0 or less means no text for that id.
// The platform's standard C calling convention; nothing is allocated or freed
// across the boundary.
extern "C" {
typedef std::int32_t (*TGetResStr)(std::int32_t ResID, char16_t *Buffer, std::int32_t BufSize);
}

// Holds one language library and asks it for texts.
class TResourceManager
{
public:
    static constexpr std::int32_t BufferSize = 4096;

    TResourceManager();
    ~TResourceManager();
    TResourceManager(const TResourceManager &) = delete;
    TResourceManager &operator=(const TResourceManager &) = delete;

    // Switches to the library of this name (the same name keeps the library
    // that is open) and takes its "GetResStr"; a missing library or function
    // leaves no text function. Nothing is reported.
    void OpenResourceDll(const QString &fn);
    void CloseResourceDll();

    // The library's text for ResID; empty without a library or a text.
    QString GetResourceStr(std::int32_t ResID) const;

    bool HasTexts() const { return FGetResStr != nullptr; }
    const TLibraryManager &LibraryManager() const { return *FLibraryManager; }

private:
    std::unique_ptr<TLibraryManager> FLibraryManager;
    TGetResStr FGetResStr = nullptr;
};
