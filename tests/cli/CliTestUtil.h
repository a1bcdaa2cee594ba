#pragma once

#include "Cli.h"
#include "ProjectFile.h"
#include "StorageTestUtil.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

// Runs the batch tool's commands in the test process and reads what they print.

using namespace cli; // the tests speak of the batch tool's commands, exit codes and helpers

struct CResult {
    int m_nStatus;
    std::string m_Out;
    std::string m_Err;
};

inline CResult RunArgs(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    CCliIo io{out, err};
    const int status = RunCli(args, io);
    return {status, out.str(), err.str()};
}

// `build` fills the project; the work is saved as `name` in `dir` and its path returned.
template <typename Build> std::string SaveWork(const CTempDir& dir, const std::string& name, Build build) {
    CProject project;
    build(project);
    CTestAxes axes;
    const auto path = dir / name;
    EXPECT_TRUE(SaveProject(project, path, axes.Axes()));
    return path.string();
}

inline std::string Example(const char* name) {
    return (std::filesystem::path(QUANVEL_EXAMPLES) / name).string();
}

// Only the line feed is removed, so CSV rows keep their trailing "\r". A final line break adds no
// empty line.
inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}
