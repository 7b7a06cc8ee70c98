#pragma once

#include <QString>

// Position tags in a graphic button's caption: "<X=12><Y=3>Text" puts the
// text's left edge at 12 and its top edge at 3 in client pixels.

// False when content has no "="; else the parts before and after the first "=".
bool SplitNameValue(const QString &content, QString &name, QString &value);

// Removes every tag from caption into text and reads the X and Y tags into
// x and y (only when such a tag occurs; -1 counts as not given, so callers
// set both to -1 first). Returns whether an X or Y tag was read; without one
// the caption is meant to be drawn exactly as stored. "<<" starts no tag.
// A value beyond 32 bits leaves its coordinate untouched.
bool ParseCaptionTags(const QString &caption, QString &text, int &x, int &y);
