/*
 * Converts cell texts between cp1251 and QString, and packed colours to QColor.
 */
#include "GridText.h"

#include "Cp1251.h"

namespace grid {

QString ScreenCellText(std::string_view cp1251) {
    // Each byte gives exactly one UTF-16 unit, so the loop fills the whole uninitialised string.
    QString result(qsizetype(cp1251.size()), Qt::Uninitialized);
    QChar* out = result.data();
    for (unsigned char byte : cp1251)
        *out++ = byte < 0x80 ? QChar(char16_t(byte)) : QChar(char16_t(Cp1251ToUnicode(byte)));
    return result;
}

std::string ModelCellText(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    return Utf8ToCp1251(std::string_view(utf8.constData(), std::size_t(utf8.size())));
}

QColor CellColour(std::uint32_t colour) {
    // Red is the lowest byte: 0x00FF8000 gives red 0, green 128, blue 255.
    return QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
}

} // namespace grid
