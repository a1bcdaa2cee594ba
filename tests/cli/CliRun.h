#pragma once

#include "Cli.h"

#include <sstream>
#include <string>
#include <vector>

// One run of the batch tool's command line in the test's own process.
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

inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}
