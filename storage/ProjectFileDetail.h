#pragma once

#include "ArchiveStream.h"
#include "AxisSettings.h"
#include "Project.h"
#include "RegularFile.h"
#include "TextFill.h"

#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

// What the data file's reader, writer and safe save share: file access, the file names and system
// causes as the messages show them, and the writer's encoding step the save streams into its file.
namespace projectfile {

// The messages' patterns are filled by the one text filler.
using texts::Fill;

// The file's name as the messages show it (cp1251).
std::string PathText(const std::filesystem::path& path);

// fopen over the platform's path type.
std::FILE* OpenFile(const std::filesystem::path& path, const char* mode);

using regularfile::CFilePtr;

// Shows the file system report `pattern` for `path` with the cause of errno `code`.
void ReportFile(std::string_view pattern, const std::filesystem::path& path, int code);

enum class EWriteResult { Ok, ModelFailed, ListMissing };

// Writes the whole project and the axes into `ar`; no message of its own.
EWriteResult WriteProject(CArchiveStream& ar, const CProject& project, const CAxes& axes);

} // namespace projectfile
