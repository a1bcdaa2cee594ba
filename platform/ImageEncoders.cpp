/*
 * Saves a picture, given as a paint callback, in the format that the file's extension selects.
 * WritePicture finds the encoder in a fixed table and calls its write function. The raster formats
 * first paint into a QImage, which Qt's image writer or, for GIF, giflib then stores; SVG and PDF
 * let the callback paint straight onto the output device. The write functions only answer true or
 * false, and WritePicture alone turns a failure into a message.
 */
#include "ImageEncoders.h"

#include "AxisSettings.h"
#include "MessageSink.h"

#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>

#include <gif_lib.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <unordered_map>

namespace {

constexpr int kDpi = 96;

// Decodes the raw file name bytes the way QFile encodes them again on opening, so that both name
// the same file.
QString ToQPath(const std::filesystem::path& path) {
    return QFile::decodeName(QByteArray::fromStdString(path.native()));
}

QImage PaintImage(int width, int height, const PaintPicture& paint) {
    // The image is null for an empty size or when memory runs out; callers take that as a failure
    // to write.
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull())
        return image;
    // Qt stores the resolution per metre: 96 / 0.0254 rounds to 3780.
    image.setDotsPerMeterX(qRound(kDpi / 0.0254));
    image.setDotsPerMeterY(qRound(kDpi / 0.0254));
    image.fill(Qt::white);
    QPainter painter(&image);
    paint(painter);
    return image;
}

bool WriteWithQt(const char* format, const std::filesystem::path& path, int width, int height,
                 const PaintPicture& paint) {
    const QImage image = PaintImage(width, height, paint);
    if (image.isNull())
        return false;
    QImageWriter writer(ToQPath(path), format);
    if (qstrcmp(format, "tiff") == 0)
        writer.setCompression(1); // LZW
    return writer.write(image);
}

// The image as palette indices: exact when it has at most 256 colours (a plot has few). Otherwise the
// plot's own colours stay exact, and only the rest (the shades of smoothed text) share a median-cut
// part of the palette: the offered graph colours and white that appear, then the most frequent others
// up to half of the palette.
bool Palettize(const QImage& image, std::vector<GifByteType>& indices, std::vector<GifColorType>& palette) {
    const int w = image.width();
    const int h = image.height();
    const std::size_t pixels = std::size_t(w) * std::size_t(h);
    indices.resize(pixels);
    // Pixel i in row-major order, with the unused top byte masked off so that equal colours
    // compare equal as map keys.
    auto at = [&](std::size_t i) {
        return reinterpret_cast<const QRgb*>(image.constScanLine(int(i / std::size_t(w))))[i % std::size_t(w)] &
               0xFFFFFF;
    };
    auto entry = [](QRgb c) { return GifColorType{GifByteType(qRed(c)), GifByteType(qGreen(c)), GifByteType(qBlue(c))}; };

    std::unordered_map<QRgb, std::size_t> counts;
    for (std::size_t i = 0; i < pixels; ++i)
        ++counts[at(i)];
    std::map<QRgb, GifByteType> exact;
    if (counts.size() <= 256) {
        for (std::size_t i = 0; i < pixels; ++i) {
            const QRgb c = at(i);
            auto it = exact.find(c);
            if (it == exact.end()) {
                // The size is taken before the insertion, so the index equals the position at
                // which the colour is pushed to the palette next.
                it = exact.emplace(c, GifByteType(exact.size())).first;
                palette.push_back(entry(c));
            }
            indices[i] = it->second;
        }
        return true;
    }

    // The first 128 palette entries are exact colours, the remainder is left for the quantized
    // ones. More than 256 colours occur here, so the calls of keep below fill all 128.
    constexpr std::size_t kExact = 128;
    auto keep = [&](QRgb c) {
        if (exact.size() < kExact && counts.count(c) && exact.emplace(c, GifByteType(exact.size())).second)
            palette.push_back(entry(c));
    };
    // Goes first so that these colours get their places before frequent shades can use them up.
    // The mask drops the alpha that qRgb sets, to match the keys in counts.
    for (const std::uint32_t colour : g_Palette)
        keep(qRgb(int(RedOf(colour)), int(GreenOf(colour)), int(BlueOf(colour))) & 0xFFFFFF);
    std::vector<std::pair<std::size_t, QRgb>> byCount;
    byCount.reserve(counts.size());
    for (const auto& [c, n] : counts)
        byCount.emplace_back(n, c);
    // Ties are broken by colour value, because the order of an unordered_map is unspecified and
    // the palette would otherwise depend on it.
    std::sort(byCount.begin(), byCount.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first > b.first : a.second < b.second;
    });
    for (const auto& [n, c] : byCount)
        keep(c);

    std::vector<GifByteType> red, green, blue;
    std::vector<std::size_t> where;
    for (std::size_t i = 0; i < pixels; ++i) {
        const QRgb c = at(i);
        if (const auto it = exact.find(c); it != exact.end()) {
            indices[i] = it->second;
            continue;
        }
        where.push_back(i);
        red.push_back(GifByteType(qRed(c)));
        green.push_back(GifByteType(qGreen(c)));
        blue.push_back(GifByteType(qBlue(c)));
    }
    // In: the number of entries offered, 256 - 128 = 128. Out: the number that the quantizer
    // really filled, which is why only that many shades are appended below.
    int size = int(256 - exact.size());
    std::vector<GifColorType> shades(std::size_t(size), GifColorType{});
    std::vector<GifByteType> shadeIndices(where.size());
    // The remaining pixels are scattered over the image, so they are passed as a picture one row
    // high; where[k] remembers the place of each.
    if (GifQuantizeBuffer(unsigned(where.size()), 1, &size, red.data(), green.data(), blue.data(),
                          shadeIndices.data(), shades.data()) != GIF_OK)
        return false;
    // Shades follow the exact colours in the palette: with 128 of those, shade 5 becomes index
    // 133.
    for (std::size_t k = 0; k < where.size(); ++k)
        indices[where[k]] = GifByteType(exact.size() + shadeIndices[k]);
    palette.insert(palette.end(), shades.begin(), shades.begin() + size);
    return true;
}

bool WriteGif(const std::filesystem::path& path, int width, int height, const PaintPicture& paint) {
    const QImage image = PaintImage(width, height, paint);
    if (image.isNull())
        return false;
    std::vector<GifByteType> indices;
    std::vector<GifColorType> palette;
    if (!Palettize(image, indices, palette))
        return false;
    // Smallest number of bits that can index the palette, at least 1: 5 colours need 3 bits, and
    // the palette is padded to 8 entries.
    int bits = 1;
    while ((1u << bits) < palette.size())
        ++bits;
    palette.resize(std::size_t(1) << bits, GifColorType{0, 0, 0}); // palette sizes are powers of two
    ColorMapObject* map = GifMakeMapObject(int(palette.size()), palette.data());
    if (!map)
        return false;

    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (fd < 0) {
        GifFreeMapObject(map);
        return false;
    }
    int error = 0;
    GifFileType* gif = EGifOpenFileHandle(fd, &error); // owns fd from here on
    if (!gif) {
        ::close(fd);
        GifFreeMapObject(map);
        return false;
    }
    bool ok = EGifPutScreenDesc(gif, width, height, bits, 0, map) == GIF_OK &&
              EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr) == GIF_OK;
    for (int y = 0; ok && y < height; ++y)
        ok = EGifPutLine(gif, indices.data() + std::size_t(y) * width, width) == GIF_OK;
    // The close stands on the left of && so that it runs even after a failed line; the other way
    // round, the handle would stay open.
    ok = EGifCloseFile(gif, &error) == GIF_OK && ok;
    GifFreeMapObject(map);
    return ok;
}

bool WriteSvg(const std::filesystem::path& path, int width, int height, const PaintPicture& paint) {
    QFile file(ToQPath(path));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QSvgGenerator svg;
    svg.setOutputDevice(&file);
    svg.setResolution(kDpi);
    svg.setSize(QSize(width, height));
    svg.setViewBox(QRect(0, 0, width, height));
    QPainter painter;
    if (!painter.begin(&svg))
        return false;
    painter.fillRect(QRect(0, 0, width, height), Qt::white);
    paint(painter);
    painter.end();
    // Asked only after painter.end(), since the generator writes the document to the file when
    // painting ends.
    return file.error() == QFileDevice::NoError;
}

bool WritePdf(const std::filesystem::path& path, int width, int height, const PaintPicture& paint) {
    QFile file(ToQPath(path));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QPdfWriter pdf(&file);
    pdf.setResolution(kDpi);
    // The page is given in points, 72 to the inch: 640 pixels become 480 points, which at 96 dpi
    // are 640 painter units again.
    pdf.setPageSize(QPageSize(QSizeF(width * 72.0 / kDpi, height * 72.0 / kDpi), QPageSize::Point));
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter;
    if (!painter.begin(&pdf))
        return false;
    painter.fillRect(QRect(0, 0, width, height), Qt::white);
    paint(painter);
    painter.end();
    return file.error() == QFileDevice::NoError && file.size() > 0;
}

// The lambda keeps the bare format pointer, so `format` must outlive the encoder; the string
// literals passed below do.
CImageEncoder QtEncoder(const char* name, const char* mime, const char* extensions, const char* format) {
    return {name, mime, extensions,
            [format](const std::filesystem::path& path, int w, int h, const PaintPicture& paint) {
                return WriteWithQt(format, path, w, h, paint);
            }};
}

} // namespace

const std::vector<CImageEncoder>& ImageEncoders() {
    // Built once at the first call and not changed afterwards, so the pointers that
    // FindImageEncoder returns stay valid.
    static const std::vector<CImageEncoder> encoders = {
        QtEncoder("BMP", "image/bmp", "*.BMP;*.DIB;*.RLE;*.bmp;*.dib;*.rle", "bmp"),
        {"GIF", "image/gif", "*.GIF;*.gif", WriteGif},
        QtEncoder("JPEG", "image/jpeg", "*.JPG;*.JPEG;*.JPE;*.JFIF;*.jpg;*.jpeg;*.jpe;*.jfif", "jpeg"),
        QtEncoder("PNG", "image/png", "*.PNG;*.png", "png"),
        QtEncoder("TIFF", "image/tiff", "*.TIF;*.TIFF;*.tif;*.tiff", "tiff"),
        {"SVG", "image/svg+xml", "*.SVG;*.svg", WriteSvg},
        {"PDF", "application/pdf", "*.PDF;*.pdf", WritePdf},
    };
    return encoders;
}

// "plot.v2.png" gives "png"; a name ending in a point gives an empty text, like a name without
// one.
std::string FileExtension(const std::filesystem::path& path) {
    const std::string name = path.filename().string();
    const std::size_t point = name.rfind('.');
    return point == std::string::npos ? std::string() : name.substr(point + 1);
}

const CImageEncoder* FindImageEncoder(std::string_view extension) {
    if (extension.empty())
        return nullptr;
    for (const CImageEncoder& encoder : ImageEncoders())
        if (encoder.m_strExtensions.find(extension) != std::string::npos)
            return &encoder;
    return nullptr;
}

bool WritePicture(const std::filesystem::path& path, int width, int height, const PaintPicture& paint) {
    // Looked up before anything is opened, so an unknown extension neither creates nor truncates a
    // file.
    const CImageEncoder* encoder = FindImageEncoder(FileExtension(path));
    if (!encoder) {
        MessageSink().Show(IMessageSink::EKind::Exclamation, texts::kNoImageEncoder);
        return false;
    }
    if (!encoder->m_Write(path, width, height, paint)) {
        MessageSink().Show(IMessageSink::EKind::Exclamation, texts::kImageSaveFailed);
        return false;
    }
    return true;
}
