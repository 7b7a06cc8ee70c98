// A language library with texts for the folder dialog's ids and a few ids
// that probe the edges of the call contract.
#include "LifecycleLog.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace {

std::u16string widen(const char *ascii)
{
    // Enough for the temporary paths the tests use.
    std::u16string text;
    for (; *ascii; ++ascii)
        text.push_back(static_cast<unsigned char>(*ascii));
    return text;
}

// std::to_string would bring a unique symbol, and a library with one can never be unloaded.
std::u16string number(std::int32_t value)
{
    std::u16string digits;
    auto rest = static_cast<std::int64_t>(value);
    const bool negative = rest < 0;
    if (negative)
        rest = -rest;
    do {
        digits.insert(digits.begin(), static_cast<char16_t>(u'0' + rest % 10));
        rest /= 10;
    } while (rest > 0);
    return negative ? u"-" + digits : digits;
}

std::int32_t put(const std::u16string &text, char16_t *buffer, std::int32_t size)
{
    const auto count = std::min<std::int32_t>(size, static_cast<std::int32_t>(text.size()));
    std::copy_n(text.begin(), count, buffer);
    return count;
}

} // namespace

extern "C" __attribute__((visibility("default"))) std::int32_t GetResStr(std::int32_t id, char16_t *buffer,
                                                                          std::int32_t size)
{
    switch (id) {
    case 1: // which file answers
        return put(widen(lifecycle::ownPath()), buffer, size);
    case 2: // writes, but reports no text
        put(u"unreported", buffer, size);
        return 0;
    case 3: // claims more than the buffer holds
        std::fill_n(buffer, size, u'x');
        return size + 1000;
    case 4: // a negative count
        put(u"negative", buffer, size);
        return -5;
    case 5: // exactly full
        std::fill_n(buffer, size, u'y');
        return size;
    case 6: // umlauts and a character outside the basic plane
        return put(u"Grüße \U0001F600", buffer, size);
    case 8: // starts with a byte-order mark
        return put(u"\uFEFFmit Marke", buffer, size);
    case 9: // starts with a swapped byte-order mark
        return put(u"\uFFFEvertauscht", buffer, size);
    case 7: // the capacity the caller passed
        return put(number(size), buffer, size);
    case -10302:
        return put(u"negative id", buffer, size);
    case 10300:
        return put(u"No path.", buffer, size);
    case 10301:
        return put(u"Path:", buffer, size);
    case 10302:
        return put(u"Choose a folder", buffer, size);
    default:
        if (id >= 100 && id < 200)
            return put(u"Text " + number(id), buffer, size);
        return 0;
    }
}
