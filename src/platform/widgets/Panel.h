#pragma once

#include "platform/text/Color.h"

#include <QWidget>

// A panel with a caption, its own background colour and an inner border, as
// the title bars and tool strips use it. The caption is exposed as the Qt
// property "caption" so language texts can be set on any panel.
class TPanel : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString caption READ Caption WRITE SetCaption)
public:
    enum class Bevel { None, Raised, Lowered };

    explicit TPanel(QWidget *parent = nullptr);

    QString Caption() const { return FCaption; }
    void SetCaption(const QString &caption);
    TColor Color() const { return FColor; }
    void SetColor(TColor color);
    TColor FontColor() const { return FFontColor; }
    void SetFontColor(TColor color);
    int BorderWidth() const { return FBorderWidth; }
    void SetBorderWidth(int width);
    Bevel BevelOuter() const { return FBevelOuter; }
    void SetBevelOuter(Bevel bevel);
    // Left-justified when true, centred otherwise.
    bool LeftJustify() const { return FLeftJustify; }
    void SetLeftJustify(bool left);

    // Where the caption is drawn: the client area less bevel and border.
    QRect captionRect() const;
    // Width the right-aligned children leave for the caption.
    void setCaptionRightMargin(int margin);

    void paintTo(QPainter &painter);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString FCaption;
    TColor FColor = systemColor(15);
    TColor FFontColor = systemColor(8);
    int FBorderWidth = 0;
    Bevel FBevelOuter = Bevel::Raised;
    bool FLeftJustify = false;
    int FRightMargin = 0;
};
