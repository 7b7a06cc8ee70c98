/*
 * Decodes JPEG bytes held in memory with libjpeg-turbo into a QImage, optionally at a reduced DCT
 * scale, and turns it upright by the Exif orientation. decodeJpeg drives the steps in a fixed
 * order: guardedStart reads the header and keeps APP1 markers, guardedScale probes output sizes,
 * and guardedDecode writes rows straight into the image. libjpeg failures longjmp back into
 * whichever guarded helper is running, which returns false. Decompressor then throws from
 * decodeJpeg's own frame, using the message or flag the callbacks stored in ErrorManager.
 */
#include "platform/pictures/JpegDecoder.h"

#include "platform/pictures/Image.h"
#include "platform/text/Exceptions.h"

#include <QTransform>

#include <algorithm>
#include <csetjmp>
#include <cstdio> // jpeglib.h needs FILE

#include <jerror.h>
#include <jpeglib.h>

#ifndef JCS_ALPHA_EXTENSIONS
#error "libjpeg-turbo is required: it writes Qt's pixel layout directly"
#endif

namespace {

// libjpeg reports errors by calling back; the documented way out of such a
// callback is longjmp, never a C++ exception through its C frames. Every
// function below that calls libjpeg sets the jump target itself, holds no
// object with a destructor, and returns false when libjpeg failed.
struct ErrorManager
{
    jpeg_error_mgr pub; // first, so libjpeg's pointer is also ours
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    // Set only by onProgress, so raise can tell a scan-limit abort from a libjpeg error, which
    // leaves its text in message instead.
    bool tooManyScans = false;
};

// Each scan of a progressive JPEG passes over the whole picture; a few
// hundred bytes of empty scans would keep the decoder busy for minutes.
// Encoders write about ten.
constexpr int kMaxScans = 100;

// Reached through cinfo->progress; err gives the progress callback the same jump target the error
// callbacks use.
struct ScanLimit
{
    jpeg_progress_mgr pub; // first, so libjpeg's pointer is also ours
    ErrorManager *err;
};

void onProgress(j_common_ptr cinfo)
{
    if (!cinfo->is_decompressor)
        return;
    auto *d = reinterpret_cast<j_decompress_ptr>(cinfo);
    // The 101st scan starts the abort; message stays unformatted, so raise relies on tooManyScans.
    if (d->input_scan_number > kMaxScans) {
        auto *limit = reinterpret_cast<ScanLimit *>(cinfo->progress);
        limit->err->tooManyScans = true;
        std::longjmp(limit->err->jump, 1);
    }
}

// The text is formatted before the jump because raise reads it only after libjpeg's frames are
// gone.
[[noreturn]] void failWithMessage(j_common_ptr cinfo)
{
    auto *err = reinterpret_cast<ErrorManager *>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

void onErrorExit(j_common_ptr cinfo)
{
    failWithMessage(cinfo);
}

void onEmitMessage(j_common_ptr cinfo, int level)
{
    // A cut-off file only warns and decodes on, grey below the cut: the
    // picture is incomplete, so that counts as a failure. Other warnings
    // (extraneous bytes, odd markers) are common in camera files that show
    // fine and stay silent.
    if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF)
        failWithMessage(cinfo);
}

// Left empty so that no libjpeg message is printed to stderr.
void onOutputMessage(j_common_ptr)
{
}

// jpeg_mem_src reads data in place, so data must stay alive until decoding ends. APP1 markers are
// saved in full (up to 0xFFFF bytes) so orientationOf can find the Exif block after the header is
// read.
bool guardedStart(jpeg_decompress_struct *cinfo, ErrorManager *err, jpeg_progress_mgr *progress, const QByteArray *data)
{
    // Nonzero only when a callback longjmps back here.
    if (setjmp(err->jump))
        return false;
    jpeg_create_decompress(cinfo);
    cinfo->progress = progress;
    jpeg_mem_src(cinfo, reinterpret_cast<const unsigned char *>(data->constData()),
                 static_cast<unsigned long>(data->size()));
    jpeg_save_markers(cinfo, JPEG_APP0 + 1, 0xFFFF);
    jpeg_read_header(cinfo, TRUE);
    return true;
}

// Computes output_width and output_height for a scale of eighths/8 without decoding, so decodeJpeg
// can try several scales cheaply.
bool guardedScale(jpeg_decompress_struct *cinfo, ErrorManager *err, unsigned eighths)
{
    if (setjmp(err->jump))
        return false;
    cinfo->scale_num = eighths;
    cinfo->scale_denom = 8;
    jpeg_calc_output_dimensions(cinfo);
    return true;
}

// Adobe's CMYK JPEGs store the inks inverted; others store them plain.
void cmykRowToRgb32(const unsigned char *cmyk, unsigned char *target, unsigned width, bool inverted)
{
    auto *pixels = reinterpret_cast<QRgb *>(target);
    for (unsigned x = 0; x < width; ++x, cmyk += 4) {
        unsigned c = cmyk[0], m = cmyk[1], y = cmyk[2], k = cmyk[3];
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        // Example: plain CMYK 0,0,0,0 becomes 255 in each ink after inversion, giving 255*255/255
        // = 255 per channel, which is white.
        pixels[x] = qRgb(int(c * k / 255), int(m * k / 255), int(y * k / 255));
    }
}

// Rows land directly in the image at its bytesPerLine stride. A CMYK row goes first through
// cmykRow and is converted into the image row.
bool guardedDecode(jpeg_decompress_struct *cinfo, ErrorManager *err, unsigned char *bits, qsizetype bytesPerLine,
                   unsigned char *cmykRow)
{
    if (setjmp(err->jump))
        return false;
    jpeg_start_decompress(cinfo);
    while (cinfo->output_scanline < cinfo->output_height) {
        unsigned char *row = bits + qsizetype(cinfo->output_scanline) * bytesPerLine;
        JSAMPROW target = cmykRow ? cmykRow : row;
        jpeg_read_scanlines(cinfo, &target, 1);
        if (cmykRow)
            cmykRowToRgb32(cmykRow, row, cinfo->output_width, cinfo->saw_Adobe_marker);
    }
    jpeg_finish_decompress(cinfo);
    return true;
}

// Owns all libjpeg state for one decode; the destructor frees it on return and on throw alike.
// cinfo points into err and scans, so copying is deleted.
struct Decompressor
{
    jpeg_decompress_struct cinfo{};
    ErrorManager err{};
    ScanLimit scans{};

    Decompressor()
    {
        scans.pub.progress_monitor = onProgress;
        scans.err = &err;
        // jpeg_std_error fills in every default first; the three overrides below must come after
        // it.
        cinfo.err = jpeg_std_error(&err.pub);
        err.pub.error_exit = onErrorExit;
        err.pub.emit_message = onEmitMessage;
        err.pub.output_message = onOutputMessage;
    }
    ~Decompressor() { jpeg_destroy_decompress(&cinfo); }
    Decompressor(const Decompressor &) = delete;
    Decompressor &operator=(const Decompressor &) = delete;

    [[noreturn]] void raise() const
    {
        if (err.tooManyScans)
            throw EInvalidGraphic(QStringLiteral("Das JPEG-Bild hat mehr als %1 Durchläufe und wird nicht geladen")
                                      .arg(kMaxScans));
        throw EInvalidGraphic(QString::fromLocal8Bit(err.message));
    }
};

int orientationOf(const jpeg_decompress_struct &cinfo)
{
    static const char kExif[] = "Exif\0"; // with the array's own NUL: six bytes
    // Takes the first APP1 marker whose payload starts with the six Exif bytes.
    for (jpeg_saved_marker_ptr m = cinfo.marker_list; m; m = m->next) {
        if (m->marker == JPEG_APP0 + 1 && m->data_length >= 6 && std::equal(kExif, kExif + 6, m->data))
            return exifOrientation(m->data + 6, qsizetype(m->data_length) - 6);
    }
    return 1;
}

// Example: a stored 4000×3000 picture with orientation 6 is shown as 3000×4000.
QSize upright(unsigned width, unsigned height, int orientation)
{
    // Orientations 5 to 8 turn the picture by a quarter.
    return orientation >= 5 ? QSize(int(height), int(width)) : QSize(int(width), int(height));
}

} // namespace

// Checks the TIFF byte order mark and the magic 42, then follows the first IFD offset and walks
// its 12-byte entries for tag 0x0112. Any failed check yields 1.
int exifOrientation(const unsigned char *tiff, qsizetype length)
{
    if (length < 8)
        return 1;
    bool little;
    if (tiff[0] == 'I' && tiff[1] == 'I')
        little = true;
    else if (tiff[0] == 'M' && tiff[1] == 'M')
        little = false;
    else
        return 1;
    const auto u16 = [&](qint64 at) -> unsigned {
        return little ? unsigned(tiff[at]) | unsigned(tiff[at + 1]) << 8 : unsigned(tiff[at]) << 8 | tiff[at + 1];
    };
    const auto u32 = [&](qint64 at) -> qint64 {
        return little ? qint64(u16(at)) | qint64(u16(at + 2)) << 16 : qint64(u16(at)) << 16 | u16(at + 2);
    };
    if (u16(2) != 42)
        return 1;
    const qint64 ifd = u32(4);
    if (ifd + 2 > length)
        return 1;
    const unsigned count = u16(ifd);
    for (unsigned i = 0; i < count; ++i) {
        // Example: entry 1 starts at ifd + 14, after the two-byte count and entry 0.
        const qint64 entry = ifd + 2 + 12 * qint64(i);
        if (entry + 12 > length)
            break;
        if (u16(entry) != 0x0112)
            continue;
        const unsigned type = u16(entry + 2); // SHORT
        // A SHORT value sits in the first two bytes of the entry's value field, at entry + 8.
        const unsigned value = u16(entry + 8);
        return type == 3 && value >= 1 && value <= 8 ? int(value) : 1;
    }
    return 1;
}

QImage orientPicture(const QImage &stored, int orientation)
{
    const QTransform quarter = QTransform().rotate(90);
    switch (orientation) {
    case 2: return stored.mirrored(true, false);
    case 3: return stored.mirrored(true, true);
    case 4: return stored.mirrored(false, true);
    case 5: return stored.transformed(quarter).mirrored(true, false);
    case 6: return stored.transformed(quarter);
    case 7: return stored.transformed(quarter).mirrored(false, true);
    case 8: return stored.transformed(QTransform().rotate(270));
    default: return stored;
    }
}

TDecodedPicture decodeJpeg(const QByteArray &data, const QSize &fitInto)
{
    Decompressor d;
    if (!guardedStart(&d.cinfo, &d.err, &d.scans.pub, &data))
        d.raise();
    jpeg_decompress_struct &cinfo = d.cinfo;
    // Rejects absurd header sizes before any scale is computed or memory is allocated.
    checkPictureSize(cinfo.image_width, cinfo.image_height);

    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    // These output layouts match Format_RGB32 in memory on each byte order. CMYK stays CMYK for
    // cmykRowToRgb32.
    cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
#else
    cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_ARGB;
#endif
    const int orientation = orientationOf(cinfo);
    const QSize fullSize = upright(cinfo.image_width, cinfo.image_height, orientation);

    // Example: fullSize 4000×3000 into 800×600 needs 800×600. Scale 1/8 gives 500×375, which is
    // too small; 2/8 gives 1000×750, so eighths becomes 2.
    unsigned eighths = 8;
    if (fitInto.isValid() && !fitInto.isEmpty()) {
        const QSize needed = proportionalSize(fullSize, fitInto);
        for (unsigned m = 1; m < 8; ++m) {
            if (!guardedScale(&cinfo, &d.err, m))
                d.raise();
            const QSize got = upright(cinfo.output_width, cinfo.output_height, orientation);
            // Sizes are compared upright, so a quarter-turned picture is judged as it will be
            // shown.
            if (got.width() >= needed.width() && got.height() >= needed.height()) {
                eighths = m;
                break;
            }
        }
    }
    // Needed even at 8/8, because a loop that finds no fit leaves scale 7/8 set in cinfo.
    if (!guardedScale(&cinfo, &d.err, eighths))
        d.raise();

    QImage image = allocatePicture(int(cinfo.output_width), int(cinfo.output_height), QImage::Format_RGB32);
    // Lives here and not in guardedDecode, which must hold no object with a destructor across
    // longjmp.
    QByteArray cmykRow;
    if (cmyk)
        cmykRow.resize(qsizetype(cinfo.output_width) * 4);
    if (!guardedDecode(&cinfo, &d.err, image.bits(), image.bytesPerLine(),
                       cmyk ? reinterpret_cast<unsigned char *>(cmykRow.data()) : nullptr))
        d.raise();
    const QImage shown = orientPicture(image, orientation);
    // fullSize is the upright full size. When it differs from shown's size, LoadPictureFile treats
    // the picture as reduced.
    return {shown, fullSize};
}
