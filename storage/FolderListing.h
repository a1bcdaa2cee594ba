#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// Where the report finds its graph images: the files of one folder whose names end in an extension.
class IFolderListing {
public:
    virtual ~IFolderListing() = default;
    // The names (cp1251) of the files in `folderText` (cp1251, as typed) whose names end in `extension`
    // (such as ".jpg", compared without regard to case), in the order the report lists them. Empty when
    // the folder cannot be read or nothing matches.
    virtual std::vector<std::string> Find(const std::string& folderText,
                                          std::string_view extension) const = 0;
};

// The file system's listing. The folder is the folder text followed by the platform's separator; every
// entry that is not a folder counts, and the names come sorted byte by byte so that a page is
// reproducible whatever order the directory keeps.
class CFileSystemListing final : public IFolderListing {
public:
    std::vector<std::string> Find(const std::string& folderText, std::string_view extension) const override;
};

// Whether `name` ends in `extension`, ignoring the case of Latin letters ("Graph0.JPG" ends in ".jpg").
bool EndsWithExtension(std::string_view name, std::string_view extension);

// The file `name` (cp1251) of the folder `folderText` (cp1251, as typed): the folder text, the platform's
// separator and the name, as the listing joins them.
std::filesystem::path FolderFilePath(const std::string& folderText, const std::string& name);
