#include "ProjectFile.h"

#include "MessageSink.h"
#include "ProjectFileDetail.h"
#include "StorageTexts.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <string>
#include <system_error>

#if defined(__unix__) || defined(__APPLE__)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#define QUANVEL_HAVE_FSYNC 1
#endif

// The safe save: the new file is written beside the old one and renamed over it.

namespace fs = std::filesystem;

using namespace projectfile;

namespace {

// A name for the temporary file beside `target` that no other save of this process uses.
fs::path TemporaryBeside(const fs::path& target, unsigned attempt) {
    static std::atomic<unsigned> s_nSerial{0};
    std::string name = "." + target.filename().string() + ".";
#if defined(QUANVEL_HAVE_FSYNC)
    name += std::to_string(static_cast<long>(getpid())) + "-";
#endif
    name += std::to_string(s_nSerial.fetch_add(1)) + "-" + std::to_string(attempt) + ".tmp";
    return target.parent_path() / name;
}

// Writes `bytes` into `file`, puts them on the disk and closes it. False, with the message shown, when
// the file system fails.
bool WriteAndClose(CFilePtr file, std::string_view bytes, const fs::path& path) {
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
    if (ok)
        ok = std::fflush(file.get()) == 0;
    if (!ok)
        ReportFile(texts::kWriteFailed, path, errno != 0 ? errno : EIO);
#if defined(QUANVEL_HAVE_FSYNC)
    // On the disk before it replaces the old file. Some file systems cannot sync (EINVAL).
    if (ok && fsync(fileno(file.get())) != 0 && errno != EINVAL) {
        ok = false;
        ReportFile(texts::kWriteFailed, path, errno);
    }
#endif
    errno = 0;
    if (std::fclose(file.release()) != 0 && ok) {
        ok = false;
        ReportFile(texts::kWriteFailed, path, errno != 0 ? errno : EIO);
    }
    return ok;
}

// Where the folder takes no new file, an existing regular target that can be written is written in
// place, as a save without the temporary file would. It is emptied only once it is open for writing
// and known to be a regular file. Null when that is not the case either.
std::FILE* OpenInPlace(const fs::path& target) {
#if defined(QUANVEL_HAVE_FSYNC)
    const int descriptor = ::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0)
        return nullptr;
    struct stat status {};
    const int flags = ::fcntl(descriptor, F_GETFL);
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) || flags < 0 ||
        ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) != 0 || ::ftruncate(descriptor, 0) != 0) {
        ::close(descriptor);
        return nullptr;
    }
    std::FILE* file = ::fdopen(descriptor, "wb");
    if (!file)
        ::close(descriptor);
    return file;
#else
    std::error_code ec;
    if (!fs::is_regular_file(target, ec))
        return nullptr;
    CFilePtr probe(OpenFile(target, "r+b"));
    if (!probe)
        return nullptr;
    probe.reset();
    return OpenFile(target, "wb");
#endif
}

// Whether a save may replace what `target` names: nothing yet, or a regular file with a write
// permission bit. The mode bits decide, not whether this process could write it (root could), since
// a file marked read-only is one its owner meant to keep.
bool TargetAcceptsSave(const fs::path& target) {
    std::error_code ec;
    const fs::file_status status = fs::status(target, ec);
    if (ec || status.type() == fs::file_type::not_found)
        return true; // a new name; the create reports any other trouble
    if (status.type() != fs::file_type::regular) {
        MessageSink().Show(IMessageSink::EKind::Exclamation, std::string(texts::kCannotSaveFile));
        return false;
    }
    constexpr fs::perms kWrite = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    if ((status.permissions() & kWrite) == fs::perms::none) {
        MessageSink().Show(IMessageSink::EKind::Exclamation, std::string(texts::kFileReadOnly));
        return false;
    }
    return true;
}

} // namespace

bool SaveProject(const CProject& project, const fs::path& path, const CAxes& axes) {
    // The whole file is encoded before anything on the disk is touched, so a work that cannot be
    // encoded leaves every file as it was.
    std::string bytes;
    if (!EncodeProject(project, axes, bytes))
        return false;

    // Write beside the file that a link points to, so that the link stays a link.
    std::error_code ec;
    fs::path target = path;
    if (fs::is_symlink(path, ec)) {
        const fs::path resolved = fs::weakly_canonical(path, ec);
        if (!ec)
            target = resolved;
    }
    if (!TargetAcceptsSave(target))
        return false;

    fs::path temporary;
    CFilePtr file;
    for (unsigned attempt = 0; attempt < 100 && !file; ++attempt) {
        temporary = TemporaryBeside(target, attempt);
        errno = 0;
        file.reset(OpenFile(temporary, "wbx"));
        if (!file && errno != EEXIST)
            break;
    }
    if (!file) {
        const int cause = errno != 0 ? errno : EACCES;
        // Only a refusal of the folder: out of space, an in-place write could lose the old file too.
        if (cause == EACCES || cause == EPERM) {
            CFilePtr inPlace(OpenInPlace(target));
            if (inPlace)
                return WriteAndClose(std::move(inPlace), bytes, path);
        }
        ReportFile(texts::kCreateFailed, path, cause);
        return false;
    }

    if (!WriteAndClose(std::move(file), bytes, path)) {
        fs::remove(temporary, ec);
        return false;
    }

    // The new file takes the permissions of the one it replaces.
    const fs::file_status old = fs::status(target, ec);
    if (!ec && fs::is_regular_file(old))
        fs::permissions(temporary, old.permissions(), ec);
    fs::rename(temporary, target, ec);
    if (ec) {
        fs::remove(temporary, ec);
        ReportFile(texts::kReplaceFailed, path, ec.value());
        return false;
    }
    return true;
}
