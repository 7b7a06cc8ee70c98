// One slide-show step on a folder of camera photos: list, sort, decode and
// scale into the note's 505 x 295 picture view, with and without decoding
// the JPEG reduced by the DCT.
#include <benchmark/benchmark.h>

#include "notes/PictureFolder.h"
#include "notes/SlideShow.h"
#include "platform/pictures/Image.h"
#include "platform/pictures/PictureFixtures.h"
#include "platform/pictures/PictureLoader.h"
#include "platform/system/Application.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QTemporaryDir>

#include <cstdio>
#include <unistd.h>

namespace {

constexpr int kFiles = 1000;
const QSize kPhoto(6000, 4000);
const QSize kView(505, 295);

QString gFolder;

// 1,000 names for one 6000 x 4000 JPEG (hard links: one file on disk).
bool makeFolder(const QString &folder)
{
    const QString first = folder + "/IMG_0000.jpg";
    QFile file(first);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(test::encodePicture(test::photoLikePicture(kPhoto), "JPEG", 90)) <= 0)
        return false;
    file.close();
    std::fprintf(stderr, "photo: %lld bytes\n", static_cast<long long>(QFileInfo(first).size()));
    for (int i = 1; i < kFiles; ++i) {
        const QString name = folder + QString::asprintf("/IMG_%04d.jpg", i);
        if (::link(QFile::encodeName(first).constData(), QFile::encodeName(name).constData()) != 0)
            return false;
    }
    return true;
}

void setUpView(TImage &view)
{
    view.resize(kView);
    view.SetCenter(true);
    view.SetProportional(true);
    view.SetStretch(true);
}

void render(TImage &view)
{
    QImage canvas(kView, QImage::Format_RGB32);
    QPainter painter(&canvas);
    view.paintTo(painter);
    benchmark::DoNotOptimize(canvas.constBits());
}

// The step as TSlideShow takes it, the decoder told the view's size or not.
void slideStep(benchmark::State &state, bool reduced)
{
    TImage view;
    setUpView(view);
    int tag = 0;
    for (auto _ : state) {
        const TPictureChoice choice = choosePicture(gFolder, tag + 1);
        const TDecodedPicture decoded = readPictureFile(choice.fileName, reduced ? view.decodeSize() : QSize());
        view.SetPicture(decoded.image);
        render(view);
        tag = choice.index;
    }
    state.counters["decoded_width"] = view.Picture().width();
}

void BM_SlideStep_FullDecode(benchmark::State &state)
{
    slideStep(state, false);
}

void BM_SlideStep_DctScaled(benchmark::State &state)
{
    slideStep(state, true);
}

// The real step of the slide show, for comparison with the one above.
void BM_SlideShowStep(benchmark::State &state)
{
    TImage view;
    setUpView(view);
    TSlideShow show(view);
    show.SetImageFilePath(gFolder);
    for (auto _ : state) {
        show.showNextSlide();
        render(view);
    }
}

void BM_ListAndSort(benchmark::State &state)
{
    for (auto _ : state) {
        QStringList list;
        ListFiles(gFolder, QString(), QLatin1String(kFolderPictureMask), list);
        sortPictureList(list);
        benchmark::DoNotOptimize(list.size());
    }
}

BENCHMARK(BM_SlideStep_FullDecode)->Unit(benchmark::kMillisecond)->MinTime(5);
BENCHMARK(BM_SlideStep_DctScaled)->Unit(benchmark::kMillisecond)->MinTime(5);
BENCHMARK(BM_SlideShowStep)->Unit(benchmark::kMillisecond)->MinTime(5);
BENCHMARK(BM_ListAndSort)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid() || !makeFolder(dir.path())) {
        std::fprintf(stderr, "cannot make the picture folder in %s\n", qPrintable(dir.path()));
        return 1;
    }
    gFolder = dir.path();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
