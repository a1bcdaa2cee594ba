/*
 * Words file names and errno codes as the cp1251 text the messages show, and opens files from the
 * platform's path type. A failure report passes through ReportFile, which fills its pattern with
 * the name from PathText and the cause from SystemCause. SystemCause answers the codes it lists
 * from fixed texts and asks TranslatedSystemText about the rest. No state is kept between calls.
 */
#include "ProjectFileDetail.h"

#include "Cp1251.h"
#include "MessageSink.h"
#include "ProjectFile.h"
#include "StorageTexts.h"

#include <cerrno>
#include <clocale>
#include <cstring>

#if defined(__GLIBC__)
#include <locale.h>
#endif

namespace fs = std::filesystem;

namespace projectfile {

// The path goes through UTF-8 whatever its native encoding, so one conversion serves each
// platform. The cast is needed where u8string yields char8_t, which does not convert to char.
std::string PathText(const fs::path& path) {
    const std::u8string utf8 = path.u8string();
    return Utf8ToCp1251(std::string_view(reinterpret_cast<const char*>(utf8.data()), utf8.size()));
}

std::FILE* OpenFile(const fs::path& path, const char* mode) {
#ifdef _WIN32
    // Widened character by character, which is right for ASCII modes such as "rb".
    std::wstring wide(mode, mode + std::char_traits<char>::length(mode));
    return _wfopen(path.c_str(), wide.c_str());
#else
    return std::fopen(path.c_str(), mode);
#endif
}

// The name fills the pattern's first place and the cause its second. `code` is a parameter because
// the calls made here could overwrite errno.
void ReportFile(std::string_view pattern, const fs::path& path, int code) {
    MessageSink().Show(IMessageSink::EKind::Exclamation, Fill(pattern, {PathText(path), SystemCause(code)}));
}

} // namespace projectfile

namespace {

// The system's own text for `code` in the user's language, when the system has one in that language;
// empty otherwise (the caller then has a Russian text of its own).
std::string TranslatedSystemText(int code) {
#if defined(__GLIBC__)
    // Separate locale objects leave the program's global locale alone; "" takes the language from
    // the environment.
    const locale_t user = newlocale(LC_MESSAGES_MASK, "", static_cast<locale_t>(nullptr));
    const locale_t plain = newlocale(LC_MESSAGES_MASK, "C", static_cast<locale_t>(nullptr));
    std::string text, untranslated;
    // A null name marks a number that is no errno code; its generic "unknown error" text must not
    // pass for a translation.
    if (user != nullptr && plain != nullptr && strerrorname_np(code) != nullptr) {
        text = strerror_l(code, user);
        untranslated = strerror_l(code, plain);
    }
    if (user != nullptr)
        freelocale(user);
    if (plain != nullptr)
        freelocale(plain);
    // Text equal to the "C" locale's means no translation exists, as under an English locale, so
    // the caller falls back to kSysUnknown.
    if (text.empty() || text == untranslated)
        return {};
    // The system's texts are UTF-8 in a UTF-8 locale; the messages are cp1251.
    return Utf8ToCp1251(text);
#else
    (void)code;
    return {};
#endif
}

} // namespace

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
    case EOPNOTSUPP:
        return std::string(texts::kSysNotSupported);
    case ELOOP:
        return std::string(texts::kSysLinkLoop);
    case ENXIO:
    case ENODEV:
        return std::string(texts::kSysNoDevice);
    case EINVAL:
        return std::string(texts::kSysInvalid);
    case EEXIST:
        return std::string(texts::kSysExists);
    case EBUSY:
    case ETXTBSY:
        return std::string(texts::kSysBusy);
    case EFBIG:
        return std::string(texts::kSysTooLarge);
    case EXDEV:
        return std::string(texts::kSysCrossDevice);
    case EDQUOT:
        return std::string(texts::kSysQuota);
    case ENOMEM:
        return std::string(texts::kSysNoMemory);
    default: {
        std::string text = TranslatedSystemText(code);
        return text.empty() ? std::string(texts::kSysUnknown) : text;
    }
    }
}
