#include "ProjectFile.h"

#include "ArchiveStream.h"
#include "MessageSink.h"
#include "ProjectFileDetail.h"
#include "StorageTexts.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <string>
#include <system_error>

#if defined(__unix__) || defined(__APPLE__)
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

// Writes the project into `file`, puts it on the disk and closes it. False, with the message shown,
// when a record is missing or the file system fails.
bool WriteAndClose(CFilePtr file, const CProject& project, const fs::path& path, const CAxes& axes) {
    bool ok = false;
    {
        CArchiveStream ar(file.get());
        const EWriteResult result = WriteProject(ar, project, axes);
        if (result == EWriteResult::ModelFailed)
            MessageSink().Error(texts::kFileSaveError);
        if (result == EWriteResult::Ok) {
            ok = ar.Flush();
            if (!ok)
                ReportFile(texts::kWriteFailed, path, ar.ErrorCode());
        }
#if defined(QUANVEL_HAVE_FSYNC)
        // On the disk before it replaces the old file. Some file systems cannot sync (EINVAL).
        if (ok && fsync(fileno(file.get())) != 0 && errno != EINVAL) {
            ok = false;
            ReportFile(texts::kWriteFailed, path, errno);
        }
#endif
    }
    errno = 0;
    if (std::fclose(file.release()) != 0 && ok) {
        ok = false;
        ReportFile(texts::kWriteFailed, path, errno != 0 ? errno : EIO);
    }
    return ok;
}

// Where the folder takes no new file, an existing target that can be written is written in place, as a
// save without the temporary file would. Null when that is not the case either.
std::FILE* OpenInPlace(const fs::path& target) {
    std::error_code ec;
    if (!fs::is_regular_file(target, ec))
        return nullptr;
    // Opened for update first: that tells whether it can be written before anything is truncated.
    CFilePtr probe(OpenFile(target, "r+b"));
    if (!probe)
        return nullptr;
    probe.reset();
    return OpenFile(target, "wb");
}

} // namespace

bool SaveProject(const CProject& project, const fs::path& path, const CAxes& axes) {
    // Write beside the file that a link points to, so that the link stays a link.
    std::error_code ec;
    fs::path target = path;
    if (fs::is_symlink(path, ec)) {
        const fs::path resolved = fs::weakly_canonical(path, ec);
        if (!ec)
            target = resolved;
    }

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
                return WriteAndClose(std::move(inPlace), project, path, axes);
        }
        ReportFile(texts::kCreateFailed, path, cause);
        return false;
    }

    if (!WriteAndClose(std::move(file), project, path, axes)) {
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
