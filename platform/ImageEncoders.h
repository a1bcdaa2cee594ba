#pragma once

#include "CpLiteral.h"

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class QPainter;

namespace texts {
inline constexpr auto kNoImageEncoder = CP("Не найден кодер для выбранного типа файлов!");
inline constexpr auto kImageSaveFailed = CP("Ошибка при сохранении изображения!");
inline constexpr auto kGraphSaveFailed = CP("Ошибка при сохранении графика!");
} // namespace texts

// Paints a picture of the given size onto a painter whose device has 1 unit per pixel.
using PaintPicture = std::function<void(QPainter& painter)>;

// One image format that a plot can be saved in.
struct CImageEncoder {
    std::string m_strName;       // "PNG"
    std::string m_strMimeType;   // "image/png"
    std::string m_strExtensions; // the file name patterns it writes, upper and lower case: "*.PNG;*.png"
    // Writes the picture to `path`; false when the file could not be written.
    std::function<bool(const std::filesystem::path& path, int width, int height, const PaintPicture& paint)>
        m_Write;
};

// The encoders in the order they are examined: BMP, GIF, JPEG, PNG, TIFF, SVG, PDF.
const std::vector<CImageEncoder>& ImageEncoders();

// The text after the last point of the file name; empty when the name has no point.
std::string FileExtension(const std::filesystem::path& path);

// The first encoder whose extension text contains `extension` (exact, case-sensitive), or null. An
// empty extension names no format.
const CImageEncoder* FindImageEncoder(std::string_view extension);

// Encodes the picture into `path` by its extension. Reports "Не найден кодер для выбранного типа
// файлов!" or "Ошибка при сохранении изображения!" through the message sink and returns false on failure.
bool WritePicture(const std::filesystem::path& path, int width, int height, const PaintPicture& paint);
