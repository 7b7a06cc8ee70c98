#pragma once

#include <QByteArray>
#include <QString>

// Windows-1252, the code page of the notes files written on Windows. The five
// bytes it leaves undefined map to the C1 controls of the same number, so
// every byte survives a round trip.
QString decodeWindows1252(const QByteArray &bytes);
// Returns false when a character has no byte in the code page.
bool encodeWindows1252(const QString &text, QByteArray &bytes);
