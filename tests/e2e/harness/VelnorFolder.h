#pragma once

#include "harness/Process.h"
#include "harness/XSession.h"

#include <filesystem>
#include <string>

namespace e2e {

// A copy of the program in a temporary folder of its own, with a home of
// its own inside: the notes file (beside the executable), the settings, the
// runtime folder and the sound all stay in there. ALSA's default device
// writes into a file, so the alarm chime can be checked without a sound card.
class VelnorFolder
{
public:
    explicit VelnorFolder(const std::filesystem::path &binary);

    const std::filesystem::path &dir() const { return FFolder.path(); }
    // The program's home, with its data, settings and state folders.
    const std::filesystem::path &home() const { return FHome; }
    // A notes file written here before the start is used in place (a portable copy).
    std::filesystem::path notesFile() const { return dir() / "Notes.nts"; }
    // Where the notes go when none lies beside the program: the home's data folder.
    std::filesystem::path dataNotesFile() const { return FHome / ".local/share/velnor/Notes.nts"; }
    std::filesystem::path soundCapture() const { return FHome / "out.raw"; }
    std::filesystem::path log() const { return dir() / "velnor.log"; }

    Environment environment(const XSession &session) const;
    // Starts the copy; its output goes to log(). `overrides` replace
    // variables of environment(), such as the session bus.
    Process start(const XSession &session, const Environment &overrides = {}) const;
    // The same on a display that is no XSession: `display` holds what names
    // it (DISPLAY, WAYLAND_DISPLAY, XAUTHORITY); QT_QPA_PLATFORM is left to
    // the overrides.
    Process start(const Environment &display, const Environment &overrides) const;

    void keep() { FFolder.keep(); }

private:
    // The home, settings and runtime folders in here, on no display.
    Environment ownEnvironment() const;
    // The copy with env, `overrides` replacing what it holds.
    Process spawn(Environment env, const Environment &overrides) const;

    TempFolder FFolder;
    std::filesystem::path FHome;
};

// The largest magnitude among 16-bit little-endian samples.
int peakOfS16(const std::string &raw);

// An alarm three to five weeks ahead, by note number, as the notes file
// writes dates: "dd.mm.yyyy 09:mm:00".
std::string dateWeeksAhead(int note);

} // namespace e2e
