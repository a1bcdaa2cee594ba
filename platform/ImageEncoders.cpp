#include "ImageEncoders.h"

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

namespace {

constexpr int kDpi = 96;

QString ToQPath(const std::filesystem::path& path) {
    return QFile::decodeName(QByteArray::fromStdString(path.native()));
}

QImage PaintImage(int width, int height, const PaintPicture& paint) {
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull())
        return image;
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

// The image as palette indices: exact when it has at most 256 colours (a plot has few), otherwise
// quantised by median cut.
bool Palettize(const QImage& image, std::vector<GifByteType>& indices, std::vector<GifColorType>& palette) {
    const int w = image.width();
    const int h = image.height();
    indices.resize(std::size_t(w) * std::size_t(h));
    std::map<QRgb, GifByteType> colours;
    bool exact = true;
    for (int y = 0; y < h && exact; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            const QRgb c = line[x] & 0xFFFFFF;
            auto it = colours.find(c);
            if (it == colours.end()) {
                if (colours.size() == 256) {
                    exact = false;
                    break;
                }
                it = colours.emplace(c, GifByteType(colours.size())).first;
                palette.push_back({GifByteType(qRed(c)), GifByteType(qGreen(c)), GifByteType(qBlue(c))});
            }
            indices[std::size_t(y) * w + x] = it->second;
        }
    }
    if (exact)
        return true;

    std::vector<GifByteType> red(indices.size()), green(indices.size()), blue(indices.size());
    for (int y = 0; y < h; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            const std::size_t i = std::size_t(y) * w + x;
            red[i] = GifByteType(qRed(line[x]));
            green[i] = GifByteType(qGreen(line[x]));
            blue[i] = GifByteType(qBlue(line[x]));
        }
    }
    int size = 256;
    palette.assign(256, GifColorType{});
    if (GifQuantizeBuffer(unsigned(w), unsigned(h), &size, red.data(), green.data(), blue.data(), indices.data(),
                          palette.data()) != GIF_OK)
        return false;
    palette.resize(std::size_t(size));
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
    return file.error() == QFileDevice::NoError;
}

bool WritePdf(const std::filesystem::path& path, int width, int height, const PaintPicture& paint) {
    QFile file(ToQPath(path));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QPdfWriter pdf(&file);
    pdf.setResolution(kDpi);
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

CImageEncoder QtEncoder(const char* name, const char* mime, const char* extensions, const char* format) {
    return {name, mime, extensions,
            [format](const std::filesystem::path& path, int w, int h, const PaintPicture& paint) {
                return WriteWithQt(format, path, w, h, paint);
            }};
}

} // namespace

const std::vector<CImageEncoder>& ImageEncoders() {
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
