/*
 * Shared support for the fuzz targets. startApplication gives the process one offscreen
 * QApplication, which widget-based code such as the table needs. Because it is a function-local
 * static, a second call does not construct it again. require turns a broken property into an abort
 * that prints both sides, so libFuzzer keeps the crashing input. PlainNote implements
 * NoteAttributes with plain fields, so that note-line reading and writing can run without a window
 * and be compared field by field.
 */
#pragma once

#include "platform/widgets/StringGrid.h"
#include "store/NoteLine.h"

#include <QApplication>
#include <QByteArray>

#include <cstdio>
#include <cstdlib>

namespace fuzz {

// The table is a widget, so the targets need an application; offscreen, so
// no display is needed.
inline void startApplication()
{
    // These are static because QApplication requires argc and argv to stay valid for its whole
    // lifetime.
    static int argc = 1;
    static char name[] = "velnor-fuzz";
    static char *argv[] = {name, nullptr};
    // Only fills in the platform when none is set, so a value set in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
}

// A property that does not hold is a finding: abort, so libFuzzer keeps the input.
inline void require(bool holds, const char *what, const QString &a = QString(), const QString &b = QString())
{
    if (holds)
        return;
    // Both sides are printed so that the pair which differs can be seen from the log alone.
    std::fprintf(stderr, "property broken: %s\n  first:  %s\n  second: %s\n", what, qPrintable(a), qPrintable(b));
    std::abort();
}

// A note without a window: what a line of the notes file sets.
class PlainNote : public NoteAttributes
{
public:
    QString caption, text, imagePath;
    TColor title = 0, memo = 0;
    // The width and height defaults apply to a note whose line sets no size.
    int view = 0, interval = 0, left = 0, top = 0, width = 505, height = 323;
    bool check = false, targetTimer = false, imageTimer = false;
    TDateTime dateTime = 0;
    TStringGrid grid;

    QString Caption() const override { return caption; }
    void SetCaption(const QString &v) override { caption = v; }
    TColor TitleColor() const override { return title; }
    void SetTitleColor(TColor v) override { title = v; }
    TColor MemoColor() const override { return memo; }
    void SetMemoColor(TColor v) override { memo = v; }
    int View() const override { return view; }
    // Any view outside 0 to 2 is stored as -1, so View() returns -1 for it.
    void SetView(int v) override { view = v >= 0 && v <= 2 ? v : -1; }
    QString MemoText() const override { return text; }
    void SetMemoText(const QString &v) override { text = v; }
    TStringGrid &Table() override { return grid; }
    const TStringGrid &Table() const override { return grid; }
    // SizeTable and ShowPicture are empty because there is no window to size or picture to draw;
    // only the stored path matters.
    void SizeTable() override {}
    void ShowPicture(const QString &) override {}
    bool GetCheck() const override { return check; }
    void SetCheck(bool v) override { check = v; }
    bool GetTargetTimer() const override { return targetTimer; }
    void SetTargetTimer(bool v) override { targetTimer = v; }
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

} // namespace fuzz
