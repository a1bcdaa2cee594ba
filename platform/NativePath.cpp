/*
 * Turns file names between the system's bytes and QString so that even names that are not valid
 * UTF-8 come back byte for byte. FromBytes decodes the valid sequences and stores any other byte
 * as a lone low surrogate, which ToBytes turns back into that byte. The two cannot be confused,
 * because Utf8At rejects encoded surrogates.
 */
#include "NativePath.h"

namespace nativepath {

namespace {

// The code point of the valid UTF-8 sequence at `bytes[at]` and its length; 0 as the length when the
// bytes there are no valid sequence (a stray byte, an overlong form, a surrogate, beyond U+10FFFF).
std::pair<char32_t, int> Utf8At(const QByteArray& bytes, qsizetype at) {
    const auto byte = [&](qsizetype k) { return static_cast<unsigned char>(bytes[k]); };
    const unsigned char first = byte(at);
    if (first < 0x80)
        return {first, 1};
    int length = 0;
    // `least` is the smallest code point that needs this length. D0 9F gives 0x10 and then 0x41F,
    // while C0 80 gives 0, below 0x80, and is rejected as overlong.
    char32_t code = 0, least = 0;
    if ((first & 0xE0) == 0xC0) {
        length = 2, code = first & 0x1F, least = 0x80;
    } else if ((first & 0xF0) == 0xE0) {
        length = 3, code = first & 0x0F, least = 0x800;
    } else if ((first & 0xF8) == 0xF0) {
        length = 4, code = first & 0x07, least = 0x10000;
    } else {
        return {0, 0};
    }
    if (at + length > bytes.size())
        return {0, 0};
    for (int k = 1; k < length; ++k) {
        if ((byte(at + k) & 0xC0) != 0x80)
            return {0, 0};
        code = (code << 6) | (byte(at + k) & 0x3F);
    }
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return {0, 0};
    return {code, length};
}

} // namespace

QString FromBytes(const QByteArray& bytes) {
    QString text;
    text.reserve(bytes.size());
    for (qsizetype at = 0; at < bytes.size();) {
        const auto [code, length] = Utf8At(bytes, at);
        if (length == 0) {
            // A rejected byte is 0x80 or above, so the unit lies in 0xDC80 to 0xDCFF: E9 becomes
            // 0xDCE9. Only this one byte is passed over, as a valid sequence may start at the
            // next.
            text += QChar(char16_t(0xDC00 + static_cast<unsigned char>(bytes[at])));
            ++at;
            continue;
        }
        const char32_t one[] = {code};
        text += QString::fromUcs4(one, 1);
        at += length;
    }
    return text;
}

QByteArray ToBytes(const QString& text) {
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype k = 0; k < text.size(); ++k) {
        const char16_t unit = text[k].unicode();
        // The low half of an ordinary pair can fall in the same range, as in U+1F4C0 (D83D DCC0),
        // so pairs are recognised first and encoded whole.
        const bool paired =
            QChar::isHighSurrogate(unit) && k + 1 < text.size() && text[k + 1].isLowSurrogate();
        if (!paired && unit >= 0xDC80 && unit <= 0xDCFF) {
            bytes += char(unit - 0xDC00); // a byte the system gave that was no UTF-8
            continue;
        }
        bytes += QString(text.constData() + k, paired ? 2 : 1).toUtf8();
        if (paired)
            ++k;
    }
    return bytes;
}

std::filesystem::path ToPath(const QString& text) {
#ifdef Q_OS_WIN
    return std::filesystem::path(text.toStdU16String());
#else
    // Goes through ToBytes, since a plain UTF-8 conversion would not restore the bytes kept as
    // lone surrogates.
    return std::filesystem::path(ToBytes(text).toStdString());
#endif
}

} // namespace nativepath
