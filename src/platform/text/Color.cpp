#include "platform/text/Color.h"

#include <QApplication>
#include <QPalette>

namespace {
struct SystemRole
{
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};

// System colour index (as stored in colour values) -> palette role of the Fusion style.
SystemRole systemRole(int index)
{
    using P = QPalette;
    switch (index) {
    case 0: return {P::Active, P::Button};              // scroll bar
    case 1: return {P::Active, P::Dark};                // desktop
    case 2: return {P::Active, P::Highlight};           // active caption
    case 3: return {P::Inactive, P::Button};            // inactive caption
    case 4: return {P::Active, P::Window};              // menu
    case 5: return {P::Active, P::Base};                // window
    case 6: return {P::Active, P::Shadow};              // window frame
    case 7: return {P::Active, P::WindowText};          // menu text
    case 8: return {P::Active, P::Text};                // window text
    case 9: return {P::Active, P::HighlightedText};     // caption text
    case 10: return {P::Active, P::Window};             // active border
    case 11: return {P::Inactive, P::Window};           // inactive border
    case 12: return {P::Active, P::Mid};                // application workspace
    case 13: return {P::Active, P::Highlight};          // highlight
    case 14: return {P::Active, P::HighlightedText};    // highlight text
    case 15: return {P::Active, P::Button};             // button face
    case 16: return {P::Active, P::Dark};               // button shadow
    case 17: return {P::Disabled, P::Text};             // grey text
    case 18: return {P::Active, P::ButtonText};         // button text
    case 19: return {P::Inactive, P::WindowText};       // inactive caption text
    case 20: return {P::Active, P::Light};              // button highlight
    case 21: return {P::Active, P::Shadow};             // 3-D dark shadow
    case 22: return {P::Active, P::Midlight};           // 3-D light
    case 23: return {P::Active, P::ToolTipText};        // info text
    case 24: return {P::Active, P::ToolTipBase};        // info background
    case 26: return {P::Active, P::Link};               // hot light
    case 27: return {P::Active, P::Highlight};          // gradient active caption
    case 28: return {P::Inactive, P::Button};           // gradient inactive caption
    case 29: return {P::Active, P::Highlight};          // menu highlight
    case 30: return {P::Active, P::Window};             // menu bar
    default: return {P::Active, P::Window};
    }
}

TColor rgbOf(const QColor &c)
{
    return static_cast<TColor>(static_cast<std::uint32_t>(c.red()) | (static_cast<std::uint32_t>(c.green()) << 8)
                               | (static_cast<std::uint32_t>(c.blue()) << 16));
}
} // namespace

TColor colorToRGB(TColor color)
{
    if (!isSystemColor(color))
        return color;
    const SystemRole r = systemRole(color & 0xFF);
    return rgbOf(QApplication::palette().color(r.group, r.role));
}

QColor toQColor(TColor color)
{
    const auto v = static_cast<std::uint32_t>(colorToRGB(color));
    return QColor(static_cast<int>(v & 0xFF), static_cast<int>((v >> 8) & 0xFF), static_cast<int>((v >> 16) & 0xFF));
}

TColor fromQColor(const QColor &color)
{
    return rgbOf(color);
}

QString colorToHex(TColor color)
{
    return QStringLiteral("%1").arg(static_cast<std::uint32_t>(color), 8, 16, QLatin1Char('0')).toUpper();
}
