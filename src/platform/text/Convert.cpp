/*
 * Parses and prints integers by the rules set out in the header. tryStrToInt reports a bad text by
 * returning false and leaves value untouched; StrToInt sends the same failure to raiseConvertError
 * along with the text.
 */
#include "platform/text/Convert.h"

#include "platform/text/Exceptions.h"

bool tryStrToInt(const QString &text, std::int32_t &value)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n && text.at(i) == QLatin1Char(' '))
        ++i;
    bool negative = false;
    if (i < n && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    bool hex = false;
    if (i < n && (text.at(i) == QLatin1Char('$') || text.at(i) == QLatin1Char('x') || text.at(i) == QLatin1Char('X'))) {
        hex = true;
        ++i;
    } else if (i + 1 < n && text.at(i) == QLatin1Char('0')
               && (text.at(i + 1) == QLatin1Char('x') || text.at(i + 1) == QLatin1Char('X'))) {
        hex = true;
        i += 2;
    }
    // Fails for an empty or all-blank text, and for a sign or prefix with no digit after it, such
    // as "-" or "$".
    if (i >= n)
        return false;

    if (hex) {
        std::uint32_t acc = 0;
        for (; i < n; ++i) {
            const char16_t c = text.at(i).unicode();
            int digit;
            if (c >= u'0' && c <= u'9')
                digit = c - u'0';
            else if (c >= u'A' && c <= u'F')
                digit = c - u'A' + 10;
            else if (c >= u'a' && c <= u'f')
                digit = c - u'a' + 10;
            else
                return false;
            // Checked before shifting in the next digit: a ninth significant digit would push bits
            // past 32. Leading zeros keep acc at 0, so "$000000001" still passes.
            if (acc > 0x0FFFFFFFu)
                return false;
            acc = acc * 16 + static_cast<std::uint32_t>(digit);
        }
        auto result = static_cast<std::int32_t>(acc);
        // 0u - acc wraps modulo 2^32, so "-$1" gives -1, and "$FFFFFFFF" also gives -1.
        value = negative ? static_cast<std::int32_t>(0u - acc) : result;
        return true;
    }

    std::int64_t acc = 0;
    for (; i < n; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9')
            return false;
        acc = acc * 10 + (c - u'0');
        // The bound is 2147483648, the magnitude of INT32_MIN, so "-2147483648" can still pass.
        // Stopping at the first overflow also keeps the int64 accumulator from overflowing on long
        // digit runs.
        if (acc > 2147483648LL)
            return false;
    }
    if (negative)
        acc = -acc;
    // Only a positive value can exceed the bound here: "2147483648" fails, while its negative
    // passes.
    if (acc > 2147483647LL)
        return false;
    value = static_cast<std::int32_t>(acc);
    return true;
}

std::int32_t StrToInt(const QString &text)
{
    std::int32_t value = 0;
    if (!tryStrToInt(text, value))
        raiseConvertError(text);
    return value;
}

QString IntToStr(std::int64_t value)
{
    return QString::number(value);
}
