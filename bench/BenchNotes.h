#pragma once

// The notes and process figures shared by the start-up benchmarks.
#include "harness/Process.h"
#include "harness/VelnorFolder.h"
#include "harness/XSession.h"

#include <sys/types.h>
#include <unistd.h>

#include <sstream>
#include <string>

namespace bench {

// Four window sizes, spread over the screen so that the notes overlap.
struct NotePlace
{
    int x, y, width, height;
};

inline NotePlace placeOf(int i)
{
    static const int sizes[][2] = {{505, 323}, {409, 251}, {329, 203}, {505, 403}};
    const int *size = sizes[i % 4];
    return {(i * 37) % (e2e::XSession::ScreenWidth - size[0]), (i * 53) % (e2e::XSession::ScreenHeight - size[1]),
            size[0], size[1]};
}

// One line of the notes file as the program writes it (ASCII only, so the
// code page does not matter). kind: 0 text, 1 table, 2 picture.
inline std::string noteLine(int i, int kind, const std::string &memoColor, const std::string &picture)
{
    const NotePlace p = placeOf(i);
    std::ostringstream line;
    line << "NAME=Notiz " << i << "\tCOLOR=00F0CAA6\tMEMOCOLOR=" << memoColor << "\tVIEW=" << kind
         << "\tTEXT=Notiz Nummer " << i << "\bzweite Zeile\bdritte Zeile\tTABLE=";
    if (kind == 1)
        line << "8349,3,3,$0000FF;rot,b,c,d,$00FFFF;gelb,f,g,h,$00FF00;" << i;
    else
        line << "8349,1,1,";
    const std::string image = kind == 2 ? picture : std::string();
    line << "\tIMAGE=" << image << "\tCHECK=" << (i % 5 == 0 ? "TRUE" : "FALSE") << "\tTARGETTIMER=TRUE,"
         << e2e::dateWeeksAhead(i) << "\tIMAGETIMER=FALSE," << image << "|5\tX=" << p.x << "\tY=" << p.y
         << "\tWIDTH=" << p.width << "\tHEIGHT=" << p.height << "\r\n";
    return line.str();
}

// User plus system time of a process, from fields 14 and 15 of /proc/PID/stat.
inline double cpuSeconds(pid_t pid)
{
    const std::string stat = e2e::readFile("/proc/" + std::to_string(pid) + "/stat");
    std::istringstream in(stat.substr(stat.rfind(')') + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && in >> field; ++i) {
        if (i == 14)
            utime = std::stoull(field);
        if (i == 15)
            stime = std::stoull(field);
    }
    return double(utime + stime) / double(::sysconf(_SC_CLK_TCK));
}

} // namespace bench
