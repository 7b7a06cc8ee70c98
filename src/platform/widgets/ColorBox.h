#pragma once

#include "platform/text/Color.h"

#include <QComboBox>

// A drop-down list of named colours with a swatch each: the standard,
// extended and system colours, named in German.
class TColorBox : public QComboBox
{
    Q_OBJECT
public:
    explicit TColorBox(QWidget *parent = nullptr);

    // The selected colour; with no selection, system colour number 0, as
    // the colour list reports it.
    TColor Selected() const;
    bool HasSelection() const { return currentIndex() >= 0; }
    // A colour that is not in the list leaves no selection.
    void SetSelected(TColor color);

    // Rows the open list shows at once; the rest scroll.
    static constexpr int VisibleRows = 16;

    static constexpr TColor NoSelection = static_cast<TColor>(0xFF000000u);
};
