#include "ProjectFileDetail.h"

#include "Cp1251.h"
#include "MessageSink.h"
#include "ProjectFile.h"
#include "StorageTexts.h"

#include <cerrno>

namespace fs = std::filesystem;

namespace projectfile {

std::string Fill(std::string_view pattern, std::initializer_list<std::string_view> args) {
    std::string out;
    auto arg = args.begin();
    for (std::size_t k = 0; k < pattern.size(); ++k) {
        if (pattern[k] == '%' && k + 1 < pattern.size() && pattern[k + 1] == 's' && arg != args.end()) {
            out += *arg++;
            ++k;
        } else {
            out += pattern[k];
        }
    }
    return out;
}

std::string PathText(const fs::path& path) {
    const std::u8string utf8 = path.u8string();
    return Utf8ToCp1251(std::string_view(reinterpret_cast<const char*>(utf8.data()), utf8.size()));
}

std::FILE* OpenFile(const fs::path& path, const char* mode) {
#ifdef _WIN32
    std::wstring wide(mode, mode + std::char_traits<char>::length(mode));
    return _wfopen(path.c_str(), wide.c_str());
#else
    return std::fopen(path.c_str(), mode);
#endif
}

void ReportFile(std::string_view pattern, const fs::path& path, int code) {
    MessageSink().Show(IMessageSink::EKind::Exclamation, Fill(pattern, {PathText(path), SystemCause(code)}));
}

} // namespace projectfile

std::string SystemCause(int code) {
    switch (code) {
    case ENOENT:
        return std::string(texts::kSysNotFound);
    case EACCES:
    case EPERM:
        return std::string(texts::kSysAccess);
    case EISDIR:
        return std::string(texts::kSysIsDirectory);
    case ENOSPC:
        return std::string(texts::kSysNoSpace);
    case EROFS:
        return std::string(texts::kSysReadOnlyFs);
    case EMFILE:
    case ENFILE:
        return std::string(texts::kSysTooManyFiles);
    case ENAMETOOLONG:
        return std::string(texts::kSysNameTooLong);
    case ENOTDIR:
        return std::string(texts::kSysNotDirectory);
    case EIO:
        return std::string(texts::kSysIo);
    default:
        return std::string(texts::kSysOtherPrefix) + std::to_string(code);
    }
}
