/*
 * A combo box of the colours in kColors. Each item carries a 16 x 12 swatch icon, its German name
 * and its TColor stored as qint32 item data. Selected reads that data back from the current item,
 * and SetSelected looks an item up by it. The box gets its own proxy style, so its popup becomes a
 * scrolling list of at most VisibleRows entries instead of a menu over the full list.
 */
#include "platform/widgets/ColorBox.h"

#include <QPainter>
#include <QPixmap>
#include <QProxyStyle>

namespace {
struct NamedColor
{
    TColor color;
    const char *name;
};

// Standard colours, then extended ones, then the system colours.
const NamedColor kColors[] = {
    {clBlack, "Schwarz"},
    {clMaroon, "Kastanienbraun"},
    {clGreen, "Grün"},
    {clOlive, "Olivgrün"},
    {clNavy, "Marineblau"},
    {clPurple, "Purpur"},
    {clTeal, "Petrol"},
    {clGray, "Grau"},
    {clSilver, "Silber"},
    {clRed, "Rot"},
    {clLime, "Hellgrün"},
    {clYellow, "Gelb"},
    {clBlue, "Blau"},
    {clFuchsia, "Fuchsie"},
    {clAqua, "Aquamarin"},
    {clWhite, "Weiß"},
    {clMoneyGreen, "Dollargrün"},
    {clSkyBlue, "Himmelblau"},
    {clCream, "Creme"},
    {clMedGray, "Mittelgrau"},
    {clActiveBorder, "Aktiver Rahmen"},
    {clActiveCaption, "Aktive Titelleiste"},
    {clAppWorkSpace, "Anwendungsarbeitsbereich"},
    {clBackground, "Hintergrund"},
    {clBtnFace, "Schaltfläche"},
    {clBtnHighlight, "Schaltflächenhervorhebung"},
    {clBtnShadow, "Schaltflächenschatten"},
    {clBtnText, "Schaltflächentext"},
    {clCaptionText, "Titelleistentext"},
    {clGradientActiveCaption, "Verlauf aktive Titelleiste"},
    {clGradientInactiveCaption, "Verlauf inaktive Titelleiste"},
    {clGrayText, "Grauer Text"},
    {clHighlight, "Hervorhebung"},
    {clHighlightText, "Hervorgehobener Text"},
    {clHotLight, "Hot-Light"},
    {clInactiveBorder, "Inaktiver Rahmen"},
    {clInactiveCaption, "Inaktive Titelleiste"},
    {clInactiveCaptionText, "Inaktiver Titelleistentext"},
    {clInfoBk, "Quickinfo-Hintergrund"},
    {clInfoText, "Quickinfo-Text"},
    {clMenu, "Menü"},
    {clMenuBar, "Menüleiste"},
    {clMenuHighlight, "Menühervorhebung"},
    {clMenuText, "Menütext"},
    {clScrollBar, "Bildlaufleiste"},
    {cl3DDkShadow, "3D-Dunkelschatten"},
    {cl3DLight, "3D-Licht"},
    {clWindow, "Fenster"},
    {clWindowFrame, "Fensterrahmen"},
    {clWindowText, "Fenstertext"},
};

// Fusion opens a combo box as a menu over the whole list, ignoring
// maxVisibleItems; the colour list is too long for that.
class ScrollingPopupStyle final : public QProxyStyle
{
public:
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        // A zero hint makes the style use a list popup, which respects maxVisibleItems.
        if (hint == SH_ComboBox_Popup)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

QPixmap swatch(TColor color)
{
    QPixmap pixmap(16, 12);
    // A new QPixmap holds undefined pixels until it is filled.
    pixmap.fill(toQColor(color));
    QPainter painter(&pixmap);
    painter.setPen(Qt::black);
    // With the one-pixel pen, drawRect(0, 0, 15, 11) covers the outermost pixels of the 16 x 12
    // pixmap, framing even a white swatch.
    painter.drawRect(0, 0, 15, 11);
    return pixmap;
}
} // namespace

TColorBox::TColorBox(QWidget *parent)
    : QComboBox(parent)
{
    // The proxy has no base style given, so it wraps the application style. setStyle does not take
    // ownership, so parenting it to the box makes it die with the box.
    auto *popupStyle = new ScrollingPopupStyle;
    popupStyle->setParent(this);
    setStyle(popupStyle);
    setMaxVisibleItems(VisibleRows);
    setIconSize(QSize(16, 12));
    // Item indices follow the order of kColors.
    for (const NamedColor &c : kColors)
        addItem(QIcon(swatch(c.color)), QString::fromUtf8(c.name), QVariant::fromValue<qint32>(c.color));
}

TColor TColorBox::Selected() const
{
    // currentIndex is -1 when nothing is chosen.
    if (currentIndex() < 0)
        return NoSelection;
    return currentData().value<qint32>();
}

void TColorBox::SetSelected(TColor color)
{
    // findData gives -1 for a colour not in the list, which clears the selection, so Selected then
    // returns NoSelection.
    setCurrentIndex(findData(QVariant::fromValue<qint32>(color)));
}
