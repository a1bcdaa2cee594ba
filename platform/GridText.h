#pragma once

#include <QColor>
#include <QString>

#include <cstdint>
#include <string>
#include <string_view>

// The grid's conversions between its cp1251 cell texts and the screen. A repaint converts every visible
// cell, so the screen text is made byte by byte rather than through UTF-8.
namespace grid {

QString ScreenCellText(std::string_view cp1251);
std::string ModelCellText(const QString& text);
// Colour 0x00BBGGRR.
QColor CellColour(std::uint32_t colour);

} // namespace grid
