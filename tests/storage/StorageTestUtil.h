#pragma once

// QUANVEL_TEST_ASAN: built with the address sanitizer, under which the address space cannot be capped.
#if defined(__SANITIZE_ADDRESS__)
#define QUANVEL_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUANVEL_TEST_ASAN 1
#endif
#endif

#include "ArchiveStream.h"
#include "AxisSettings.h"
#include "Project.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class CTempDir {
public:
    CTempDir() {
        // The name depends on a single random number, and an already existing folder would be
        // accepted without an error.
        std::random_device random;
        m_Path = std::filesystem::temp_directory_path() / ("quanvel-test-" + std::to_string(random()));
        std::filesystem::create_directories(m_Path);
    }
    ~CTempDir() {
        std::error_code ec;
        // Gives the owner back the rights a test may have taken from the folder, since removal
        // needs them. Errors go to ec because a destructor must not throw.
        std::filesystem::permissions(m_Path, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(m_Path, ec);
    }
    const std::filesystem::path& Path() const { return m_Path; }
    std::filesystem::path operator/(const std::string& name) const { return m_Path / name; }

private:
    std::filesystem::path m_Path;
};

// The file's section of the graph window's axes as a new program holds them.
inline std::string DefaultAxesBytes() {
    std::string bytes;
    CArchiveStream ar(bytes);
    // Y is written before X, and the fields in this fixed order; changing either changes the
    // bytes.
    for (const CAxisSettings& axis : {CAxisSettings::DefaultY(), CAxisSettings::DefaultX()}) {
        ar.WriteDword(axis.m_bManual);
        ar.WriteDouble(axis.m_dMin);
        ar.WriteDouble(axis.m_dMax);
        ar.WriteDouble(axis.m_dStep);
        ar.WriteDword(axis.m_bGrid);
        ar.WriteDword(axis.m_bAutoFont);
        ar.WriteWord(axis.m_nFontSize);
    }
    ar.WriteDouble(0.0);
    return bytes;
}

inline std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
    // Truncation drops any longer earlier content.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Axes owned by a test.
struct CTestAxes {
    // The members must outlive any use of Axes() that refers to them.
    CAxisSettings m_Y = CAxisSettings::DefaultY();
    CAxisSettings m_X = CAxisSettings::DefaultX();
    double m_dYLabelWidth = 0.0;
    CAxes Axes() { return {m_Y, m_X, m_dYLabelWidth}; }
};
