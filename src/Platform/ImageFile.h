#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

#include <optional>

// Images the user picks (the watermark, the match logo), read as a UserFile of at most
// kMaxBytes and decoded within an allocation limit set here. A device, a pipe, a huge file
// or a picture of absurd size gives a null image and a reason, never a hang or an
// exhausted memory. A picture shown small is decoded at the size it is shown. Every picture
// comes back in the one pixel format everything is drawn in, ARGB32 premultiplied,
// whatever its file holds (a palette of 1 to 8 bits, grey, 16 bits a channel). Any thread.
class ImageFile {
public:
    static constexpr qint64 kMaxBytes = 64 << 20;
    // What a decoded picture may take, in MiB (a 8192 x 8192 picture with alpha).
    static constexpr int kAllocationLimitMiB = 256;

    // The size a picture is wanted at: one larger than `box` comes back at the size `mode`
    // gives its proportions in the box (Qt::KeepAspectRatio: within it,
    // Qt::KeepAspectRatioByExpanding: just covering it), decoded straight to that size (a
    // picture of palette indices, a few bits a pixel, is decoded whole and then scaled); a
    // smaller one comes back at its own size.
    struct Fit {
        QSize box;
        Qt::AspectRatioMode mode = Qt::KeepAspectRatio;
    };

    // Decodes the file at `path`. `formats` are the decoders tried in turn ("png", "jpg");
    // empty: whichever format Qt recognises. A null image when the file cannot be read or
    // decoded; `error` then says why.
    static QImage read(const QString& path, const QList<QByteArray>& formats = {}, QString* error = nullptr,
        const std::optional<Fit>& fit = std::nullopt);
};
