#pragma once

#include <QByteArray>
#include <QString>

#include <filesystem>

// File names as the system gives them, which need not be UTF-8 (a cp1251 name copied from another
// system): decoded as UTF-8 where they are, each other byte kept as the lone surrogate U+DC00 + byte,
// so that turning the text back gives exactly the bytes the system gave. Qt's own decoding turns such
// bytes into U+FFFD and loses the file.
namespace nativepath {

QString FromBytes(const QByteArray& bytes);
QByteArray ToBytes(const QString& text);
std::filesystem::path ToPath(const QString& text);

} // namespace nativepath
