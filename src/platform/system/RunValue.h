#pragma once

#include <QString>

// Start with the system. The run value is the XDG autostart entry
// $XDG_CONFIG_HOME/autostart/<application ID>.desktop, named like the menu
// entry so the desktop lists it as Velnor; its Exec line holds the value,
// quoted and escaped by the Desktop Entry rules, and its Name line the
// value's name. Earlier versions kept the entry as <name>.desktop: that one
// still counts while the new one gives no value, and the next write or
// delete removes it, so it is replaced once.

QString autostartEntryPath();
QString legacyAutostartEntryPath(const QString &name);

// The registered command: the one argument of the Exec line unquoted, or
// the Exec line as it stands when it holds more than one argument. The
// default when there is no entry, it cannot be read as text, or the desktop
// switched it off (Hidden=true, X-GNOME-Autostart-enabled=false).
QString ReadRunValue(const QString &name, const QString &defaultValue);
// Writes an enabled entry over any old one, creating the autostart folder
// when missing, then removes the entry under the old name. Raises
// ERegistryException "Fehler beim Setzen der Daten für '<name>'"; the old
// entry then stays.
void WriteRunValue(const QString &name, const QString &value);
// Removes the entry, under either name; nothing happens when there is none.
void DeleteRunValue(const QString &name);

// The Exec value for a program path: quoted, escaped, "%" doubled, then
// escaped as a desktop entry string.
QString execLineFor(const QString &path);
// The arguments of an Exec value; false when its quoting is broken.
bool parseExecLine(const QString &exec, QStringList &arguments);

// Equal except for the case of the ASCII letters A to Z.
bool sameIgnoringAsciiCase(const QString &a, const QString &b);
