#pragma once

#include <QString>

class SoundPlayer;

// Plays the program's WAVE resource of the given name (":/WAVE/<name>",
// letter case ignored as for resource names on the original platform) on
// the default sound device. Returns at once: true when playback started;
// false, silently, without such a resource, for data that is no usable
// WAVE, and without a sound device. A sound still playing is stopped.
bool PlayResourceSound(const QString &name);

// The player behind PlayResourceSound; its thread ends with the program.
SoundPlayer &resourceSoundPlayer();
