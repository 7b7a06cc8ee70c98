/*
 * Plays a named sound from the program's resources: the WAVE bytes are read under the upper-cased
 * name, decoded, and handed to one player shared by every call, so a new sound stops the one still
 * playing.
 */
#include "timing/AlarmSound.h"

#include "timing/SoundPlayer.h"

#include <QFile>
#include <QFileInfo>

namespace {

QByteArray waveResource(const QString &name)
{
    // A name is one path element; "../x" must not reach other resources.
    if (name.isEmpty() || name.contains(QLatin1Char('/')))
        return {};
    // Upper-casing lets "alarm" and "Alarm" find the same resource.
    const QString path = QStringLiteral(":/WAVE/") + name.toUpper();
    if (!QFileInfo(path).isFile())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

} // namespace

SoundPlayer &resourceSoundPlayer()
{
    static SoundPlayer player;
    return player;
}

bool PlayResourceSound(const QString &name)
{
    const QByteArray wave = waveResource(name);
    if (wave.isEmpty())
        return false;
    auto sound = decodeWave(wave);
    if (!sound)
        return false;
    return resourceSoundPlayer().play(std::move(sound));
}
