#include "services/ResourceManager.h"

#include <algorithm>
#include <array>

TResourceManager::TResourceManager()
    : FLibraryManager(std::make_unique<TLibraryManager>())
{
}

TResourceManager::~TResourceManager() = default;

void TResourceManager::OpenResourceDll(const QString &fn)
{
    FLibraryManager->SetDllName(fn);
    void *address = nullptr;
    FLibraryManager->GetProcAddr(QStringLiteral("GetResStr"), address);
    FGetResStr = reinterpret_cast<TGetResStr>(address);
}

void TResourceManager::CloseResourceDll()
{
    FLibraryManager->SetDllName(QString());
    FGetResStr = nullptr;
}

QString TResourceManager::GetResourceStr(std::int32_t ResID) const
{
    if (!FGetResStr)
        return QString();
    // Zeroed, so a library that claims more than it wrote yields zeros, not stack garbage.
    std::array<char16_t, BufferSize> buffer{};
    const std::int32_t count = FGetResStr(ResID, buffer.data(), BufferSize);
    if (count <= 0)
        return QString();
    // A library that claims more than the buffer holds gets the buffer, never what lies beyond.
    // Copied as they are: fromUtf16 would drop a leading U+FEFF and byte-swap
    // a text that starts with U+FFFE.
    return QString(reinterpret_cast<const QChar *>(buffer.data()), std::min(count, BufferSize));
}
