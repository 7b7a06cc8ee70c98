/*
 * Tests TImage, the picture view. pictureRect places a picture inside a client area under the
 * center, proportional and stretch flags. paintTo draws over what is already on the canvas.
 * decodeSize tells how large a picture must be decoded. LoadPictureFile and sharpen decode a JPEG
 * at reduced size and decode it again, larger, when the view grows. The tests also check the
 * accessibility interface, which names the picture by its file.
 */
#include <gtest/gtest.h>

#include "platform/pictures/Image.h"
#include "platform/pictures/PictureFixtures.h"
#include "platform/pictures/PictureLoader.h"
#include "support/TempDir.h"

#include <QAccessible>
#include <QPainter>

namespace {

struct RectCase
{
    const char *name;
    QSize picture;
    QSize client;
    bool center, proportional, stretch;
    QRect expected;
};

// Division results round down. centred_odd gives (100-41)/2 = 29.5 → 29. proportional_shrinks_wide
// scales 400x100 by 1/4 to 100x25, top (80-25)/2 = 27. stretch_proportional fits 60x40 to height
// 295, giving width 442.5 → 442 and left (505-442)/2 = 31. The thin line would scale to 0.1 pixel
// high but keeps 1, at top 49. Without stretch, proportional only shrinks.
const RectCase kRectCases[] = {
    {"plain_top_left", {40, 20}, {100, 50}, false, false, false, {0, 0, 40, 20}},
    {"plain_larger_is_clipped", {400, 200}, {100, 50}, false, false, false, {0, 0, 400, 200}},
    {"centred", {40, 20}, {100, 50}, true, false, false, {30, 15, 40, 20}},
    {"centred_odd_space_rounds_down", {41, 21}, {100, 50}, true, false, false, {29, 14, 41, 21}},
    {"centred_larger_overhangs_both_sides", {300, 150}, {100, 50}, true, false, false, {-100, -50, 300, 150}},
    {"stretch_fills", {40, 20}, {100, 80}, false, false, true, {0, 0, 100, 80}},
    {"proportional_never_grows", {40, 20}, {100, 80}, true, true, false, {30, 30, 40, 20}},
    {"proportional_shrinks_wide", {400, 100}, {100, 80}, true, true, false, {0, 27, 100, 25}},
    {"proportional_shrinks_tall", {100, 400}, {100, 80}, true, true, false, {40, 0, 20, 80}},
    {"stretch_proportional_grows_to_height", {60, 40}, {505, 295}, true, true, true, {31, 0, 442, 295}},
    {"stretch_proportional_shrinks_camera_photo", {6000, 4000}, {505, 295}, true, true, true, {31, 0, 442, 295}},
    {"stretch_proportional_same_aspect_fills", {30, 20}, {300, 200}, true, true, true, {0, 0, 300, 200}},
    {"stretch_proportional_top_left", {20, 40}, {100, 100}, false, true, true, {0, 0, 50, 100}},
    {"thin_line_keeps_one_pixel", {1000, 1}, {100, 100}, true, true, true, {0, 49, 100, 1}},
    {"empty_client", {40, 20}, {0, 0}, true, true, true, {0, 0, 0, 0}},
};

// Prints a row by its name in gtest messages.
void PrintTo(const RectCase &c, std::ostream *os)
{
    *os << c.name;
}

class PictureRectTest : public ::testing::TestWithParam<RectCase>
{
};

TEST_P(PictureRectTest, PlacesThePicture)
{
    const RectCase &c = GetParam();
    EXPECT_EQ(pictureRect(c.picture, c.client, c.center, c.proportional, c.stretch), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Modes, PictureRectTest, ::testing::ValuesIn(kRectCases),
                         [](const auto &p) { return std::string(p.param.name); });

// A view as the note and the editor use it.
void makeNoteView(TImage &view, const QSize &size)
{
    // All three flags are on, as the note and the editor set them.
    view.resize(size);
    view.SetCenter(true);
    view.SetProportional(true);
    view.SetStretch(true);
}

QImage render(TImage &view, QRgb background = qRgb(1, 2, 3))
{
    // The background 1,2,3 is used by no test picture, so any pixel showing it is known to be
    // uncovered.
    QImage canvas(view.size(), QImage::Format_RGB32);
    canvas.fill(background);
    QPainter painter(&canvas);
    view.paintTo(painter);
    return canvas;
}

TEST(Image, PaintsThePictureCentredAndScaledOnItsBackground)
{
    TImage view;
    makeNoteView(view, {100, 60});
    // 20 x 10 grows to 100 x 50, centred: five rows of background above and below.
    view.SetPicture(test::solidPicture(Qt::red, {20, 10}));
    const QImage shown = render(view);
    // 20x10 scales by 5 to 100x50, centred in a 60-pixel height from row 5 to row 54.
    EXPECT_EQ(shown.pixel(50, 4), qRgb(1, 2, 3));
    EXPECT_EQ(shown.pixel(0, 5), qRgb(255, 0, 0));
    EXPECT_EQ(shown.pixel(99, 54), qRgb(255, 0, 0));
    EXPECT_EQ(shown.pixel(50, 55), qRgb(1, 2, 3));
}

TEST(Image, TransparentPixelsShowWhatIsBehind)
{
    TImage view;
    view.resize(4, 4);
    // With no flags set, the picture is drawn at its own size at the top-left corner.
    QImage picture(4, 4, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    picture.setPixel(2, 2, qRgba(0, 0, 255, 255));
    view.SetPicture(picture);
    const QImage shown = render(view);
    EXPECT_EQ(shown.pixel(0, 0), qRgb(1, 2, 3));
    EXPECT_EQ(shown.pixel(2, 2), qRgb(0, 0, 255));
}

TEST(Image, ClearLeavesNothingToPaintAndKeepsTheTag)
{
    TImage view;
    makeNoteView(view, {30, 30});
    view.SetPicture(test::solidPicture(Qt::red));
    view.SetTag(4);
    view.Clear();
    EXPECT_TRUE(view.Picture().isNull());
    // Clear drops the picture but not the tag.
    EXPECT_EQ(view.Tag(), 4);
    const QImage shown = render(view);
    EXPECT_EQ(shown.pixel(15, 15), qRgb(1, 2, 3));
}

TEST(Image, DecodeSizeOnlyWhereThePictureIsScaled)
{
    TImage view;
    view.resize(200, 100);
    // With no scaling, no decode size is asked for.
    EXPECT_FALSE(view.decodeSize().isValid()) << "drawn pixel for pixel";
    view.SetStretch(true);
    view.SetProportional(true);
    EXPECT_EQ(view.decodeSize(), QSize(200, 100));
    view.SetStretch(false);
    // Proportional alone can only shrink, so the view size remains the most the picture will be
    // drawn at.
    EXPECT_EQ(view.decodeSize(), QSize(200, 100)) << "shrinking to fit needs no more";
    view.resize(0, 100);
    // A view with zero width gives no valid size.
    EXPECT_FALSE(view.decodeSize().isValid());
}

class ReducedPictureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A 1600x1200 photo-like JPEG, so decoding at different sizes shows in the pixels and the
        // dimensions.
        file = dir.write("photo.jpg", test::encodePicture(test::photoLikePicture({1600, 1200}), "JPEG", 85));
    }
    // A note view of that size, shown or not, with the photo loaded.
    void load(TImage &view, const QSize &size, bool shown = true)
    {
        makeNoteView(view, size);
        if (shown)
            view.show();
        LoadPictureFile(view, file);
    }

    test::TempDir dir;
    QString file;
};

TEST_F(ReducedPictureTest, GrowingViewDecodesSharperPicture)
{
    TImage view;
    load(view, {100, 75});
    // The first decode is reduced to 200x150 for a 100x75 view.
    ASSERT_EQ(view.Picture().size(), QSize(200, 150));
    view.resize(400, 300);
    view.sharpen();
    EXPECT_EQ(view.Picture().size(), QSize(400, 300));
    view.resize(1700, 1300);
    view.sharpen();
    // Decoding never goes beyond the file's own 1600x1200.
    EXPECT_EQ(view.Picture().size(), QSize(1600, 1200)) << "full size at last";
}

TEST_F(ReducedPictureTest, ShrinkingViewKeepsThePicture)
{
    TImage view;
    load(view, {400, 300});
    const qint64 before = view.Picture().cacheKey();
    view.resize(100, 75);
    view.sharpen();
    // When the view shrinks, the sharper picture already held is kept.
    EXPECT_EQ(view.Picture().cacheKey(), before);
}

TEST_F(ReducedPictureTest, ChangedFileIsNotReadAgain)
{
    TImage view;
    load(view, {100, 75});
    // Another picture under the same name: the view must not show a mix.
    dir.write("photo.jpg", test::encodePicture(test::solidPicture(Qt::red, {1600, 1200}), "JPEG"));
    view.resize(400, 300);
    view.sharpen();
    // Once the file has changed, sharpen keeps the old reduced picture rather than decoding the
    // new file.
    EXPECT_EQ(view.Picture().size(), QSize(200, 150));
}

TEST_F(ReducedPictureTest, HiddenViewSharpensWhenShown)
{
    // Pictures are loaded before a note window is laid out and shown.
    TImage view;
    load(view, {50, 40}, false);
    ASSERT_EQ(view.Picture().size(), QSize(200, 150));
    view.resize(800, 600);
    view.show();
    // Showing a hidden view sharpens its picture to the size laid out meanwhile.
    EXPECT_EQ(view.Picture().size(), QSize(800, 600));
}

TEST_F(ReducedPictureTest, PictureSetByHandIsNeverReplaced)
{
    TImage view;
    load(view, {100, 75});
    const QImage own = test::solidPicture(Qt::blue, {10, 10});
    view.SetPicture(own);
    view.resize(800, 600);
    view.sharpen();
    // A picture given with SetPicture is never replaced by sharpen.
    EXPECT_EQ(view.Picture().cacheKey(), own.cacheKey());
}

} // namespace

namespace {

// What a screen reader gets of a picture view: a picture named by its file.
TEST(Image, ScreenReadersGetAPictureNamedByItsFile)
{
    test::TempDir dir;
    const QString file = dir.write("Urlaub am See.png", test::encodePicture(test::solidPicture(Qt::green), "PNG"));
    TImage view;
    view.resize(100, 80);
    // Before any load, the view is a graphic with an empty name.
    QAccessibleInterface *read = QAccessible::queryAccessibleInterface(&view);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->role(), QAccessible::Graphic);
    EXPECT_EQ(read->text(QAccessible::Name), QString());
    LoadPictureFile(view, file);
    EXPECT_EQ(read->text(QAccessible::Name), QString::fromUtf8("Urlaub am See.png"));
    // After a load, the name is the file name and the description the full path.
    EXPECT_EQ(read->text(QAccessible::Description), file);
    ASSERT_NE(read->imageInterface(), nullptr);
    EXPECT_EQ(read->imageInterface()->imageDescription(), QString::fromUtf8("Urlaub am See.png"));
    // A picture that fails keeps the one shown, and with it its name.
    EXPECT_ANY_THROW(LoadPictureFile(view, dir.write("kaputt.png", "no picture")));
    // A failing load keeps the picture shown and, with it, its name.
    EXPECT_EQ(read->text(QAccessible::Name), QString::fromUtf8("Urlaub am See.png"));
    view.Clear();
    // Clear empties the name.
    EXPECT_EQ(read->text(QAccessible::Name), QString());
}

} // namespace
