#pragma once

#include <QString>

class SoundPlayer;

// Plays the program's WAVE resource of the given name (":/WAVE/<name>",
// letter case ignored) on the default sound device. Returns at once, the
// device being opened by the player's worker: true when the sound was handed
// to the player; false, silently, without such a resource and for data that
// is no usable WAVE. Without a sound device nothing is heard and nothing is
// printed. A sound still playing is stopped.
bool PlayResourceSound(const QString &name);

// The player behind PlayResourceSound; its thread ends with the program.
SoundPlayer &resourceSoundPlayer();
