#include "notes/SlideShow.h"

#include "notes/PictureFolder.h"
#include "platform/pictures/Image.h"
#include "platform/pictures/PictureLoader.h"
#include "platform/system/ErrorReport.h"

#include <algorithm>
#include <limits>

TQtRepeatingTimer::TQtRepeatingTimer()
{
    QObject::connect(&FTimer, &QTimer::timeout, &FTimer, [this] { runGuarded([this] { elapsed(); }); });
}

void TQtRepeatingTimer::start(int msec)
{
    FTimer.start(msec);
}

void TQtRepeatingTimer::stop()
{
    FTimer.stop();
}

TSlideShow::TSlideShow(TImage &image, std::unique_ptr<TRepeatingTimer> timer)
    : FImage(image)
    , FTimer(timer ? std::move(timer) : std::make_unique<TQtRepeatingTimer>())
{
    FTimer->setHandler([this] { showNextSlide(); });
}

void TSlideShow::SetImageFilePath(const QString &path)
{
    if (path == FImageFilePath)
        return;
    FImageFilePath = path;
    FReported.clear();
}

void TSlideShow::SetImageTimer(bool Value)
{
    // A notes file may hold any interval; QTimer counts in int milliseconds.
    const qint64 msec = qint64(FImageInterval) * 1000;
    const int interval = int(std::clamp<qint64>(msec, 0, std::numeric_limits<int>::max()));
    if (interval == FIntervalMsec && Value == FEnabled)
        return;
    if (Value && !FEnabled)
        FReported.clear();
    FIntervalMsec = interval;
    FEnabled = Value;
    if (FEnabled && FIntervalMsec > 0)
        FTimer->start(FIntervalMsec);
    else
        FTimer->stop();
}

void TSlideShow::showNextSlide()
{
    // The error box is modal and the timer keeps running under it: a step
    // now would stack a second box on the first.
    if (FReporting)
        return;
    const int tag = FImage.Tag();
    const int next = tag < std::numeric_limits<int>::max() ? tag + 1 : 0;
    const TPictureChoice choice = choosePicture(FImageFilePath, next);
    if (choice.index < 0) {
        FImage.Clear();
        FImage.SetTag(-1);
        return;
    }
    // The failing picture's index is kept too, so the next step goes on
    // with the picture after it.
    FImage.SetTag(choice.index);
    try {
        LoadPictureFile(FImage, choice.fileName);
        FReported.remove(choice.fileName);
    } catch (const std::exception &error) {
        if (FReported.contains(choice.fileName))
            return;
        FReported.insert(choice.fileName);
        FReporting = true;
        struct Done
        {
            bool &flag;
            ~Done() { flag = false; }
        } done{FReporting};
        reportException(error);
    }
}
