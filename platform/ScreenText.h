#pragma once

#include <QString>

#include <string>
#include <string_view>

// Texts between the model (cp1251 bytes) and the screen (QString).
QString ScreenText(std::string_view cp1251);
std::string ModelText(const QString& text);
