/*
 * Every load and unload of a library built with this file appends a line to the file
 * VELNOR_TEST_LIBRARY_LOG names: a '+' or '-', then the library's file name.
 */
#include "LifecycleLog.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

void note(char sign)
{
    const char *logPath = std::getenv("VELNOR_TEST_LIBRARY_LOG");
    // An unset or empty variable turns logging off.
    if (!logPath || !*logPath)
        return;
    const char *path = lifecycle::ownPath();
    const char *slash = std::strrchr(path, '/');
    if (std::FILE *log = std::fopen(logPath, "a")) {
        std::fprintf(log, "%c%s\n", sign, slash ? slash + 1 : path);
        std::fclose(log);
    }
}

__attribute__((constructor)) void loaded()
{
    note('+');
}

__attribute__((destructor)) void unloaded()
{
    note('-');
}

} // namespace

const char *lifecycle::ownPath()
{
    Dl_info info{};
    if (::dladdr(reinterpret_cast<void *>(&lifecycle::ownPath), &info) == 0 || !info.dli_fname)
        return "";
    return info.dli_fname;
}
