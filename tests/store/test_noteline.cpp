/*
 * Tests the one-line text form of a note in both directions. NoteToLine reads a note through the
 * NoteAttributes getters and writes tab-separated KEY=value fields. ApplyNoteLine parses such a
 * line and pushes each value back through the setters. FakeNote holds every attribute in a public
 * field and also logs side effects: table sizings, pictures shown and each alarm switch. That lets
 * a test check both the written text and what reading a line did to the note. Expected dates and
 * error messages are in German form, which is why each fixture test holds a GermanFormat.
 */
#include <gtest/gtest.h>

#include "support/GermanFormat.h"
#include "support/Printers.h"

#include "platform/text/DateTime.h"
#include "platform/text/Exceptions.h"
#include "platform/widgets/StringGrid.h"
#include "store/NoteLine.h"
#include "store/Table.h"

namespace {

// Converts a UTF-8 literal, so umlauts in the test data such as in captions and paths arrive
// intact.
QString q(const char *s) { return QString::fromUtf8(s); }

// A note as a new note window starts; records what the line asked of it.
class FakeNote : public NoteAttributes
{
public:
    // These initial values are what a freshly opened note holds; several tests compare against a
    // default FakeNote, so changing a default here shifts what counts as an unchanged note.
    QString caption = q("Name");
    TColor title = clSkyBlue;
    TColor memo = clWindow;
    int view = 0;
    QString text = q("Text");
    TStringGrid grid;
    QStringList shownPictures;
    // Counts SizeTable calls; reading the Einkauf line must size the table exactly once, after the
    // TABLE field is applied.
    int sizings = 0;
    bool check = false;
    bool targetTimer = true;
    // Logs every SetTargetTimer value in call order, so a test can tell a line that never touched
    // the alarm (empty list) from one that set it to the value it already had.
    QList<bool> targetTimerCalls;
    // Stays 0 when a line switches the alarm on without giving a date.
    TDateTime dateTime = 0;
    bool imageTimer = false;
    QString imagePath;
    int interval = 0;
    // A line without X, Y, WIDTH or HEIGHT leaves these as they are, so a fresh note writes these
    // values back unchanged.
    int left = 0, top = 0, width = 505, height = 323;

    QString Caption() const override { return caption; }
    void SetCaption(const QString &v) override { caption = v; }
    TColor TitleColor() const override { return title; }
    void SetTitleColor(TColor v) override { title = v; }
    TColor MemoColor() const override { return memo; }
    void SetMemoColor(TColor v) override { memo = v; }
    int View() const override { return view; }
    // Anything outside 0 to 2 is kept as -1, so reading VIEW=5 writes back as VIEW=-1.
    void SetView(int v) override { view = v >= 0 && v <= 2 ? v : -1; }
    QString MemoText() const override { return text; }
    void SetMemoText(const QString &v) override { text = v; }
    TStringGrid &Table() override { return grid; }
    const TStringGrid &Table() const override { return grid; }
    void SizeTable() override { ++sizings; }
    // Fails only for the .jpe extension, so the error tests can check that reading stops at IMAGE.
    // Any other path, including an empty one, is recorded; the empty IMAGE= of the Einkauf line
    // therefore leaves one empty entry.
    void ShowPicture(const QString &path) override
    {
        if (path.endsWith(q(".jpe")))
            throw EInvalidGraphic(q("Unbekannte Bilddateierweiterung (.jpe)"));
        shownPictures.append(path);
    }
    bool GetCheck() const override { return check; }
    void SetCheck(bool v) override { check = v; }
    bool GetTargetTimer() const override { return targetTimer; }
    void SetTargetTimer(bool v) override
    {
        targetTimer = v;
        targetTimerCalls.append(v);
    }
    TDateTime DateTime() const override { return dateTime; }
    void SetDateTime(TDateTime v) override { dateTime = v; }
    bool GetImageTimer() const override { return imageTimer; }
    void SetImageTimer(bool v) override { imageTimer = v; }
    QString ImageFilePath() const override { return imagePath; }
    void SetImageFilePath(const QString &v) override { imagePath = v; }
    int ImageInterval() const override { return interval; }
    void SetImageInterval(int v) override { interval = v; }
    int Left() const override { return left; }
    int Top() const override { return top; }
    int Width() const override { return width; }
    int Height() const override { return height; }
    void SetLeft(int v) override { left = v; }
    void SetTop(int v) override { top = v; }
    void SetWidth(int v) override { width = v; }
    void SetHeight(int v) override { height = v; }
};

class NoteLineTest : public ::testing::Test
{
protected:
    // Held for the whole test because the expected dates (such as 24.12.2018 18:30:00) and the
    // error texts below are in German form.
    test::GermanFormat german;

    // The 14 fields in the order NoteToLine writes them. The CR LF in the text travels as \b.
    // TARGETTIMER keeps its date even while the alarm is off. IMAGETIMER is flag, comma, path, bar
    // and interval, here with an empty path and interval 1.
    static QString einkaufLine()
    {
        return q("NAME=Einkauf\tCOLOR=00F0CAA6\tMEMOCOLOR=FF000005\tVIEW=0\tTEXT=Milch\bBrot\tTABLE=8349,1,1,\t"
                 "IMAGE=\tCHECK=FALSE\tTARGETTIMER=FALSE,24.12.2018 18:30:00\tIMAGETIMER=FALSE,|1\t"
                 "X=120\tY=80\tWIDTH=521\tHEIGHT=339");
    }

};

// Starting from a default FakeNote and changing only what differs must yield the Einkauf line
// exactly; COLOR and MEMOCOLOR come from the untouched default colours. The grid gets one empty
// cell, which the TABLE text ends with.
TEST_F(NoteLineTest, WritesTheEinkaufLineByteForByte)
{
    FakeNote note;
    note.caption = q("Einkauf");
    note.text = q("Milch\r\nBrot");
    note.grid.SetCell(0, 0, QString());
    note.targetTimer = false;
    note.dateTime = encodeDateTime(QDate(2018, 12, 24), QTime(18, 30));
    note.interval = 1;
    note.left = 120;
    note.top = 80;
    note.width = 521;
    note.height = 339;
    EXPECT_EQ(NoteToLine(note), einkaufLine());
}

// Each field must reach its setter. The empty IMAGE= still shows a picture with an empty path, the
// alarm is switched exactly once (to false), and writing the note again must reproduce the input
// byte for byte.
TEST_F(NoteLineTest, EinkaufLineReadsBackIntoTheSameNote)
{
    FakeNote note;
    ApplyNoteLine(note, einkaufLine());
    EXPECT_EQ(note.caption, q("Einkauf"));
    EXPECT_EQ(note.title, clSkyBlue);
    EXPECT_EQ(note.memo, clWindow);
    EXPECT_EQ(note.view, 0);
    EXPECT_EQ(note.text, q("Milch\r\nBrot"));
    EXPECT_EQ(TableToText(note.grid), q("8349,1,1,"));
    EXPECT_EQ(note.sizings, 1);
    EXPECT_EQ(note.shownPictures, QStringList{QString()});
    EXPECT_FALSE(note.check);
    EXPECT_EQ(note.targetTimerCalls, QList<bool>{false});
    EXPECT_EQ(DateTimeToStr(note.dateTime), q("24.12.2018 18:30:00"));
    EXPECT_FALSE(note.imageTimer);
    EXPECT_EQ(note.imagePath, q(""));
    EXPECT_EQ(note.interval, 1);
    EXPECT_EQ(QRect(note.left, note.top, note.width, note.height), QRect(120, 80, 521, 339));
    EXPECT_EQ(NoteToLine(note), einkaufLine());
}

// Uses values the format must carry unchanged: a caption with comma, equals sign and umlauts,
// blank and trailing line breaks, a cell starting with $ and holding a semicolon, a negative left
// edge and a path with a comma. Date-times are compared with EXPECT_DOUBLE_EQ because TDateTime is
// compared as a floating value.
TEST_F(NoteLineTest, RoundTripOfAFullNote)
{
    FakeNote note;
    note.caption = q("Grüße, Büro = 1");
    note.title = clRed;
    note.memo = clYellow;
    note.view = 2;
    note.text = q("a\r\n\r\nb\r\n");
    note.grid.SetColCount(2);
    note.grid.SetRowCount(2);
    note.grid.SetCell(0, 0, q("$0000FF;rot"));
    note.grid.SetCell(1, 1, q("x"));
    note.check = true;
    note.targetTimer = true;
    note.dateTime = encodeDateTime(QDate(2027, 1, 2), QTime(7, 8, 9));
    note.imageTimer = true;
    note.imagePath = q("/home/anna/Bilder, alt");
    note.interval = 600;
    note.left = -20;
    note.top = 1100;
    note.width = 104;
    note.height = 75;
    FakeNote back;
    ApplyNoteLine(back, NoteToLine(note));
    EXPECT_EQ(back.caption, note.caption);
    EXPECT_EQ(back.title, note.title);
    EXPECT_EQ(back.memo, note.memo);
    EXPECT_EQ(back.view, 2);
    EXPECT_EQ(back.text, note.text);
    EXPECT_EQ(TableToText(back.grid), TableToText(note.grid));
    EXPECT_TRUE(back.check);
    EXPECT_TRUE(back.targetTimer);
    EXPECT_DOUBLE_EQ(back.dateTime, note.dateTime);
    EXPECT_TRUE(back.imageTimer);
    EXPECT_EQ(back.imagePath, note.imagePath);
    EXPECT_EQ(back.interval, 600);
    EXPECT_EQ(QRect(back.left, back.top, back.width, back.height), QRect(-20, 1100, 104, 75));
    EXPECT_EQ(NoteToLine(back), NoteToLine(note));
}

// Each of these lines matches no known key: an empty line, a lower-case key, an unknown key beside
// a field without '=' and empty fields, and keys in mixed case. So keys are matched with exact
// case, and the note must write exactly as a fresh one and never switch its alarm.
TEST_F(NoteLineTest, LinesThatReadAsANewNote)
{
    for (const char *line : {"", "name=Test", "FOO=1\tohne Gleichheitszeichen\t\t", "Name=x\tcolor=00000000"}) {
        SCOPED_TRACE(line);
        FakeNote note;
        FakeNote fresh;
        ApplyNoteLine(note, q(line));
        EXPECT_EQ(NoteToLine(note), NoteToLine(fresh));
        EXPECT_TRUE(note.targetTimerCalls.isEmpty());
    }
}

TEST_F(NoteLineTest, FieldRules)
{
    {
        FakeNote note;
        // A line naming only one field changes that field and leaves the rest at their defaults,
        // here the text staying "Text".
        ApplyNoteLine(note, q("NAME=Test"));
        EXPECT_EQ(note.caption, q("Test"));
        EXPECT_EQ(note.text, q("Text"));
    }
    {
        SCOPED_TRACE("view outside the pages is written as -1");
        FakeNote note;
        ApplyNoteLine(note, q("VIEW=5"));
        EXPECT_TRUE(NoteToLine(note).contains(q("\tVIEW=-1\t")));
    }
    {
        SCOPED_TRACE("alarm on without a date keeps date-time 0");
        FakeNote note;
        // Without a comma there is no date part, so the flag is set once and the date-time keeps
        // its 0.
        ApplyNoteLine(note, q("TARGETTIMER=TRUE"));
        EXPECT_EQ(note.targetTimerCalls, QList<bool>{true});
        EXPECT_EQ(note.dateTime, 0.0);
    }
    {
        SCOPED_TRACE("the timer flags look at four characters, CHECK at the whole value");
        FakeNote note;
        // "TRUEX" switches both timers on because only their first four characters are compared,
        // while CHECK needs the whole value to be "TRUE". The second line shows the comparison is
        // case-sensitive: lower-case "true" reads as off and switches the alarm back off.
        ApplyNoteLine(note, q("TARGETTIMER=TRUEX,1.1.2020\tIMAGETIMER=TRUEX,/p|3\tCHECK=TRUEX"));
        EXPECT_TRUE(note.targetTimer);
        EXPECT_TRUE(note.imageTimer);
        EXPECT_FALSE(note.check);
        ApplyNoteLine(note, q("CHECK=true\tTARGETTIMER=true"));
        EXPECT_FALSE(note.check);
        EXPECT_FALSE(note.targetTimer);
    }
    {
        SCOPED_TRACE("a trailing line break survives");
        FakeNote note;
        note.text = q("zwei\r\n");
        // The trailing CR LF becomes a \b just before the tab that ends the field and must come
        // back as CR LF.
        EXPECT_TRUE(NoteToLine(note).contains(q("\tTEXT=zwei\b\t")));
        FakeNote back;
        ApplyNoteLine(back, NoteToLine(note));
        EXPECT_EQ(back.text, q("zwei\r\n"));
    }
    {
        SCOPED_TRACE("system colour and key given twice");
        FakeNote note;
        // With a key given twice the later value wins, so the caption ends as "b".
        ApplyNoteLine(note, q("COLOR=FF000005\tNAME=a\tNAME=b"));
        EXPECT_EQ(note.title, clWindow);
        EXPECT_EQ(note.caption, q("b"));
    }
    {
        SCOPED_TRACE("midnight has no time part and reads back as midnight");
        FakeNote note;
        note.dateTime = encodeDateTime(QDate(2018, 12, 24), QTime(0, 0));
        // At midnight only the date is written, with no time part, and reading that date gives the
        // same date-time again.
        EXPECT_TRUE(NoteToLine(note).contains(q("TARGETTIMER=TRUE,24.12.2018\t")));
        FakeNote back;
        ApplyNoteLine(back, NoteToLine(note));
        EXPECT_DOUBLE_EQ(back.dateTime, note.dateTime);
    }
    {
        SCOPED_TRACE("image timer without comma keeps the path");
        FakeNote note;
        note.imagePath = q("/alt");
        // Without a comma the part before the bar is taken as the flag only, so the path keeps its
        // old value and only the interval after the bar is read.
        ApplyNoteLine(note, q("IMAGETIMER=TRUE|7"));
        EXPECT_EQ(note.imagePath, q("/alt"));
        EXPECT_EQ(note.interval, 7);
    }
}

// Each line must throw. The caption afterwards shows how far reading got: a NAME before the
// failing field is applied, one after it is not, and "Name" means no NAME was reached. The colour
// messages show the value with a $ in front. The trailing blank after 12 shows values are not
// trimmed.
TEST_F(NoteLineTest, ErrorsStopAtTheFailingField)
{
    const struct
    {
        const char *name;
        const char *line;
        const char *message;
        const char *captionAfter;
    } cases[] = {
        {"image_timer_without_bar", "NAME=a\tIMAGETIMER=FALSE\tNAME=b", "'' ist kein gültiger Integerwert", "a"},
        {"colour_too_long", "NAME=a\tCOLOR=123456789\tNAME=b", "'$123456789' ist kein gültiger Integerwert", "a"},
        {"memo_colour_letters", "MEMOCOLOR=xyz", "'$xyz' ist kein gültiger Integerwert", "Name"},
        {"view_not_integer", "VIEW=eins", "'eins' ist kein gültiger Integerwert", "Name"},
        {"x_with_trailing_blank", "NAME=c\tX=12 ", "'12 ' ist kein gültiger Integerwert", "c"},
        {"height_empty", "HEIGHT=", "'' ist kein gültiger Integerwert", "Name"},
        {"bad_date", "TARGETTIMER=TRUE,31.02.2018", "'31.02.2018' ist keine gültige Datums- und Uhrzeitangabe", "Name"},
        {"table_without_counts", "TABLE=8349", "Listenindex außerhalb des gültigen Bereichs (1)", "Name"},
        {"picture_error", "NAME=p\tIMAGE=/x.jpe\tNAME=q", "Unbekannte Bilddateierweiterung (.jpe)", "p"},
    };
    // ADD_FAILURE marks a line that threw nothing; catching the common Exception base also covers
    // the picture error thrown by FakeNote.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FakeNote note;
        try {
            ApplyNoteLine(note, q(c.line));
            ADD_FAILURE() << "no error";
        } catch (const Exception &e) {
            EXPECT_EQ(e.message(), q(c.message));
        }
        EXPECT_EQ(note.caption, q(c.captionAfter));
    }
}

TEST_F(NoteLineTest, CharactersTheFormatCannotCarry)
{
    FakeNote note;
    note.caption = q("a\tb");
    // A lone CR, a lone LF, a tab, a backspace and a NUL, each of which the line format either
    // uses itself or must not contain.
    note.text = q("eins\rzwei\ndrei\tvier\bfünf") + QChar(0) + q("sechs");
    note.grid.SetColCount(2);
    note.grid.SetCell(0, 0, q("1,5"));
    note.grid.SetCell(1, 0, q("x"));
    note.imagePath = q("/home/a|b/Bilder");
    note.interval = 4;
    // The line must have 13 tabs, that is 14 fields, and no line break or NUL. Read back, a tab in
    // the caption becomes a blank; lone CR and lone LF each become CR LF; tab, backspace and NUL
    // in the text become blanks. A comma in a cell and a bar in the image path survive unchanged.
    const QString line = NoteToLine(note);
    // Exactly 14 fields, no line break and no NUL anywhere.
    EXPECT_EQ(line.count(QLatin1Char('\t')), 13);
    EXPECT_FALSE(line.contains(QLatin1Char('\r')));
    EXPECT_FALSE(line.contains(QLatin1Char('\n')));
    EXPECT_FALSE(line.contains(QChar(0)));
    FakeNote back;
    ApplyNoteLine(back, line);
    EXPECT_EQ(back.caption, q("a b"));
    EXPECT_EQ(back.text, q("eins\r\nzwei\r\ndrei vier fünf sechs"));
    EXPECT_EQ(back.grid.Cell(0, 0), q("1,5"));
    EXPECT_EQ(back.grid.Cell(1, 0), q("x"));
    EXPECT_EQ(back.imagePath, q("/home/a|b/Bilder"));
    EXPECT_EQ(back.interval, 4);
}

} // namespace
