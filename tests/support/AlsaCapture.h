#pragma once

#include "support/TempDir.h"
#include "timing/AlarmSound.h"
#include "timing/SoundPlayer.h"

#include <alsa/asoundlib.h>

namespace test {

// ALSA's default device redirected into a file through a temporary HOME,
// so no sound card or sound server is needed. Restores HOME when it ends.
class AlsaCapture
{
public:
    AlsaCapture()
        : FHadHome(qEnvironmentVariableIsSet("HOME"))
        , FOldHome(qgetenv("HOME"))
    {
        useConfig(QByteArray("pcm.!default { type file; slave.pcm \"null\"; file \"") + capturePath().toUtf8()
                  + "\"; format \"raw\" }\n");
        qputenv("HOME", FHome.path().toUtf8());
        snd_config_update_free_global();
    }

    ~AlsaCapture()
    {
        resourceSoundPlayer().waitUntilIdle();
        if (FHadHome)
            qputenv("HOME", FOldHome);
        else
            qunsetenv("HOME");
        snd_config_update_free_global();
    }

    AlsaCapture(const AlsaCapture &) = delete;
    AlsaCapture &operator=(const AlsaCapture &) = delete;

    void useConfig(const QByteArray &config)
    {
        FHome.write(QStringLiteral(".asoundrc"), config);
        snd_config_update_free_global();
    }

    QString capturePath() const { return FHome.file(QStringLiteral("out.raw")); }
    // What the device received once the player is idle.
    QByteArray captured() const
    {
        resourceSoundPlayer().waitUntilIdle();
        return FHome.read(QStringLiteral("out.raw"));
    }

private:
    TempDir FHome;
    bool FHadHome;
    QByteArray FOldHome;
};

} // namespace test
