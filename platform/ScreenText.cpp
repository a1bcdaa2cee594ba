/*
 * Both directions pass through UTF-8, between the cp1251 helpers and QString.
 */
#include "ScreenText.h"

#include "Cp1251.h"

QString ScreenText(std::string_view cp1251) {
    return QString::fromStdString(Cp1251ToUtf8(cp1251));
}

std::string ModelText(const QString& text) {
    return Utf8ToCp1251(text.toStdString());
}
