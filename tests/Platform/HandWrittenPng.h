#pragma once

#include <QByteArray>
#include <QFile>
#include <QSize>
#include <QString>
#include <QtEndian>

// PNG files written byte by byte, in the layouts cameras, phones and image tools write and
// Qt's own writer never does: palettes of 1, 2 or 4 bits, grey with alpha, 16 bits a channel.
namespace HandWrittenPng {

// The colour types of the IHDR chunk.
enum ColourType : quint8 { grey = 0, rgb = 2, palette = 3, greyAlpha = 4, rgba = 6 };

// PNG's chunk checksum (CRC-32 of the chunk's type and data).
inline quint32 crc32(const QByteArray& bytes)
{
    quint32 crc = 0xffffffffu;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

inline QByteArray bigEndian(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

inline QByteArray chunk(const char* type, const QByteArray& data)
{
    const QByteArray body = QByteArray(type, 4) + data;
    return bigEndian(quint32(data.size())) + body + bigEndian(crc32(body));
}

// A picture of `size` whose every row is `row` (packed as the bit depth and colour type
// say), with the palette and its alphas (tRNS) when given.
inline bool write(const QString& path, QSize size, int bitDepth, ColourType type, const QByteArray& row,
    const QByteArray& palette = {}, const QByteArray& alphas = {})
{
    QByteArray header = bigEndian(quint32(size.width())) + bigEndian(quint32(size.height()));
    header += char(bitDepth);
    header += char(type);
    header += QByteArray(3, '\0'); // deflate, adaptive filtering, not interlaced
    QByteArray pixels;
    for (int y = 0; y < size.height(); ++y)
        pixels += '\0' + row; // each row unfiltered
    QByteArray png = QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header);
    if (!palette.isEmpty())
        png += chunk("PLTE", palette);
    if (!alphas.isEmpty())
        png += chunk("tRNS", alphas);
    // qCompress puts the length before the zlib stream PNG wants.
    png += chunk("IDAT", qCompress(pixels).mid(4)) + chunk("IEND", {});
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(png) == png.size();
}

} // namespace HandWrittenPng
