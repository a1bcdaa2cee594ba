/*
 * Hands every extension but ".tiff" to CFilePictureSource and converts TIFF in memory, from
 * QImageReader through a QImage to PNG bytes.
 */
#include "ReportPictures.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QString>

#include <system_error>

bool CQtPictureSource::Take(const std::string& folderText, const std::string& name, std::string_view extension,
                            CEmbeddedPicture& picture) const {
    if (extension != ".tiff")
        return CFilePictureSource().Take(folderText, name, extension, picture);
    const std::filesystem::path path = FolderFilePath(folderText, name);
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    // The limit is checked on the TIFF file before decoding; the PNG made from it may be larger.
    if (error || size > kMaxEmbeddedPicture)
        return false;
    QImageReader reader(QString::fromStdU16String(path.u16string()));
    const QImage image = reader.read();
    if (image.isNull())
        return false;
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
        return false;
    // The picture is filled in only after encoding succeeds, so a failed conversion leaves it
    // untouched.
    picture.m_MimeType = "image/png";
    picture.m_Bytes.assign(png.constData(), static_cast<std::size_t>(png.size()));
    return true;
}
