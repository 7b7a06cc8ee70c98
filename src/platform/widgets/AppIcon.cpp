#include "platform/widgets/AppIcon.h"

#include <QPixmap>

namespace {
const QString kBuiltIn = QStringLiteral(":/icons/velnor.svg");
const QString kThemeName = QStringLiteral(VELNOR_APP_ID);
} // namespace

QIcon velnorIcon()
{
    QIcon icon(kBuiltIn);
    // Without Qt's SVG plugin the built-in copy draws nothing; the icon
    // theme may still hold the installed one.
    if (icon.pixmap(32, 32).isNull())
        icon = QIcon::fromTheme(kThemeName);
    return icon;
}

QImage velnorIconImage(int size)
{
    return velnorIcon().pixmap(size, size).toImage();
}
