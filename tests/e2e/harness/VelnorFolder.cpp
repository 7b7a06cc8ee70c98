/*
 * Builds a private copy of the program: the binary is copied into a temporary folder, and a home
 * with config, data and cache folders, a runtime folder and an ALSA config are created under it.
 * ownEnvironment points HOME, the XDG folders and the session bus at that tree. The two start
 * overloads lay display variables over it and then the caller's overrides, and spawn launches the
 * copy with its output appended to log(). peakOfS16 and dateWeeksAhead are helpers for checking
 * the captured sound and writing alarm dates.
 */
#include "harness/VelnorFolder.h"

#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <utility>

namespace e2e {

VelnorFolder::VelnorFolder(const std::filesystem::path &binary)
    : FFolder("velnor-e2e")
    , FHome(FFolder.path() / "home")
{
    namespace fs = std::filesystem;
    fs::copy_file(binary, dir() / "velnor");
    fs::create_directories(FHome / ".config");
    fs::create_directories(FHome / ".local/share");
    fs::create_directories(FHome / ".cache");
    fs::create_directories(dir() / "runtime");
    // replace leaves the runtime folder open to its owner only, with no rights for group or
    // others.
    fs::permissions(dir() / "runtime", fs::perms::owner_all, fs::perm_options::replace);
    // The default PCM writes raw samples into soundCapture() through the file plugin, with a null
    // device behind it, so no sound card is needed.
    writeFile(FHome / ".asoundrc", "pcm.!default { type file; slave.pcm \"null\"; file \"" + soundCapture().string()
                                       + "\"; format \"raw\" }\n");
}

Environment VelnorFolder::environment(const XSession &session) const
{
    // Session variables go on top of the folder's own, and then the platform is forced to xcb.
    Environment env = session.environment(ownEnvironment());
    env["QT_QPA_PLATFORM"] = "xcb";
    return env;
}

Environment VelnorFolder::ownEnvironment() const
{
    Environment env = isolatedEnvironment();
    env["HOME"] = FHome.string();
    env["XDG_CONFIG_HOME"] = (FHome / ".config").string();
    env["XDG_DATA_HOME"] = (FHome / ".local/share").string();
    env["XDG_STATE_HOME"] = (FHome / ".local/state").string();
    env["XDG_CACHE_HOME"] = (FHome / ".cache").string();
    env["XDG_RUNTIME_DIR"] = (dir() / "runtime").string();
    // No session bus: nothing of the desktop the tests run on is reached.
    env["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + (dir() / "runtime/no-bus").string();
    env["LC_ALL"] = "C.UTF-8";
    return env;
}

Process VelnorFolder::start(const XSession &session, const Environment &overrides) const
{
    return spawn(environment(session), overrides);
}

Process VelnorFolder::start(const Environment &display, const Environment &overrides) const
{
    Environment env = ownEnvironment();
    // The display variables win over the folder's own; QT_QPA_PLATFORM is not set here.
    for (const auto &[name, value] : display)
        env[name] = value;
    return spawn(std::move(env), overrides);
}

Process VelnorFolder::spawn(Environment env, const Environment &overrides) const
{
    // Overrides are applied last, so they replace anything set before them.
    for (const auto &[name, value] : overrides)
        env[name] = value;
    SpawnOptions options;
    // Runs from the home, so relative paths the program opens land inside the temporary folder.
    options.workingDirectory = FHome;
    options.log = log();
    return Process({(dir() / "velnor").string()}, env, options);
}

int peakOfS16(const std::string &raw)
{
    int peak = 0;
    // Steps two bytes at a time; a trailing odd byte is ignored, and empty input gives 0.
    for (std::size_t i = 0; i + 1 < raw.size(); i += 2) {
        // Low byte first: bytes 0x18 0xfc form 0xfc18, which as int16 is -1000, so its magnitude
        // is 1000.
        const auto sample = static_cast<std::int16_t>(static_cast<std::uint8_t>(raw[i])
                                                      | (static_cast<std::uint8_t>(raw[i + 1]) << 8));
        peak = std::max(peak, std::abs(static_cast<int>(sample)));
    }
    return peak;
}

std::string dateWeeksAhead(int note)
{
    // 21 days plus note % 14, so note 3 lands 24 days from now.
    std::time_t when = std::time(nullptr) + (21 + note % 14) * 24 * 3600;
    std::tm local {};
    ::localtime_r(&when, &local);
    char text[32];
    // The hour is fixed at 09 while the minutes come from the current time.
    std::strftime(text, sizeof text, "%d.%m.%Y 09:%M:00", &local);
    return text;
}

} // namespace e2e
