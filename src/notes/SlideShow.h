#pragma once

#include <QSet>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>

class TImage;

// The repeating countdown under a slide show. The program runs it on a
// QTimer; tests put in one they advance by hand.
class TRepeatingTimer
{
public:
    virtual ~TRepeatingTimer() = default;
    // Starts counting the interval down from its full length, again and
    // again, calling the handler each time it elapses.
    virtual void start(int msec) = 0;
    virtual void stop() = 0;
    void setHandler(std::function<void()> handler) { FHandler = std::move(handler); }

protected:
    void elapsed() const
    {
        if (FHandler)
            FHandler();
    }

private:
    std::function<void()> FHandler;
};

class TQtRepeatingTimer final : public TRepeatingTimer
{
public:
    TQtRepeatingTimer();
    void start(int msec) override;
    void stop() override;

    const QTimer &timer() const { return FTimer; }

private:
    QTimer FTimer;
};

// A note's slide show: steps its picture view through the pictures of
// ImageFilePath, one per ImageInterval seconds. The slide index lives in the
// view's Tag.
//
// A picture that fails to load is reported and skipped, so the show goes
// on. Each failing file is reported once: not again until it has loaded or
// the source has changed or the show was switched on anew, so error boxes
// cannot pile up while the interval keeps elapsing.
class TSlideShow
{
public:
    explicit TSlideShow(TImage &image, std::unique_ptr<TRepeatingTimer> timer = nullptr);
    TSlideShow(const TSlideShow &) = delete;
    TSlideShow &operator=(const TSlideShow &) = delete;

    const QString &ImageFilePath() const { return FImageFilePath; }
    // Loads nothing; the next step reads the new source.
    void SetImageFilePath(const QString &path);
    int ImageInterval() const { return FImageInterval; }
    // Takes effect at the next SetImageTimer.
    void SetImageInterval(int seconds) { FImageInterval = seconds; }

    // Sets the timer to ImageInterval seconds and switches it. A changed
    // interval or switching on restarts the countdown; the same interval and
    // state leave it running. An interval of 0 or less never elapses.
    void SetImageTimer(bool Value);
    bool GetImageTimer() const { return FEnabled; }

    // One step: the next picture of the source, after the last the first.
    void showNextSlide();

private:
    TImage &FImage;
    std::unique_ptr<TRepeatingTimer> FTimer;
    QString FImageFilePath;
    int FImageInterval = 0;
    int FIntervalMsec = 0;
    bool FEnabled = false;
    QSet<QString> FReported;
    bool FReporting = false;
};
