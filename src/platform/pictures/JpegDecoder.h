#pragma once

#include "platform/pictures/PictureLoader.h"

#include <QByteArray>

// Decodes JPEG data with libjpeg, upright by the camera's orientation tag.
// With a valid fitInto the DCT decodes at the smallest scale (1/8 to 8/8)
// whose picture still covers its proportional fit into that box. Raises
// EInvalidGraphic with libjpeg's message.
TDecodedPicture decodeJpeg(const QByteArray &data, const QSize &fitInto);

// The orientation (1 to 8) an Exif block asks for; 1 when it names none.
// The block is the APP1 payload after "Exif\0\0".
int exifOrientation(const unsigned char *tiff, qsizetype length);

// Turns a picture as stored into the picture as shown, by Exif orientation.
QImage orientPicture(const QImage &stored, int orientation);
