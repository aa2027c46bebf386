// Preparing a profile photo payload from a 4000 × 3000 JPEG (header checks, the working
// thumbnail, then JPEG encodings until one fits the budget) against the bare work it cannot
// avoid on the same file in the same run: one QImageReader decode scaled to 1024 and one
// QImageWriter encoding at quality 90.

#include "desktop/imaging/ProfileImageProcessor.h"
#include "ratio_reporter.h"

#include <QtCore/QBuffer>
#include <QtCore/QByteArray>
#include <QtGui/QImage>
#include <QtGui/QImageReader>
#include <QtGui/QImageWriter>
#include <QtGui/QPainter>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace {

/// A photo-like picture: gradients with detail, so the encodings have something to keep.
const std::string& photoJPEG()
{
    static const std::string bytes = [] {
        QImage image(4000, 3000, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                const std::uint32_t r = (x * 255 / 4000) ^ ((y / 7) & 0x1F);
                const std::uint32_t g = (y * 255 / 3000) ^ ((x / 5) & 0x1F);
                const std::uint32_t b = ((x + y) / 23) & 0xFF;
                line[x] = 0xFF000000u | (r << 16) | (g << 8) | b;
            }
        }
        QByteArray data;
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPEG", 92);
        return std::string(data.constData(), static_cast<std::size_t>(data.size()));
    }();
    return bytes;
}

void ProfilePayload(benchmark::State& state)
{
    const std::string& bytes = photoJPEG();
    for (auto _ : state) {
        auto payload = Vantrel::ProfileImageProcessor::makePayload(bytes, std::string("photo.jpg"));
        benchmark::DoNotOptimize(payload);
        if (!payload) {
            state.SkipWithError("no payload");
        }
    }
}
BENCHMARK(ProfilePayload)->Unit(benchmark::kMillisecond);

void BareReaderAndWriter(benchmark::State& state)
{
    const std::string& bytes = photoJPEG();
    for (auto _ : state) {
        QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
        QBuffer input(&data);
        input.open(QIODevice::ReadOnly);
        QImageReader reader(&input);
        reader.setAutoTransform(true);
        reader.setScaledSize(QSize(1024, 768));
        const QImage image = reader.read();
        QByteArray encoded;
        QBuffer output(&encoded);
        output.open(QIODevice::WriteOnly);
        QImageWriter writer(&output, "jpeg");
        writer.setQuality(90);
        writer.write(image);
        benchmark::DoNotOptimize(encoded);
    }
}
BENCHMARK(BareReaderAndWriter)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return BenchSupport::runWithRatios(argc, argv, {{"ProfilePayload", "BareReaderAndWriter", 1.3}});
}
