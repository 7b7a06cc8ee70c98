#pragma once

#include "platform/text/Color.h"

#include <QString>
#include <QStringList>

#include <cstdint>

class QWidget;

// Small stateless helpers shared by every part of the program. Positions
// count from 1; 0 means not found.

int AskYesNo(QWidget *owner, const QString &message);       // 6 or 7
int AskYesNoCancel(QWidget *owner, const QString &message); // 6, 7 or 2

QString CleanIntegerText(const QString &text);
QString CleanHexText(const QString &text);
std::int32_t HexTextToInt(const QString &text);

int PosFrom(int start, const QString &text, const QString &searched);
void SplitText(const QString &text, const QString &delimiter, QStringList &list);

QString RemoveFileExt(const QString &name);
QString ReplaceFileExt(const QString &name, const QString &newExtension);
QString AddTrailingBackslash(const QString &path);
// Appends the platform's folder separator ("/") unless one ends the path.
QString AddTrailingSeparator(const QString &path);

QString RemoveChar(const QString &text, QChar character, bool all);

inline int ChooseInt(bool flag, int a, int b) { return flag ? a : b; }
inline QString ChooseText(bool flag, const QString &a, const QString &b) { return flag ? a : b; }

TColor ContrastTextColor(TColor background);

QString ReplaceAllText(const QString &text, const QString &searched, const QString &replacement);
QString TextBefore(const QString &text, QChar character);
// Notes keep line breaks as CR LF; Qt's text widgets use LF.
QString LfLineBreaks(const QString &text);
QString CrLfLineBreaks(const QString &lfText);
QString TextAfter(const QString &text, QChar character);
