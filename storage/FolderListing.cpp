/*
 * Lists the files of a folder by extension and builds their paths, converting between the cp1251
 * used by callers and the UTF-8 used for names on disk. Find opens the same folder path that
 * FolderFilePath joins, so a listed name can be passed back to it.
 */
#include "FolderListing.h"

#include "Cp1251.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::u8string AsU8(const std::string& utf8) {
    return std::u8string(utf8.begin(), utf8.end());
}

std::string FromU8(const std::u8string& utf8) {
    return std::string(utf8.begin(), utf8.end());
}

} // namespace

bool EndsWithExtension(std::string_view name, std::string_view extension) {
    if (name.size() < extension.size())
        return false;
    const std::string_view tail = name.substr(name.size() - extension.size());
    return std::equal(tail.begin(), tail.end(), extension.begin(),
                      [](char a, char b) { return LowerAscii(a) == LowerAscii(b); });
}

fs::path FolderFilePath(const std::string& folderText, const std::string& name) {
    // Names on disk are UTF-8; the page and the folder text are cp1251.
    std::string joined = Cp1251ToUtf8(folderText);
    // The separator is added even when the text already ends in one; the doubled separator still
    // names the same folder.
    joined += static_cast<char>(fs::path::preferred_separator);
    joined += Cp1251ToUtf8(name);
    return fs::path(AsU8(joined));
}

std::vector<std::string> CFileSystemListing::Find(const std::string& folderText,
                                                  std::string_view extension) const {
    const fs::path dir = FolderFilePath(folderText, "");

    std::vector<std::string> names;
    // The error_code overloads keep file system failures from throwing; an error while advancing
    // ends the loop with the names found so far.
    std::error_code error;
    fs::directory_iterator it(dir, error);
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        std::error_code kindError;
        if (it->is_directory(kindError))
            continue;
        std::string name = FromU8(it->path().filename().u8string());
        if (EndsWithExtension(name, extension))
            names.push_back(std::move(name));
    }
    // Sorted before conversion, because the two encodings order letters differently: "ё" follows
    // "я" in UTF-8 but precedes "а" in cp1251.
    std::sort(names.begin(), names.end());
    for (std::string& name : names)
        name = Utf8ToCp1251(name);
    return names;
}
