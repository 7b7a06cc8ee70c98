#include "platform/Application.h"
#include "platform/DateTime.h"

#include <QLabel>

int main(int argc, char **argv)
{
    TApplication app(argc, argv);
    initFormatSettingsFromSystem();
    // The editor window takes this place once it exists.
    QLabel placeholder(QStringLiteral("Velnor 1.0"));
    placeholder.show();
    QObject::connect(&placeholder, &QObject::destroyed, &app, &QApplication::quit);
    app.setQuitOnLastWindowClosed(true);
    return app.exec();
}
