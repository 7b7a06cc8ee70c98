// The least a Qt Widgets program does to show the benchmark's notes: one
// frameless top-level window per note at the same place and size, kept out
// of the taskbar as notes are, painted in one go (title bar, caption and
// text), no child widgets. bench_vs_xpad runs it as "qt-bare" to show what
// one top-level window costs the program and the X server, whatever the
// window holds.
//
// bench_bare_windows N
#include "BenchNotes.h"
#include "XWindows.h"

#include <QApplication>
#include <QPainter>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

class BareNote : public QWidget
{
public:
    explicit BareNote(int number)
        : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint)
        , FCaption(QStringLiteral("Notiz %1").arg(number))
        , FText(QStringLiteral("Notiz Nummer %1\nzweite Zeile\ndritte Zeile").arg(number))
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        const bench::NotePlace p = bench::placeOf(number);
        setGeometry(p.x, p.y, p.width, p.height);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(0, 0, width(), 28, QColor(0xA6, 0xCA, 0xF0));
        painter.fillRect(0, 28, width(), height() - 28, QColor(0xFF, 0xEE, 0x99));
        painter.drawText(QRect(4, 4, width() - 8, 20), Qt::AlignVCenter, FCaption);
        painter.drawText(QRect(4, 32, width() - 8, height() - 36), Qt::TextWordWrap, FText);
    }

private:
    QString FCaption, FText;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    auto *x11 = app.nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return 2;
    // Without these the window manager keeps a taskbar entry per window,
    // which costs the X server several times the rest.
    const xcb_atom_t state = bench::internAtom(connection, "_NET_WM_STATE");
    const xcb_atom_t skip[] = {bench::internAtom(connection, "_NET_WM_STATE_SKIP_TASKBAR"),
                               bench::internAtom(connection, "_NET_WM_STATE_SKIP_PAGER")};

    const int count = argc > 1 ? std::atoi(argv[1]) : 0;
    std::vector<std::unique_ptr<BareNote>> notes;
    for (int i = 0; i < count; ++i) {
        notes.push_back(std::make_unique<BareNote>(i));
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(notes.back()->winId()),
                            state, XCB_ATOM_ATOM, 32, 2, skip);
        notes.back()->show();
    }
    return app.exec();
}
