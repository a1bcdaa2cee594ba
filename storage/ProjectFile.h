#pragma once

#include "AxisSettings.h"
#include "Project.h"

#include <filesystem>
#include <string>
#include <string_view>

// The .qvl data file: the whole project plus the graph window's axes.
//
// SaveProject writes to a temporary file beside `path` and renames it over the target, so a failed save
// never destroys the previous file; only where the folder takes no new file but the target exists and
// can be written is the target written in place. The work is encoded completely before any file is
// touched. A target that is not a regular file ("Невозможно сохранить файл") or has no write permission
// bit ("Файл только для чтения", whoever saves) is refused. LoadProject opens without waiting and reads
// only a regular file (anything else: "Невозможно открыть файл"); it decodes and checks the whole file first;
// only a file that decodes completely replaces the project (through Reset, so default names and
// counters come out as a plain load gives them) and the axes. A failed load leaves the project and the
// axes as they were.
// Every failure is reported through the message sink with its message texts.
bool SaveProject(const CProject& project, const std::filesystem::path& path, const CAxes& axes);
bool LoadProject(CProject& project, const std::filesystem::path& path, const CAxes& axes);

// The same decode over bytes already in memory, with `fileName` as the messages name the file: what
// LoadProject does once the file is open.
bool DecodeProject(CProject& project, std::string_view bytes, const CAxes& axes, std::string_view fileName);
// The bytes SaveProject writes, into `bytes`. False (with the save's message when the model section
// fails) when a record is missing from its list; `bytes` then holds what was written before.
bool EncodeProject(const CProject& project, const CAxes& axes, std::string& bytes);

// The cause of a failed file operation as the messages word it (cp1251), from its errno code.
std::string SystemCause(int code);
