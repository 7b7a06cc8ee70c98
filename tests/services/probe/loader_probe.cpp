// Starts the service units as the program does and loads the libraries named
// on the command line, printing where each text came from, so tests can run
// it from other folders and with other library paths.
#include "services/AppGlobals.h"
#include "services/LibraryManager.h"

#include <cstdio>

int main(int argc, char **argv)
{
    TServiceUnits units;
    // Id 1 of the test library is the path of the file that answers.
    std::printf("startup=%s\n", qPrintable(GetResStringDef(1, QStringLiteral("-"))));
    for (int i = 1; i < argc; ++i) {
        TLibraryManager library(QString::fromLocal8Bit(argv[i]));
        const int loadError = library.ErrorNumber();
        void *address = nullptr;
        library.GetProcAddr(QStringLiteral("GetResStr"), address);
        QString file = QStringLiteral("-");
        if (address) {
            char16_t buffer[TResourceManager::BufferSize];
            const auto count = reinterpret_cast<TGetResStr>(address)(1, buffer, TResourceManager::BufferSize);
            file = QString::fromUtf16(buffer, qBound(0, count, TResourceManager::BufferSize));
        }
        std::printf("%s=%d:%s\n", argv[i], loadError, qPrintable(file));
    }
    return 0;
}
