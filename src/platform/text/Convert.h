#pragma once

#include <QString>

#include <cstdint>

// Integer conversion with the component library's rules: leading blanks,
// one sign, "$", "x", "0x" for hex (at most 8 significant digits, read as a
// signed value), decimal within 32 bits; anything else is an error.
bool tryStrToInt(const QString &text, std::int32_t &value);
std::int32_t StrToInt(const QString &text); // raises EConvertError
QString IntToStr(std::int64_t value);
