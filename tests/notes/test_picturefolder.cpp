/*
 * Tests how a source path becomes a picture in a view. ListFiles replaces a list with the full
 * paths in a folder that match a name part and a mask. sortPictureList orders them by locale, and
 * LoadPicture loads the picture at an index into a TImage, returning the index used or -1. The
 * fixture pins a German default locale in SetUp and restores it in TearDown, because both the sort
 * order and the error texts depend on it. Each test file holds one solid colour, so an interior
 * pixel tells which file the view shows.
 */
#include <gtest/gtest.h>

#include "notes/PictureFolder.h"
#include "platform/pictures/Image.h"
#include "platform/pictures/PictureFixtures.h"
#include "platform/text/Exceptions.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QLocale>

#include <algorithm>

namespace {

// Picture files of one colour each, so a test can tell which one is shown.
QString writeColour(const test::TempDir &dir, const QString &name, const QColor &colour)
{
    // The encoding follows the extension so that the bytes match the name. Any name not ending in
    // .bmp or .png, including .jpe and .JPEG, is written as JPEG.
    const char *format = name.endsWith(QLatin1String(".bmp"), Qt::CaseInsensitive)   ? "BMP"
                         : name.endsWith(QLatin1String(".png"), Qt::CaseInsensitive) ? "PNG"
                                                                                      : "JPEG";
    return dir.write(name, test::encodePicture(test::solidPicture(colour), format));
}

QRgb shownColour(const TImage &view)
{
    // Samples a pixel inside the default 8 x 8 solid picture. With one colour per file, any
    // interior pixel identifies the file shown.
    return view.Picture().pixel(4, 4);
}

QStringList namesOf(const QStringList &paths)
{
    QStringList names;
    for (const QString &p : paths)
        names.append(p.section(QLatin1Char('/'), -1));
    return names;
}

// Sorting follows the user's locale: pin one.
class PictureFolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process-wide default is saved before it is replaced, so TearDown can restore it and
        // later tests do not run under German.
        FSavedLocale = QLocale();
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }
    void TearDown() override { QLocale::setDefault(FSavedLocale); }

    // The folder of the classic example: three pictures a folder offers, one it does not.
    void writeExample()
    {
        writeColour(dir, "b.jpg", Qt::blue);
        writeColour(dir, "A.bmp", Qt::red);
        writeColour(dir, "c.JPEG", Qt::green);
        writeColour(dir, "d.png", Qt::yellow);
    }

    QStringList listed(const QString &folder, const QString &namePart = QString(),
                       const QString &mask = QLatin1String(kFolderPictureMask))
    {
        // The list starts with a stray entry, and no test expects that entry afterwards. This pins
        // that ListFiles clears the list before filling it.
        QStringList list{QStringLiteral("left over")};
        ListFiles(folder, namePart, mask, list);
        return list;
    }

    test::TempDir dir;

private:
    QLocale FSavedLocale;
};

TEST_F(PictureFolderTest, FolderOffersItsJpegAndBitmapPicturesSorted)
{
    writeExample();
    QStringList list = listed(dir.path());
    QStringList unsorted = namesOf(list);
    std::sort(unsorted.begin(), unsorted.end());
    // Without sorting, the default mask offers the .jpg, .bmp and .JPEG files and leaves out
    // d.png.
    EXPECT_EQ(unsorted, QStringList({"A.bmp", "b.jpg", "c.JPEG"}));
    EXPECT_TRUE(list.first().startsWith(dir.path() + "/")) << "full paths";
    sortPictureList(list);
    // Sorting ignores case, so A.bmp comes before b.jpg.
    EXPECT_EQ(namesOf(list), QStringList({"A.bmp", "b.jpg", "c.JPEG"}));
}

TEST_F(PictureFolderTest, IndexPicksTheSortedPictureAndWraps)
{
    writeExample();
    const struct
    {
        int index;
        int used;
        QRgb colour;
    } cases[] = {
        {0, 0, qRgb(255, 0, 0)}, {1, 1, qRgb(0, 0, 255)},    {2, 2, qRgb(0, 255, 0)},
        {3, 0, qRgb(255, 0, 0)}, {1000, 0, qRgb(255, 0, 0)}, {-1, 0, qRgb(255, 0, 0)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.index);
        TImage view;
        EXPECT_EQ(LoadPicture(view, dir.path(), c.index), c.used);
        EXPECT_TRUE(test::closeColor(shownColour(view), c.colour));
    }
}

TEST_F(PictureFolderTest, IndexPastTwoPicturesShowsTheFirst)
{
    writeColour(dir, "one.jpg", Qt::red);
    writeColour(dir, "two.jpg", Qt::blue);
    TImage view;
    // With two pictures, index 5 gives 0 rather than 5 mod 2 = 1, so an index out of range
    // restarts at the first picture instead of wrapping by modulo.
    EXPECT_EQ(LoadPicture(view, dir.path(), 5), 0);
    EXPECT_TRUE(test::closeColor(shownColour(view), qRgb(255, 0, 0)));
}

TEST_F(PictureFolderTest, SourceOfferingNothingEmptiesTheView)
{
    QDir(dir.path()).mkpath("empty");
    // This makes a folder named sub.jpg, so "only png" holds a PNG and a folder, and the default
    // mask offers neither.
    QDir(dir.path()).mkpath("only png/sub.jpg");
    writeColour(dir, "only png/x.png", Qt::red);
    // The cases are an empty folder, a missing folder, a missing file, an empty path and a folder
    // with nothing offered. Each must return -1 and clear the red picture set beforehand.
    const QString cases[] = {dir.file("empty"), dir.file("missing"), dir.file("missing/x.jpg"), QString(),
                             dir.file("only png")};
    for (const QString &path : cases) {
        SCOPED_TRACE(path.toStdString());
        TImage view;
        view.SetPicture(test::solidPicture(Qt::red));
        EXPECT_EQ(LoadPicture(view, path, 0), -1);
        EXPECT_TRUE(view.Picture().isNull());
    }
}

TEST_F(PictureFolderTest, FileNamedDirectlyIsShownAtIndexZero)
{
    const QString png = writeColour(dir, "x.png", Qt::yellow);
    TImage view;
    // A file named directly is loaded whatever its extension and whatever the index, so 7 yields 0
    // and the PNG is shown.
    EXPECT_EQ(LoadPicture(view, png, 7), 0);
    EXPECT_TRUE(test::closeColor(shownColour(view), qRgb(255, 255, 0)));
}

TEST_F(PictureFolderTest, ListedPictureOfUnknownKindRaisesAndKeepsTheView)
{
    writeColour(dir, "a.jpg", Qt::red);
    writeColour(dir, "x.jpe", Qt::blue);
    // The listing accepts x.jpe, so the extension is refused only when loading.
    QStringList list = listed(dir.path());
    sortPictureList(list);
    ASSERT_EQ(namesOf(list), QStringList({"a.jpg", "x.jpe"}));
    TImage view;
    view.SetPicture(test::solidPicture(Qt::green));
    const qint64 before = view.Picture().cacheKey();
    try {
        LoadPicture(view, dir.path(), 1);
        FAIL() << "no error";
    } catch (const EInvalidGraphic &e) {
        // The German text comes from the locale pinned in SetUp.
        EXPECT_EQ(e.message(), QStringLiteral("Unbekannte Bilddateierweiterung (.jpe)"));
    }
    // An unchanged cache key shows that the view was not touched before the error was raised.
    EXPECT_EQ(view.Picture().cacheKey(), before);
}

TEST_F(PictureFolderTest, TrailingSeparatorMakesNoDifference)
{
    writeExample();
    QStringList without = listed(dir.path()), with = listed(dir.path() + "/");
    sortPictureList(without);
    sortPictureList(with);
    EXPECT_EQ(without, with);
    // Both listings join folder and name with a single separator.
    EXPECT_EQ(without.first(), dir.path() + "/A.bmp");
}

TEST_F(PictureFolderTest, EveryFileCountsButNoFolder)
{
    writeColour(dir, ".hidden.jpg", Qt::red);
    const QString readOnly = writeColour(dir, "read-only.jpg", Qt::red);
    QFile::setPermissions(readOnly, QFileDevice::ReadOwner);
    writeColour(dir, "sub/deep.jpg", Qt::red);
    QDir(dir.path()).mkpath("folder.jpg");
    QFile::link(dir.file("sub"), dir.file("link-to-folder.jpg"));
    QFile::link(dir.file("read-only.jpg"), dir.file("link-to-file.jpg"));
    QFile::link(dir.file("nowhere.jpg"), dir.file("dangling.jpg")); // fails when shown, but is listed
    QStringList list = listed(dir.path());
    sortPictureList(list);
    // Hidden, read-only, linked and dangling files are listed. A folder named like a picture, a
    // link to a folder and files in subfolders are not, so the listing is not recursive.
    EXPECT_EQ(namesOf(list), QStringList({".hidden.jpg", "dangling.jpg", "link-to-file.jpg", "read-only.jpg"}));
}

TEST_F(PictureFolderTest, SourceLinkToAFolderIsFollowed)
{
    writeColour(dir, "pictures/a.jpg", Qt::blue);
    QFile::link(dir.file("pictures"), dir.file("link"));
    TImage view;
    // A source that is itself a link to a folder is followed, even though such links are skipped
    // inside a listing.
    EXPECT_EQ(LoadPicture(view, dir.file("link"), 0), 0);
    EXPECT_TRUE(test::closeColor(shownColour(view), qRgb(0, 0, 255)));
}

// One row of the filter table: a test name, the name part and mask passed to ListFiles, and the
// bare names expected.
struct FilterCase
{
    const char *name;
    const char *namePart;
    const char *mask;
    QStringList expected;
};

// Lets gtest print a row by its name instead of its bytes.
void PrintTo(const FilterCase &c, std::ostream *os)
{
    *os << c.name;
}

const QStringList kFilterFiles = {"Photo.jpg", "photo2.JPG", "holiday.jpeg", "x.j",   "y.jp",  "scan.bmp",
                                  "b.b",       "noext",      "trailing.",    "d.png", "Äpfel.jpg"};

// The default-mask row accepts x.j, y.jp and b.b but refuses d.png, noext and trailing., so the
// listing is not a plain extension comparison. "*.*" matches every file, including noext, but
// "*.*;" matches none. Mask and name part both ignore case, yet the name part is matched only
// before the extension and only ASCII letters fold: "äpfel" misses Äpfel.jpg.
const FilterCase kFilterCases[] = {
    {"default_mask_substring_test", "", kFolderPictureMask,
     {"Photo.jpg", "photo2.JPG", "holiday.jpeg", "x.j", "y.jp", "scan.bmp", "b.b", "Äpfel.jpg"}},
    {"every_extension", "", "*.*",
     {"Photo.jpg", "photo2.JPG", "holiday.jpeg", "x.j", "y.jp", "scan.bmp", "b.b", "noext", "trailing.", "d.png",
      "Äpfel.jpg"}},
    {"every_extension_only_for_the_exact_mask", "", "*.*;", {}},
    {"mask_ignores_case", "", "*.PNG", {"d.png"}},
    {"name_part_ignores_case", "oto", "*.*", {"Photo.jpg", "photo2.JPG"}},
    {"name_part_not_in_extension", "jpg", "*.*", {}},
    {"name_part_with_mask", "o", "*.jpeg;", {"holiday.jpeg"}},
    {"name_part_ascii_letters_only", "äpfel", "*.*", {}},
    {"name_part_exact_non_ascii", "Äpfel", "*.*", {"Äpfel.jpg"}},
};

class ListFilterTest : public PictureFolderTest, public ::testing::WithParamInterface<FilterCase>
{
};

TEST_P(ListFilterTest, FiltersByNameAndExtension)
{
    const FilterCase &c = GetParam();
    for (const QString &name : kFilterFiles)
        dir.write(name, "x");
    QStringList names = namesOf(listed(dir.path(), QString::fromUtf8(c.namePart), QString::fromUtf8(c.mask)));
    QStringList expected = c.expected;
    std::sort(names.begin(), names.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
}

// Uses each row's name as the test name, so a failure names its case.
INSTANTIATE_TEST_SUITE_P(Filters, ListFilterTest, ::testing::ValuesIn(kFilterCases),
                         [](const auto &p) { return std::string(p.param.name); });

TEST_F(PictureFolderTest, SortFollowsTheLocaleIgnoringCaseAndIsStable)
{
    // Digits compare as text, so 10 comes before 9. Case is ignored, ä sorts with a and Ö with o,
    // so ob.jpg precedes Ösen.jpg. Names equal apart from case come out in the same order from
    // forward and reversed input, capitals first.
    const QStringList names = {"Zebra.jpg", "äpfel.jpg", "b.jpg", "Apfel.jpg", "9.jpg", "B.jpg", "10.jpg", "ob.jpg",
                               "Ösen.jpg"};
    const QStringList expected = {"10.jpg",  "9.jpg",  "Apfel.jpg", "äpfel.jpg", "B.jpg",
                                  "b.jpg",   "ob.jpg", "Ösen.jpg",  "Zebra.jpg"};
    for (bool reversed : {false, true}) {
        SCOPED_TRACE(reversed);
        QStringList paths;
        for (const QString &n : names)
            paths.append("/p/" + n);
        if (reversed)
            std::reverse(paths.begin(), paths.end());
        sortPictureList(paths);
        EXPECT_EQ(namesOf(paths), expected);
    }
}

} // namespace
