// Reading one long note line: a text of 1 to 20 MB with a line break every
// 70 characters, through the notes file's decoder, line splitter and field
// reader (into plain fields), and once more into a real note window.
#include <benchmark/benchmark.h>

#include "notes/NoteForm.h"
#include "platform/system/Application.h"
#include "platform/text/StringList.h"
#include "platform/widgets/StringGrid.h"
#include "store/NoteLine.h"

#include <QByteArray>

namespace {

// Builds one notes-file line whose size first reaches megabytes MiB inside TEXT, using 69 'x' and
// a '\b' per 70 bytes. For 1 the 56-byte head plus 14979 chunks gives 1048586 bytes, and the
// 128-byte tail makes 1048714.
QByteArray longLine(qsizetype megabytes)
{
    QByteArray text;
    const qsizetype size = megabytes * 1024 * 1024;
    // The loop overshoots by under 70 bytes and the tail is 128, so the 256 spare bytes cover both
    // and no appending reallocates.
    text.reserve(size + 256);
    text += "NAME=Lang\tCOLOR=00F0CAA6\tMEMOCOLOR=0080FFFF\tVIEW=0\tTEXT=";
    while (text.size() < size) {
        text += QByteArray(69, 'x');
        text += '\b';
    }
    text += "\tTABLE=8349,1,1,\tIMAGE=\tCHECK=FALSE\tTARGETTIMER=FALSE,01.03.2030 09:15:00\t"
            "IMAGETIMER=FALSE,|1\tX=100\tY=120\tWIDTH=505\tHEIGHT=323\r\n";
    return text;
}

// The fields of a note without a window.
class PlainNote final : public NoteAttributes
{
public:
    // Only caption and memo text are kept; the other setters discard and the getters return fixed
    // values, so no widget work is timed. The grid is a real TStringGrid because Table() must
    // return a reference.
    QString Caption() const override { return FCaption; }
    void SetCaption(const QString &caption) override { FCaption = caption; }
    TColor TitleColor() const override { return 0; }
    void SetTitleColor(TColor) override { }
    TColor MemoColor() const override { return 0; }
    void SetMemoColor(TColor) override { }
    int View() const override { return 0; }
    void SetView(int) override { }
    QString MemoText() const override { return FText; }
    void SetMemoText(const QString &text) override { FText = text; }
    TStringGrid &Table() override { return FGrid; }
    const TStringGrid &Table() const override { return FGrid; }
    void SizeTable() override { }
    void ShowPicture(const QString &) override { }
    bool GetCheck() const override { return false; }
    void SetCheck(bool) override { }
    bool GetTargetTimer() const override { return false; }
    void SetTargetTimer(bool) override { }
    TDateTime DateTime() const override { return 0; }
    void SetDateTime(TDateTime) override { }
    bool GetImageTimer() const override { return false; }
    void SetImageTimer(bool) override { }
    QString ImageFilePath() const override { return {}; }
    void SetImageFilePath(const QString &) override { }
    int ImageInterval() const override { return 1; }
    void SetImageInterval(int) override { }
    int Left() const override { return 0; }
    int Top() const override { return 0; }
    int Width() const override { return 0; }
    int Height() const override { return 0; }
    void SetLeft(int) override { }
    void SetTop(int) override { }
    void SetWidth(int) override { }
    void SetHeight(int) override { }

private:
    QString FCaption;
    QString FText;
    TStringGrid FGrid;
};

void BM_ReadLongLine(benchmark::State &state)
{
    const QByteArray bytes = longLine(state.range(0));
    // Decoding, splitting and field reading are all timed; building the bytes is not.
    for (auto _ : state) {
        TStringList lines;
        lines.SetText(decodeTextFile(bytes));
        PlainNote note;
        ApplyNoteLine(note, lines.at(0));
        // Keeps the parsed text alive so the work cannot be dropped.
        benchmark::DoNotOptimize(note.MemoText().size());
    }
    // Throughput counts the raw file bytes, 1048714 per iteration for argument 1.
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
// Arguments are MiB of line.
BENCHMARK(BM_ReadLongLine)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Arg(20)->Unit(benchmark::kMillisecond);

void BM_ReadLongLineIntoNoteWindow(benchmark::State &state)
{
    const QByteArray bytes = longLine(state.range(0));
    for (auto _ : state) {
        TStringList lines;
        lines.SetText(decodeTextFile(bytes));
        // The window is built anew each iteration, so its construction is timed too.
        TNoteForm note;
        ApplyNoteLine(note, lines.at(0));
        benchmark::DoNotOptimize(note.MemoText().size());
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_ReadLongLineIntoNoteWindow)->Arg(1)->Arg(8)->Arg(20)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // The offscreen platform lets TNoteForm be created without a display; a platform set from
    // outside is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The application must exist before any benchmark creates a note window.
    TApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
