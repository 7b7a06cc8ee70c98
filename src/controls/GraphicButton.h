#pragma once

#include "controls/NotifyEvent.h"
#include "platform/text/Color.h"
#include "platform/widgets/Canvas.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <optional>

class QShortcut;

enum TFrameStyle { fsBevel, fsButton, fsXPButton, fsComboBox, fsDoubleBevel, fsRectangle, fsUpDown };
enum TLayout { ltGlyphLeft, ltGlyphTop, ltGlyphRight, ltGlyphBottom, ltGlyphCenter };

// Where glyph and caption go, before the pressed offset.
struct TButtonLayout
{
    QPoint glyph;
    QPoint text;
};

// Glyph and caption placed by the layout when both are shown; the glyph
// alone centred when the caption is not. glyphSize is one image of the strip.
// Positions may be negative on a button smaller than its content.
TButtonLayout ButtonLayout(TLayout layout, QSize client, QSize glyphSize, bool withCaption, int textWidth,
                           int textHeight, int lineWidth);

// A self-drawn push button: glyph or a strip of two, a caption with
// position tags, seven frame styles or two background pictures, and an
// optional toggle state (Down with AllowAllUp).
//
// Handlers are std::function members (see NotifyEvent.h), set with
// SetOnClick and friends; there is one handler per event. OnClick fires for
// every completed click (press and release inside) and for the caption's
// Alt+accelerator; a double click counts as two clicks.
class TCustomGraphicButton : public QWidget
{
    Q_OBJECT
    // Language libraries set captions through this property.
    Q_PROPERTY(QString caption READ Caption WRITE SetCaption)
public:
    explicit TCustomGraphicButton(QWidget *parent = nullptr);
    ~TCustomGraphicButton() override;

    bool AllowAllUp() const { return FAllowAllUp; }
    void SetAllowAllUp(bool value);
    bool CanClick() const { return FCanClick; }
    void SetCanClick(bool value);
    bool Down() const { return FDown; }
    void SetDown(bool value);
    bool UpDownStyle() const { return FUpDownStyle; }
    void SetUpDownStyle(bool value);
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool value);
    int NumGlyph() const { return FNumGlyph; }
    // Only 1 and 2 are taken; anything else is dropped.
    void SetNumGlyph(int value);

    // The owned pictures. Setting copies the picture (a null image empties
    // it); editing the returned bitmap in place repaints the button too.
    TBitmap &Glyph() { return FGlyph; }
    const TBitmap &Glyph() const { return FGlyph; }
    void SetGlyph(const QImage &picture) { FGlyph.Assign(picture); }
    TBitmap &SelGlyph() { return FSelGlyph; }
    const TBitmap &SelGlyph() const { return FSelGlyph; }
    void SetSelGlyph(const QImage &picture) { FSelGlyph.Assign(picture); }
    TBitmap &Back() { return FBack; }
    const TBitmap &Back() const { return FBack; }
    void SetBack(const QImage &picture) { FBack.Assign(picture); }
    TBitmap &SelBack() { return FSelBack; }
    const TBitmap &SelBack() const { return FSelBack; }
    void SetSelBack(const QImage &picture) { FSelBack.Assign(picture); }

    TColor SelectColor() const { return FSelectColor; }
    void SetSelectColor(TColor value);
    TColor FrameColor() const { return FFrameColor; }
    void SetFrameColor(TColor value);
    TColor SelectFrameColor() const { return FSelectFrameColor; }
    void SetSelectFrameColor(TColor value);
    TColor BevelLight() const { return FBevelLight; }
    void SetBevelLight(TColor value);
    TColor BevelShadow() const { return FBevelShadow; }
    void SetBevelShadow(TColor value);
    bool Frame() const { return FFrame; }
    void SetFrame(bool value);
    TFrameStyle FrameStyle() const { return FFrameStyle; }
    void SetFrameStyle(TFrameStyle value);
    TColor ButtonLight() const { return FButtonLight; }
    void SetButtonLight(TColor value);
    TColor ButtonShadow() const { return FButtonShadow; }
    void SetButtonShadow(TColor value);
    bool ButtonGradient() const { return FButtonGradient; }
    void SetButtonGradient(bool value);
    TLayout Layout() const { return FLayout; }
    void SetLayout(TLayout value);
    bool ShowCaption() const { return FShowCaption; }
    void SetShowCaption(bool value);

    // "&" marks the accelerator; position tags see CaptionMarkup.h.
    const QString &Caption() const { return FCaption; }
    void SetCaption(const QString &value);
    TColor Color() const { return FColor; }
    void SetColor(TColor value);
    // The caption's colour while the button is enabled.
    TColor FontColor() const { return FFontColor; }
    void SetFontColor(TColor value);

    void SetOnClick(TNotifyEvent handler) { FOnClick = std::move(handler); }
    void SetOnMouseDown(TMouseEvent handler) { FOnMouseDown = std::move(handler); }
    void SetOnMouseMove(TMouseMoveEvent handler) { FOnMouseMove = std::move(handler); }
    void SetOnMouseUp(TMouseEvent handler) { FOnMouseUp = std::move(handler); }

    virtual void Click();

    // Shows the button in the pressed or normal look at once, outside the
    // ordinary paint cycle; the next ordinary paint shows the look of Down.
    void DrawButton(bool Pressed);
    // The whole drawing of one look; paintEvent renders through it, and so
    // can anyone who wants the button on an image.
    void paintTo(QPainter &painter, bool Pressed);

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

    virtual void MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    virtual void MouseMove(Qt::KeyboardModifiers Shift, int X, int Y);
    virtual void MouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);

private:
    void BitmapChanged() { update(); }
    void DialogChar();
    template <typename T>
    void setAndRepaint(T &field, T value)
    {
        if (field == value)
            return;
        field = value;
        update();
    }

    void DrawXPFace(TCanvas &canvas, const QRect &client, bool Pressed);
    void DrawGlyph(TCanvas &canvas, QPoint at, bool Pressed);
    void DrawCaption(TCanvas &canvas, const QRect &textRect);
    void DrawCaptionAt(TCanvas &canvas, QRect R, QPoint shift);
    void DrawCaptionCentered(TCanvas &canvas, QPoint shift);
    void DrawOutline(TCanvas &canvas, bool Pressed);

    bool FAllowAllUp = false;
    bool FCanClick = true;
    bool FDown = false;
    bool FUpDownStyle = true;
    bool FTransparent = true;
    std::uint8_t FNumGlyph = 1;
    TBitmap FGlyph;
    TBitmap FSelGlyph;
    TBitmap FBack;
    TBitmap FSelBack;
    TColor FSelectColor = clBtnFace;
    TColor FFrameColor = clBlack;
    TColor FSelectFrameColor = clWhite;
    TColor FBevelLight = clBtnHighlight;
    TColor FBevelShadow = clBtnShadow;
    bool FFrame = true;
    TFrameStyle FFrameStyle = fsBevel;
    TColor FButtonLight = 0x00AAFFFF;
    TColor FButtonShadow = 0x0055DFFF;
    bool FButtonGradient = false;
    TLayout FLayout = ltGlyphLeft;
    bool FShowCaption = true;
    bool MouseClick = false;
    bool SelectFlag = false;

    QString FCaption;
    TColor FColor = clBtnFace;
    TColor FFontColor = clWindowText;
    QShortcut *FAccelerator = nullptr;
    // The look that DrawButton asked for, carried into its own repaint.
    std::optional<bool> FRequestedLook;

    TNotifyEvent FOnClick;
    TMouseEvent FOnMouseDown;
    TMouseMoveEvent FOnMouseMove;
    TMouseEvent FOnMouseUp;
};

// The button placed on forms; it only publishes what it inherits.
class TGraphicButton : public TCustomGraphicButton
{
    Q_OBJECT
public:
    explicit TGraphicButton(QWidget *parent = nullptr);
};

// The drawing steps of the button, on any canvas.

// Outline on rect's edge pixels: left column and top row (without its
// rightmost pixel) in a, right column and bottom row (without its leftmost
// pixel) in b.
void DrawBevelFrame(TCanvas &canvas, const QRect &rect, TColor a, TColor b);

enum TGradientDirection { gdTopToBottom = 1, gdLeftToRight = 2 };
// Bands of the given thickness from `from` towards `to`; `to` itself is never
// reached. The raw low three bytes are the channels, so a system colour
// value is taken as it is stored. Other directions draw nothing.
void FillBandGradient(TCanvas &canvas, const QRect &rect, TColor from, TColor to, int direction, int band);

// The whole bitmap at (x, y), leaving pixels equal to key transparent; it
// reaches the canvas in one drawing operation.
void DrawKeyedBitmap(TCanvas &canvas, const QImage &bitmap, int x, int y, QRgb key);
// The source part of the bitmap, keyed, at dest's top-left corner and at
// its own size.
void DrawKeyedBitmapPart(TCanvas &canvas, const QRect &dest, const QImage &bitmap, const QRect &source, QRgb key);
