/*
 * Opens a path for reading and hands over the stream only once the file has proved to be a regular
 * one. With POSIX calls the open comes first and the checks run on the descriptor; elsewhere the
 * type is looked up by name before the open. Each early return leaves m_File null and gives the
 * reason in m_nError or m_bNotRegular.
 */
#include "RegularFile.h"

#include <cerrno>

#if defined(__unix__) || defined(__APPLE__)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#define QUANVEL_HAVE_POSIX_OPEN 1
#endif

namespace fs = std::filesystem;

namespace regularfile {

COpened OpenForRead(const fs::path& path, ELinks links) {
    COpened opened;
#if defined(QUANVEL_HAVE_POSIX_OPEN)
    // Without O_NONBLOCK the open of a FIFO that has no writer would wait; O_NOCTTY keeps a
    // terminal from becoming the controlling one.
    int flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    if (links == ELinks::Refuse)
        flags |= O_NOFOLLOW;
    const int descriptor = ::open(path.c_str(), flags);
    if (descriptor < 0) {
        opened.m_nError = errno != 0 ? errno : ENOENT;
        // A socket cannot be opened at all (ENXIO): it is as little a work file as a FIFO is.
        struct stat named {};
        const int found =
            links == ELinks::Refuse ? ::lstat(path.c_str(), &named) : ::stat(path.c_str(), &named);
        // lstat shows a refused link as the link itself, which is neither regular nor a folder;
        // leaving out ELOOP keeps that case a plain error.
        if (opened.m_nError != ELOOP && found == 0 && !S_ISREG(named.st_mode) && !S_ISDIR(named.st_mode))
            opened.m_bNotRegular = true;
        return opened;
    }
    // Asking the descriptor, not the path, checks the very file that was opened, even if the name
    // has since been given to another.
    struct stat status {};
    if (::fstat(descriptor, &status) != 0) {
        opened.m_nError = errno != 0 ? errno : EIO;
        ::close(descriptor);
        return opened;
    }
    if (S_ISDIR(status.st_mode)) {
        opened.m_nError = EISDIR;
        ::close(descriptor);
        return opened;
    }
    if (!S_ISREG(status.st_mode)) {
        opened.m_bNotRegular = true;
        ::close(descriptor);
        return opened;
    }
    // Reads of a regular file never wait; blocking mode is restored so that stdio sees no EAGAIN.
    const int current = ::fcntl(descriptor, F_GETFL);
    if (current >= 0)
        ::fcntl(descriptor, F_SETFL, current & ~O_NONBLOCK);
    // On success the stream owns the descriptor and fclose closes it, so only the failure path
    // closes it by hand.
    std::FILE* file = ::fdopen(descriptor, "rb");
    if (!file) {
        opened.m_nError = errno != 0 ? errno : EIO;
        ::close(descriptor);
        return opened;
    }
    opened.m_File.reset(file);
    opened.m_nSize = static_cast<std::uint64_t>(status.st_size);
#else
    std::error_code ec;
    const fs::file_status status =
        links == ELinks::Refuse ? fs::symlink_status(path, ec) : fs::status(path, ec);
    if (ec) {
        opened.m_nError = ec.value();
        return opened;
    }
    if (fs::is_directory(status)) {
        opened.m_nError = EISDIR;
        return opened;
    }
    if (!fs::is_regular_file(status)) {
        opened.m_bNotRegular = true;
        return opened;
    }
    // Cleared so that an older value is not taken for this call's error.
    errno = 0;
    opened.m_File.reset(_wfopen(path.c_str(), L"rb"));
    if (!opened.m_File) {
        opened.m_nError = errno != 0 ? errno : ENOENT;
        return opened;
    }
    opened.m_nSize = fs::file_size(path, ec);
#endif
    return opened;
}

} // namespace regularfile
