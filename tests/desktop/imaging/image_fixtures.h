#pragma once

// Pictures made by the imaging tests: encoded Qt images, PNGs built chunk by chunk (a header
// alone, padding to an exact size) and JPEGs with an EXIF orientation.

#include <QtCore/QBuffer>
#include <QtGui/QColor>
#include <QtGui/QImage>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace Vantrel::ImageFixtures {

inline std::string encoded(const QImage& image, const char* format, int quality = -1)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format, quality));
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

inline QImage filled(int width, int height, QColor colour = Qt::darkCyan, QImage::Format format = QImage::Format_RGB32)
{
    QImage image(width, height, format);
    image.fill(colour);
    return image;
}

inline std::uint32_t crc32(std::string_view bytes)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const unsigned char byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

inline void appendBigEndian(std::string& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<char>((value >> shift) & 0xFF));
    }
}

inline void appendChunk(std::string& png, const std::string& type, const std::string& data)
{
    appendBigEndian(png, static_cast<std::uint32_t>(data.size()));
    png += type + data;
    appendBigEndian(png, crc32(type + data));
}

/// A PNG announcing the size in its header, with an empty image data chunk.
inline std::string pngHeaderOnly(std::uint32_t width, std::uint32_t height)
{
    std::string header;
    appendBigEndian(header, width);
    appendBigEndian(header, height);
    header += std::string("\x08\x06\x00\x00\x00", 5);
    std::string png("\x89PNG\r\n\x1a\n", 8);
    appendChunk(png, "IHDR", header);
    appendChunk(png, "IDAT", {});
    appendChunk(png, "IEND", {});
    return png;
}

/// `png` grown to exactly `size` bytes by a private ancillary chunk before its end chunk
/// (readers skip it). `size` must leave room for the chunk's 12 bytes.
inline std::string paddedPNG(const std::string& png, std::size_t size)
{
    constexpr std::size_t endChunk = 12;
    EXPECT_GE(size, png.size() + 12);
    std::string out = png.substr(0, png.size() - endChunk);
    appendChunk(out, "vaPd", std::string(size - png.size() - 12, 'p'));
    out += png.substr(png.size() - endChunk);
    return out;
}

/// `jpeg` with an EXIF segment whose orientation tag says `orientation` (6: turn 90° clockwise).
inline std::string withOrientation(const std::string& jpeg, std::uint16_t orientation)
{
    std::string tiff("II*\0\x08\0\0\0", 8);
    tiff += std::string("\x01\x00", 2);                     // one entry
    tiff += std::string("\x12\x01\x03\x00\x01\x00\x00\x00", 8); // orientation, SHORT, count 1
    tiff.push_back(static_cast<char>(orientation & 0xFF));
    tiff.push_back(static_cast<char>(orientation >> 8));
    tiff += std::string("\0\0", 2);
    tiff += std::string("\0\0\0\0", 4); // no next directory
    const std::string payload = std::string("Exif\0\0", 6) + tiff;
    std::string segment("\xFF\xE1", 2);
    const std::size_t length = payload.size() + 2;
    segment.push_back(static_cast<char>(length >> 8));
    segment.push_back(static_cast<char>(length & 0xFF));
    segment += payload;
    return jpeg.substr(0, 2) + segment + jpeg.substr(2);
}

/// A picture of random-looking pixels (a fixed sequence): it compresses badly.
inline QImage noise(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    std::uint32_t state = 12345;
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            state = state * 1664525u + 1013904223u;
            line[x] = 0xFF000000u | (state >> 8);
        }
    }
    return image;
}

} // namespace Vantrel::ImageFixtures
