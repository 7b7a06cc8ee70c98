/*
 * Drives a TGraphicButton through Qt mouse and key events sent to its top-level window. The tests
 * check clicks, OnMouseDown calls, the Down state, the repaint count and the colour the screen
 * shows. The fixture gives the button one colour per look, Red normally and Blue when pressed, so
 * look() can sort a single backing-store pixel into Normal, Pressed or Other. Each test starts
 * with the focus on a QLineEdit and the paint counter at zero, so it can assert both a focus
 * change and the exact number of repaints its steps cause. A last test checks the defaults and the
 * ignored writes on a bare button that has no window.
 */
#include <gtest/gtest.h>

#include "controls/GraphicButton.h"

#include <QBackingStore>
#include <QLineEdit>
#include <QTest>
#include <QWindow>

#include <vector>

namespace {
// Red marks the normal look and Blue the pressed look; look() compares one pixel against each.
constexpr TColor Red = 0x000000E1;
constexpr TColor Blue = 0x00E10000;

// Other covers a pixel that matches neither colour, and also a backing store that cannot be read
// as a QImage.
enum class Look { Normal, Pressed, Other };

// Lets gtest print Look values by name when an EXPECT_EQ on a look, or on a vector of looks,
// fails.
std::ostream &operator<<(std::ostream &os, Look look)
{
    return os << (look == Look::Normal ? "normal" : look == Look::Pressed ? "pressed" : "other");
}

// Counts paint events so tests can assert how many repaints an action caused; it still paints
// through the base class, so look() sees real output.
class CountingButton : public TGraphicButton
{
public:
    using TGraphicButton::TGraphicButton;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        ++paints;
        TGraphicButton::paintEvent(event);
    }
};

// A window with the button and a line edit that holds the focus first.
// Mouse events go to the window, so Qt's own routing and mouse grab apply.
class GraphicButtonInput : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.resize(200, 100);
        // Geometry 10,10 with size 22x20 puts inside (20,20) on the button and outside (60,80) in
        // the window but off the button.
        button = new CountingButton(&window);
        button->setGeometry(10, 10, 22, 20);
        // A rectangle frame whose colour equals the face colour makes the whole button one colour
        // in each look.
        button->SetFrameStyle(fsRectangle);
        button->SetColor(Red);
        button->SetFrameColor(Red);
        button->SetSelectColor(Blue);
        button->SetSelectFrameColor(Blue);
        // Besides counting, the handler checks that the sender passed is the button itself.
        button->SetOnClick([this](QObject *sender) {
            EXPECT_EQ(sender, button);
            ++clicks;
        });
        button->SetOnMouseDown([this](QObject *, Qt::MouseButton, Qt::KeyboardModifiers, int, int) { ++mouseDowns; });
        other = new QLineEdit(&window);
        other->setGeometry(100, 10, 80, 24);
        window.show();
        // Mouse and key events from QTest only reach the window once it is exposed and active, so
        // the fixture waits for both.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        // The line edit holds the focus at the start, so a test can see the button take it.
        other->setFocus();
        QCoreApplication::processEvents();
        // Paints from the first show are not counted, so each test starts from zero.
        button->paints = 0;
    }

    // What the screen shows of the button now, beside any caption.
    Look look()
    {
        // If the paint device is not a QImage, look() returns Other, so assertions fail instead of
        // reading a null pointer.
        auto *screen = dynamic_cast<QImage *>(window.backingStore()->paintDevice());
        if (!screen)
            return Look::Other;
        // Samples the button's own pixel 2,2, which is window pixel 12,12. It lies inside the
        // one-pixel frame edge, but the edge has the same colour anyway.
        const TColor c = fromQColor(screen->pixelColor(button->geometry().topLeft() + QPoint(2, 2)));
        return c == colorToRGB(Red) ? Look::Normal : c == colorToRGB(Blue) ? Look::Pressed : Look::Other;
    }

    QWindow *handle() { return window.windowHandle(); }
    void press(QPoint at, Qt::MouseButton b = Qt::LeftButton) { QTest::mousePress(handle(), b, {}, at); }
    void release(QPoint at, Qt::MouseButton b = Qt::LeftButton) { QTest::mouseRelease(handle(), b, {}, at); }
    void move(QPoint at) { QTest::mouseMove(handle(), at); }

    const QPoint inside{20, 20};
    const QPoint outside{60, 80};
    QWidget window;
    CountingButton *button = nullptr;
    QLineEdit *other = nullptr;
    int clicks = 0;
    int mouseDowns = 0;
};
} // namespace

// A right press, a middle press and a left press with CanClick false each focus the button and
// fire OnMouseDown. None of them repaints, changes the look or clicks.
TEST_F(GraphicButtonInput, PressesThatDoNotCountDrawNothingButTakeTheFocus)
{
    struct Case
    {
        const char *name;
        Qt::MouseButton mouse;
        bool canClick;
    };
    const Case cases[] = {
        {"right_button", Qt::RightButton, true},
        {"middle_button", Qt::MiddleButton, true},
        {"can_click_false", Qt::LeftButton, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The focus goes back to the line edit on each round, so hasFocus proves that this press
        // took it.
        other->setFocus();
        QCoreApplication::processEvents();
        button->SetCanClick(c.canClick);
        // Processing events after SetCanClick lets any repaint it queued happen before the counter
        // is reset.
        QCoreApplication::processEvents();
        button->paints = 0;
        const int downsBefore = mouseDowns;
        press(inside, c.mouse);
        EXPECT_TRUE(button->hasFocus());
        EXPECT_EQ(mouseDowns, downsBefore + 1) << "OnMouseDown still fires";
        release(inside, c.mouse);
        EXPECT_EQ(button->paints, 0);
        EXPECT_EQ(look(), Look::Normal);
        EXPECT_EQ(clicks, 0);
    }
}

// Moving off the button while pressed brings back the normal look, and a release there gives no
// click.
TEST_F(GraphicButtonInput, ReleaseOutsideGivesNoClick)
{
    std::vector<Look> seen;
    press(inside);
    seen.push_back(look());
    move(outside);
    seen.push_back(look());
    release(outside);
    seen.push_back(look());
    EXPECT_EQ(seen, (std::vector<Look>{Look::Pressed, Look::Normal, Look::Normal}));
    EXPECT_EQ(clicks, 0);
}

// Coming back inside restores the pressed look. The release there clicks exactly once and leaves
// Down false, because AllowAllUp stays off.
TEST_F(GraphicButtonInput, LeavingAndComingBackStillClicksOnce)
{
    std::vector<Look> seen;
    press(inside);
    seen.push_back(look());
    move(outside);
    seen.push_back(look());
    move(inside + QPoint(3, 2));
    seen.push_back(look());
    release(inside + QPoint(3, 2));
    seen.push_back(look());
    EXPECT_EQ(seen, (std::vector<Look>{Look::Pressed, Look::Normal, Look::Pressed, Look::Normal}));
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(button->Down());
}

// With AllowAllUp on, the first click sets Down and keeps the pressed look. A second press while
// Down repaints nothing, even when the mouse leaves and returns. Its release clears Down and gives
// the second click.
TEST_F(GraphicButtonInput, ToggleModeInBothDirections)
{
    button->SetAllowAllUp(true);
    press(inside);
    EXPECT_EQ(look(), Look::Pressed);
    release(inside);
    EXPECT_EQ(look(), Look::Pressed) << "the pressed look stays when Down becomes true";
    EXPECT_TRUE(button->Down());
    EXPECT_EQ(clicks, 1);
    // A forced repaint with no press active shows that Down alone keeps the pressed look.
    button->update();
    QCoreApplication::processEvents();
    EXPECT_EQ(look(), Look::Pressed) << "an ordinary paint shows Down";

    const int paints = button->paints;
    press(inside);
    move(outside);
    move(inside);
    EXPECT_EQ(button->paints, paints) << "while Down, the press changes nothing on the screen";
    release(inside);
    EXPECT_EQ(look(), Look::Normal);
    EXPECT_FALSE(button->Down());
    EXPECT_EQ(clicks, 2);
}

// The double-click is expected to count as a second click rather than be swallowed, and to end in
// the normal look.
TEST_F(GraphicButtonInput, DoubleClickGivesTwoClicks)
{
    QTest::mouseDClick(handle(), Qt::LeftButton, {}, inside);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(look(), Look::Normal);
}

// A second mouse button is pressed during a left press. Its release ends the press with a click,
// and the later left release finds no press left to finish.
TEST_F(GraphicButtonInput, FirstReleaseOfAnyButtonEndsThePress)
{
    press(inside);
    press(inside, Qt::RightButton);
    release(inside, Qt::RightButton);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(look(), Look::Normal);
    release(inside);
    EXPECT_EQ(clicks, 1);
}

// The caption change forces a repaint while the mouse is held. That repaint follows Down, which is
// false, so the screen goes back to normal, yet the press stays live and its release still clicks.
TEST_F(GraphicButtonInput, RepaintDuringAPressShowsTheLookOfDown)
{
    press(inside);
    ASSERT_EQ(look(), Look::Pressed);
    button->SetCaption(QStringLiteral("x"));
    QCoreApplication::processEvents();
    EXPECT_EQ(look(), Look::Normal);
    release(inside);
    EXPECT_EQ(clicks, 1);
}

// Alt plus the letter after & clicks even with CanClick false, and it does not toggle Down under
// AllowAllUp.
TEST_F(GraphicButtonInput, AcceleratorClicksWithoutToggling)
{
    button->SetCaption(QStringLiteral("&xyz"));
    button->SetCanClick(false);
    button->SetAllowAllUp(true);
    QTest::keyClick(&window, Qt::Key_X, Qt::AltModifier);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(button->Down());

    button->setEnabled(false);
    QTest::keyClick(&window, Qt::Key_X, Qt::AltModifier);
    EXPECT_EQ(clicks, 1) << "a disabled button takes no accelerator";
    button->setEnabled(true);
    button->SetCaption(QStringLiteral("xyz"));
    QTest::keyClick(&window, Qt::Key_X, Qt::AltModifier);
    EXPECT_EQ(clicks, 1) << "no ampersand, no accelerator";
}

TEST_F(GraphicButtonInput, DisabledButtonIgnoresTheMouse)
{
    button->setEnabled(false);
    press(inside);
    release(inside);
    EXPECT_EQ(clicks, 0);
}

// Writes that keep the same value, NumGlyph values the setter ignores, SetDown without AllowAllUp
// and turning AllowAllUp on all repaint nothing. Each real change below adds exactly one paint.
TEST_F(GraphicButtonInput, PropertyWritesRepaintOnlyOnChange)
{
    button->SetColor(Red);
    button->SetFrameStyle(fsRectangle);
    button->SetCanClick(true);
    // 1 is already the value, and 3 is ignored, as the model test also shows for 0 and 3.
    button->SetNumGlyph(1);
    button->SetNumGlyph(3);
    button->SetDown(true);
    button->SetAllowAllUp(true);
    QCoreApplication::processEvents();
    EXPECT_EQ(button->paints, 0) << "unchanged values, dropped values and AllowAllUp true repaint nothing";

    button->SetDown(true);
    QCoreApplication::processEvents();
    EXPECT_EQ(button->paints, 1);
    EXPECT_EQ(look(), Look::Pressed);

    // Turning AllowAllUp off also clears Down, and this costs a single repaint.
    button->SetAllowAllUp(false);
    EXPECT_FALSE(button->Down());
    QCoreApplication::processEvents();
    EXPECT_EQ(button->paints, 2);
    EXPECT_EQ(look(), Look::Normal);

    QImage glyph(4, 4, QImage::Format_RGB32);
    glyph.fill(Qt::black);
    button->SetGlyph(glyph);
    QCoreApplication::processEvents();
    EXPECT_EQ(button->paints, 3);
    // Glyph() exposes the stored bitmap itself, and a pixel change made through it schedules a
    // repaint.
    button->Glyph().SetPixel(0, 0, clBlue);
    QCoreApplication::processEvents();
    EXPECT_EQ(button->paints, 4) << "editing a bitmap in place repaints";
}

// A bare button without a window. The test checks its defaults, then checks that SetDown is
// ignored without AllowAllUp, that NumGlyph keeps 2 when given 0 or 3, and that SetBack stores its
// own copy and accepts an empty image.
TEST(GraphicButtonModel, DefaultsAndDroppedWrites)
{
    TGraphicButton button;
    EXPECT_EQ(button.size(), QSize(50, 50));
    EXPECT_EQ(button.Color(), clBtnFace);
    EXPECT_FALSE(button.AllowAllUp());
    EXPECT_TRUE(button.CanClick());
    EXPECT_FALSE(button.Down());
    EXPECT_TRUE(button.UpDownStyle());
    EXPECT_TRUE(button.Transparent());
    EXPECT_EQ(button.NumGlyph(), 1);
    EXPECT_TRUE(button.Glyph().Empty());
    EXPECT_EQ(button.SelectColor(), clBtnFace);
    EXPECT_EQ(button.FrameColor(), 0x00000000);
    EXPECT_EQ(button.SelectFrameColor(), 0x00FFFFFF);
    EXPECT_EQ(button.BevelLight(), clBtnHighlight);
    EXPECT_EQ(button.BevelShadow(), clBtnShadow);
    EXPECT_TRUE(button.Frame());
    EXPECT_EQ(button.FrameStyle(), fsBevel);
    EXPECT_EQ(button.ButtonLight(), 0x00AAFFFF);
    EXPECT_EQ(button.ButtonShadow(), 0x0055DFFF);
    EXPECT_FALSE(button.ButtonGradient());
    EXPECT_EQ(button.Layout(), ltGlyphLeft);
    EXPECT_TRUE(button.ShowCaption());

    button.SetDown(true);
    EXPECT_FALSE(button.Down()) << "Down needs AllowAllUp";
    button.SetNumGlyph(2);
    for (const int dropped : {0, 3})
        button.SetNumGlyph(dropped);
    EXPECT_EQ(button.NumGlyph(), 2);

    QImage picture(3, 3, QImage::Format_RGB32);
    picture.fill(Qt::red);
    button.SetBack(picture);
    picture.fill(Qt::blue);
    EXPECT_EQ(button.Back().Pixel(1, 1), clRed) << "the button keeps its own copy";
    button.SetBack(QImage());
    EXPECT_TRUE(button.Back().Empty());
}
