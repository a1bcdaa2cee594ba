#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>

// Opening a file for reading that is known to be a regular file before a byte is read: a FIFO, a
// device or a socket named as a file never blocks the open and is never read.
namespace regularfile {

struct CFileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using CFilePtr = std::unique_ptr<std::FILE, CFileCloser>;

enum class ELinks { Follow, Refuse };

struct COpened {
    CFilePtr m_File;            // null when the open failed or the file is not a regular one
    std::uint64_t m_nSize = 0;  // the file's length when it was opened
    int m_nError = 0;           // errno of a failed open (EISDIR for a folder)
    bool m_bNotRegular = false; // opened, but a FIFO, a device or a socket: closed again unread
};

// Opens `path` without blocking, checks on the open file that it is regular, then hands it over in
// blocking mode. With ELinks::Refuse a symbolic link as the last part of the path is refused (ELOOP).
COpened OpenForRead(const std::filesystem::path& path, ELinks links = ELinks::Follow);

} // namespace regularfile
