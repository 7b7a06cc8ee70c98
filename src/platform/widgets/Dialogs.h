#pragma once

#include <QColor>
#include <QString>

#include <optional>

class QWidget;

// The standard dialogs the editor opens, behind one seam so tests can
// answer them without a screen.
class DialogProvider
{
public:
    virtual ~DialogProvider() = default;
    // The colour dialog with the custom colours shown; empty when cancelled.
    virtual std::optional<QColor> chooseColor(QWidget *owner, const QColor &initial) = 0;
    // A picture file; empty when cancelled.
    virtual std::optional<QString> choosePictureFile(QWidget *owner, const QString &initialFile) = 0;
};

DialogProvider &dialogs();
// Installs a provider (nullptr restores the real dialogs); returns the previous one.
DialogProvider *setDialogProvider(DialogProvider *provider);
