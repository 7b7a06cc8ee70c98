/*
 * Opens the editor's colour and picture-file dialogs as Qt's own non-native dialogs and sends
 * every caller through dialogs(), which returns an installed provider when there is one and the
 * built-in RealDialogs otherwise. Each dialog is created on the heap, run modally with exec() and
 * then deleted. A QPointer guards the read of its result in case the dialog object was destroyed
 * while exec() ran. The picture dialog gets a preview label that reads the highlighted file with
 * readPictureFile and shows it scaled into the label.
 */
#include "platform/widgets/Dialogs.h"

#include "platform/pictures/PictureLoader.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>

namespace {

// Qt name-filter syntax: entries are separated by ";;", and each is a label with its patterns in
// parentheses.
const char kPictureFilter[] =
    "Alle Bilder (*.bmp *.jpg *.jpeg *.png *.gif *.tif *.tiff *.ico);;"
    "JPEG-Bilder (*.jpg *.jpeg);;PNG-Bilder (*.png);;Bitmaps (*.bmp);;GIF-Bilder (*.gif);;"
    "TIFF-Bilder (*.tif *.tiff);;Symbole (*.ico);;Alle Dateien (*)";

class RealDialogs final : public DialogProvider
{
public:
    std::optional<QColor> chooseColor(QWidget *owner, const QColor &initial) override
    {
        // The QPointer becomes null if the dialog is deleted while exec() runs, for example
        // together with its owner; the checks after exec() depend on that.
        QPointer<QColorDialog> dialog = new QColorDialog(initial, owner);
        dialog->setOption(QColorDialog::DontUseNativeDialog);
        dialog->setWindowTitle(QStringLiteral("Farbe"));
        const bool ok = dialog->exec() == QDialog::Accepted;
        std::optional<QColor> result;
        if (dialog && ok)
            result = dialog->selectedColor();
        // Deleting a null pointer does nothing, so this line also works when the dialog is already
        // gone.
        delete dialog;
        return result;
    }

    std::optional<QString> choosePictureFile(QWidget *owner, const QString &initialFile) override
    {
        QPointer<QFileDialog> dialog = new QFileDialog(owner, QStringLiteral("Öffnen"));
        dialog->setOption(QFileDialog::DontUseNativeDialog);
        dialog->setFileMode(QFileDialog::ExistingFile);
        dialog->setNameFilter(QString::fromUtf8(kPictureFilter));
        if (!initialFile.isEmpty())
            dialog->selectFile(initialFile);
        addPreview(*dialog);
        const bool ok = dialog->exec() == QDialog::Accepted;
        std::optional<QString> result;
        if (dialog && ok && !dialog->selectedFiles().isEmpty())
            result = QFileInfo(dialog->selectedFiles().front()).absoluteFilePath();
        delete dialog;
        return result;
    }

private:
    // A picture preview beside the file list, as picture-open dialogs have.
    static void addPreview(QFileDialog &dialog)
    {
        // This depends on the non-native dialog using a grid layout; with any other layout the
        // dialog opens without a preview.
        auto *layout = qobject_cast<QGridLayout *>(dialog.layout());
        if (!layout)
            return;
        auto *preview = new QLabel(&dialog);
        preview->setFixedSize(200, 200);
        preview->setAlignment(Qt::AlignCenter);
        preview->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
        // The preview goes into a new column right of the existing ones. It starts at row 1 and
        // spans rowCount() - 1 rows, down to the last row.
        layout->addWidget(preview, 1, layout->columnCount(), layout->rowCount() - 1, 1);
        QObject::connect(&dialog, &QFileDialog::currentChanged, preview, [preview](const QString &path) {
            QImage image;
            if (QFileInfo(path).isFile()) {
                try {
                    // The label's size is passed to readPictureFile; the result is scaled again
                    // below to 4 pixels less on each axis, leaving room for the sunken frame.
                    image = readPictureFile(path, preview->size()).image;
                } catch (...) {
                    image = QImage(); // not a picture: an empty preview
                }
            }
            if (image.isNull()) {
                preview->setPixmap(QPixmap());
                return;
            }
            preview->setPixmap(QPixmap::fromImage(
                image.scaled(preview->size() - QSize(4, 4), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
        });
    }
};

RealDialogs gReal;
DialogProvider *gProvider = nullptr;
} // namespace

DialogProvider &dialogs()
{
    // With no provider installed, the real dialogs answer.
    return gProvider ? *gProvider : gReal;
}

DialogProvider *setDialogProvider(DialogProvider *provider)
{
    // The previous provider is returned so a test can restore it; the pointer is only stored,
    // never deleted here.
    DialogProvider *previous = gProvider;
    gProvider = provider;
    return previous;
}
