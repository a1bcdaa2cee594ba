/*
 * Fills the picture only after every TIFF step has succeeded, so a failed read, decode or encode
 * returns false and leaves it untouched.
 */
#include "ReportPictures.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QString>

#include <string>

bool CQtPictureSource::Take(const std::string& folderText, const std::string& name,
                            std::string_view extension, CEmbeddedPicture& picture) const {
    // The match is exact, so ".tif" or ".TIFF" also goes to the file source unconverted.
    if (extension != ".tiff")
        return CFilePictureSource().Take(folderText, name, extension, picture);
    // Decoded from the bytes checked, never from the name again.
    std::string bytes;
    if (!ReadPictureFile(folderText, name, extension, bytes))
        return false;
    // The view copies nothing, so `bytes` must stay unchanged until decoding ends.
    const QImage image = QImage::fromData(QByteArrayView(bytes.data(), qsizetype(bytes.size())), "TIFF");
    bytes = {};
    if (image.isNull())
        return false;
    QByteArray png;
    QBuffer buffer(&png);
    // The buffer writes straight into `png`.
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
        return false;
    picture.m_MimeType = "image/png";
    picture.m_Bytes.assign(png.constData(), static_cast<std::size_t>(png.size()));
    return true;
}
