/*
 * Tests TSlideShow, which steps a TImage through the pictures of a source path whenever its
 * repeating timer elapses. The fixture gives the show a ManualTimer driven by advance, so the
 * tests decide exactly when time passes. A ScriptedAnswerer records message boxes instead of
 * showing them. The view's Tag holds the index shown, or -1 when nothing is. The tests cover order
 * and wrapping, rereading the folder at each step, when the countdown restarts, and reporting a
 * failing file only once.
 */
#include <gtest/gtest.h>

#include "notes/SlideShow.h"
#include "platform/pictures/Image.h"
#include "platform/pictures/PictureFixtures.h"
#include "platform/widgets/MessageBox.h"
#include "support/ScriptedAnswerer.h"
#include "support/TempDir.h"

#include <QDir>
#include <QLocale>

#include <climits>

namespace {

// A repeating timer advanced by hand.
class ManualTimer final : public TRepeatingTimer
{
public:
    // Starting, or starting again, always resets the countdown to a full interval.
    void start(int msec) override
    {
        running = true;
        interval = msec;
        left = msec;
    }
    void stop() override { running = false; }

    void advance(int msec)
    {
        // Fires once for each whole interval that fits. Interval 5000 with 5000 left and
        // advance(12000) fires twice and leaves 3000. running is checked in each round because
        // elapsed may stop the timer.
        while (running && msec >= left) {
            msec -= left;
            left = interval;
            elapsed();
        }
        if (running)
            left -= msec;
    }

    bool running = false;
    int interval = 0;
    int left = 0;
};

const QRgb kRed = qRgb(255, 0, 0);
const QRgb kGreen = qRgb(0, 255, 0);
const QRgb kBlue = qRgb(0, 0, 255);

class SlideShowTest : public ::testing::Test
{
protected:
    // timer is declared before show, so the pointer is set before show takes ownership of the
    // timer.
    SlideShowTest()
        : timer(new ManualTimer)
        , show(view, std::unique_ptr<TRepeatingTimer>(timer))
    {
        // Folder order follows the user's locale: pin one.
        savedLocale = QLocale();
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }
    ~SlideShowTest() override { QLocale::setDefault(savedLocale); }

    QString writeJpeg(const QString &name, const QColor &colour)
    {
        return dir.write(name, test::encodePicture(test::solidPicture(colour), "JPEG"));
    }
    QString writeBroken(const QString &name)
    {
        // PNG bytes under a .jpg name make the JPEG loader fail.
        return dir.write(name, test::encodePicture(test::solidPicture(Qt::black), "PNG"));
    }
    // Switched on at 5 seconds, as the editor would.
    void start(const QString &source)
    {
        // Source and interval are set before the timer is switched on, because the interval is
        // read only at switching.
        show.SetImageFilePath(source);
        show.SetImageInterval(5);
        show.SetImageTimer(true);
    }
    bool shows(QRgb colour) const
    {
        // The null check comes first, so an emptied view counts as showing nothing.
        return !view.Picture().isNull() && test::closeColor(view.Picture().pixel(4, 4), colour);
    }

    QLocale savedLocale;
    test::TempDir dir;
    TImage view;
    ManualTimer *timer; // owned by the show
    TSlideShow show;
    test::ScriptedAnswerer answers;
};

TEST_F(SlideShowTest, StepsThroughTheFolderInOrderAndWraps)
{
    writeJpeg("b.jpg", Qt::green);
    writeJpeg("A.jpg", Qt::red);
    writeJpeg("c.JPEG", Qt::blue);
    start(dir.path());
    // The window starts at slide 0, already shown on activation: the first step shows slide 1.
    const struct
    {
        int tag;
        QRgb colour;
    } steps[] = {{1, kGreen}, {2, kBlue}, {0, kRed}, {1, kGreen}};
    for (const auto &s : steps) {
        timer->advance(5000);
        EXPECT_EQ(view.Tag(), s.tag);
        EXPECT_TRUE(shows(s.colour));
    }
    EXPECT_TRUE(answers.asked().isEmpty());
}

TEST_F(SlideShowTest, FilesAddedOrRemovedCountAtTheNextStep)
{
    writeJpeg("a.jpg", Qt::red);
    writeJpeg("c.jpg", Qt::blue);
    start(dir.path());
    writeJpeg("b.jpg", Qt::green);
    timer->advance(5000);
    // The new b.jpg sorts between a and c, so the folder is reread at this step.
    EXPECT_EQ(view.Tag(), 1);
    EXPECT_TRUE(shows(kGreen));
    QFile::remove(dir.file("c.jpg"));
    timer->advance(5000);
    EXPECT_EQ(view.Tag(), 0) << "index 2 is gone: wraps";
    EXPECT_TRUE(shows(kRed));
}

TEST_F(SlideShowTest, SingleFileIsReadAgainAtEveryStep)
{
    const QString file = writeJpeg("one.jpg", Qt::red);
    start(file);
    timer->advance(5000);
    EXPECT_EQ(view.Tag(), 0);
    EXPECT_TRUE(shows(kRed));
    writeJpeg("one.jpg", Qt::blue);
    timer->advance(5000);
    EXPECT_EQ(view.Tag(), 0);
    // A single file is read again on every step, so its new contents are shown.
    EXPECT_TRUE(shows(kBlue));
}

TEST_F(SlideShowTest, MissingSourceLeavesTheViewEmptyUntilItAppears)
{
    view.SetPicture(test::solidPicture(Qt::red));
    start(dir.file("later"));
    timer->advance(5000);
    // A missing source empties the view, sets Tag -1 and shows no box.
    EXPECT_EQ(view.Tag(), -1);
    EXPECT_TRUE(view.Picture().isNull());
    writeJpeg("later/a.jpg", Qt::green);
    writeJpeg("later/b.jpg", Qt::blue);
    timer->advance(5000);
    EXPECT_EQ(view.Tag(), 0) << "after -1 the next step asks for the first";
    EXPECT_TRUE(shows(kGreen));
    EXPECT_TRUE(answers.asked().isEmpty());
}

TEST_F(SlideShowTest, StepsEveryIntervalReadWhenSwitched)
{
    writeJpeg("a.jpg", Qt::red);
    writeJpeg("b.jpg", Qt::green);
    start(dir.path());
    EXPECT_TRUE(show.GetImageTimer());
    EXPECT_EQ(timer->interval, 5000);
    timer->advance(4999);
    EXPECT_EQ(view.Tag(), 0);
    timer->advance(1);
    EXPECT_EQ(view.Tag(), 1);

    // The new interval is not applied to the running countdown. The step after 2000 ms does not
    // come, and the one after the full 5000 does.
    show.SetImageInterval(2); // read at the next switch only
    timer->advance(2000);
    EXPECT_EQ(view.Tag(), 1);
    timer->advance(3000);
    EXPECT_EQ(view.Tag(), 0);
}

TEST_F(SlideShowTest, SameIntervalAndStateLeaveTheCountdownRunning)
{
    writeJpeg("a.jpg", Qt::red);
    writeJpeg("b.jpg", Qt::green);
    start(dir.path());
    timer->advance(3000);
    // Switching on while on, with an unchanged interval, keeps the 3000 ms already counted.
    show.SetImageTimer(true);
    timer->advance(2000);
    EXPECT_EQ(view.Tag(), 1) << "the countdown went on";
}

TEST_F(SlideShowTest, ChangedIntervalOrSwitchingOnRestartsTheCountdown)
{
    writeJpeg("a.jpg", Qt::red);
    writeJpeg("b.jpg", Qt::green);
    start(dir.path());
    timer->advance(3000);
    // A changed interval followed by switching on starts a fresh 4000 ms countdown.
    show.SetImageInterval(4);
    show.SetImageTimer(true);
    timer->advance(3999);
    EXPECT_EQ(view.Tag(), 0);
    timer->advance(1);
    EXPECT_EQ(view.Tag(), 1);

    show.SetImageTimer(false);
    EXPECT_FALSE(show.GetImageTimer());
    timer->advance(60000);
    EXPECT_EQ(view.Tag(), 1) << "off";
    show.SetImageTimer(true);
    timer->advance(3999);
    EXPECT_EQ(view.Tag(), 1);
    timer->advance(1);
    EXPECT_EQ(view.Tag(), 0);
}

TEST_F(SlideShowTest, IntervalsThatNeverElapse)
{
    writeJpeg("a.jpg", Qt::red);
    writeJpeg("b.jpg", Qt::green);
    for (int seconds : {0, -5}) {
        SCOPED_TRACE(seconds);
        show.SetImageTimer(false);
        show.SetImageFilePath(dir.path());
        show.SetImageInterval(seconds);
        show.SetImageTimer(true);
        EXPECT_TRUE(show.GetImageTimer()) << "switched on all the same";
        // An interval of 0 or below leaves the show reporting on while no timer runs.
        EXPECT_FALSE(timer->running);
    }
    // A notes file may hold any number: beyond int milliseconds the timer waits as long as it can.
    show.SetImageInterval(INT_MAX);
    show.SetImageTimer(true);
    EXPECT_TRUE(timer->running);
    // INT_MAX seconds does not fit in int milliseconds, so the timer is given INT_MAX.
    EXPECT_EQ(timer->interval, INT_MAX);
}

TEST_F(SlideShowTest, FailingPictureIsReportedOnceAndSkipped)
{
    writeJpeg("a.jpg", Qt::red);
    writeBroken("b.jpg");
    writeJpeg("c.jpg", Qt::blue);
    view.SetPicture(test::solidPicture(Qt::red));
    start(dir.path());

    timer->advance(5000);
    ASSERT_EQ(answers.asked().size(), 1);
    const MessageRequest &box = answers.asked().first();
    // The box text is the loader's message, with the application title as caption and an error
    // icon.
    EXPECT_EQ(box.text, QStringLiteral("Not a JPEG file: starts with 0x89 0x50."));
    EXPECT_EQ(box.caption, applicationTitle());
    EXPECT_EQ(box.icon, MsgIcon::Error);
    // The failing index still becomes the current one, so the next step moves on to 2 while the
    // view keeps red.
    EXPECT_EQ(view.Tag(), 1) << "skipped";
    EXPECT_TRUE(shows(kRed)) << "the view keeps its picture";

    const int expected[] = {2, 0, 1, 2, 0, 1};
    for (int tag : expected) {
        timer->advance(5000);
        EXPECT_EQ(view.Tag(), tag);
    }
    // Going round twice more, b fails again but is not reported again.
    EXPECT_EQ(answers.asked().size(), 1) << "the same file again: no second box";
}

TEST_F(SlideShowTest, FileIsReportedAgainOnceItHasLoaded)
{
    writeJpeg("a.jpg", Qt::red);
    writeBroken("b.jpg");
    start(dir.path());
    timer->advance(5000); // b fails
    writeJpeg("b.jpg", Qt::green);
    // Each 10000 ms is two steps: a, then b.
    timer->advance(10000); // a, then b loads
    EXPECT_TRUE(shows(kGreen));
    writeBroken("b.jpg");
    timer->advance(10000); // a, then b fails anew
    // After b once loaded, its next failure is reported again.
    EXPECT_EQ(answers.asked().size(), 2);
}

TEST_F(SlideShowTest, NewSourceOrNewStartReportsAgain)
{
    const QString broken = writeBroken("broken.jpg");
    writeJpeg("other.jpg", Qt::red);
    start(broken);
    timer->advance(5000 * 4);
    EXPECT_EQ(answers.asked().size(), 1) << "a single broken file";
    // One file always gives index 0, and four failures still give one box.
    EXPECT_EQ(view.Tag(), 0);

    show.SetImageFilePath(dir.file("other.jpg"));
    // Switching the source away and back counts as a new source and clears the memory of reported
    // files.
    show.SetImageFilePath(broken);
    timer->advance(5000);
    EXPECT_EQ(answers.asked().size(), 2) << "source changed";

    show.SetImageFilePath(broken); // the same text: no change
    timer->advance(5000);
    EXPECT_EQ(answers.asked().size(), 2);

    show.SetImageTimer(false);
    // Switching off and on again also forgets what was reported.
    show.SetImageTimer(true);
    timer->advance(5000);
    EXPECT_EQ(answers.asked().size(), 3) << "switched on anew";
}

TEST_F(SlideShowTest, UnknownExtensionInTheFolderIsReportedAndSkipped)
{
    writeJpeg("a.jpg", Qt::red);
    writeJpeg("x.jpe", Qt::blue);
    start(dir.path());
    timer->advance(5000);
    // The box text adds a closing period to the loader's message.
    EXPECT_EQ(answers.texts(), QStringList{"Unbekannte Bilddateierweiterung (.jpe)."});
    timer->advance(5000);
    EXPECT_EQ(view.Tag(), 0);
    EXPECT_TRUE(shows(kRed));
}

// An error box is modal and the timer elapses under it.
class StepWhileAsked final : public MessageAnswerer
{
public:
    explicit StepWhileAsked(TSlideShow &show)
        : FShow(show)
        , FPrevious(setMessageAnswerer(this))
    {
    }
    ~StepWhileAsked() override { setMessageAnswerer(FPrevious); }
    MsgResult answer(QWidget *, const MessageRequest &request) override
    {
        texts.append(request.text);
        FShow.showNextSlide();
        return MsgResult::Ok;
    }
    QStringList texts;

private:
    TSlideShow &FShow;
    MessageAnswerer *FPrevious;
};

TEST_F(SlideShowTest, NoStepWhileAnErrorBoxIsOpen)
{
    writeJpeg("a.jpg", Qt::red);
    writeBroken("b.jpg");
    writeBroken("c.jpg");
    start(dir.path());
    StepWhileAsked answerer(show);
    timer->advance(5000);
    EXPECT_EQ(answerer.texts.size(), 1) << "c would have stacked a second box";
    // The step that fails on b opens a box, and the tick made inside it must not move on to c.
    EXPECT_EQ(view.Tag(), 1);
    timer->advance(5000);
    EXPECT_EQ(answerer.texts.size(), 2) << "c in its turn";
    // The next real tick reaches c and reports it with its own box.
    EXPECT_EQ(view.Tag(), 2);
}

TEST(QtRepeatingTimer, RunsARepeatingQTimer)
{
    // TQtRepeatingTimer wraps a QTimer. start makes it active and repeating with the given
    // interval, and stop deactivates it.
    TQtRepeatingTimer timer;
    timer.start(5000);
    EXPECT_TRUE(timer.timer().isActive());
    EXPECT_FALSE(timer.timer().isSingleShot());
    EXPECT_EQ(timer.timer().interval(), 5000);
    timer.stop();
    EXPECT_FALSE(timer.timer().isActive());
}

} // namespace
