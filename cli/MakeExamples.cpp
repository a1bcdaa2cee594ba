// Writes the sample projects, built from the templates, into a folder: quanvel-make-examples DIR
#include "Examples.h"
#include "ProjectFile.h"

#include <cstdio>
#include <filesystem>

int main(int argc, char** argv) {
    // A wrong argument count exits with 2, a failed save with 1.
    if (argc != 2) {
        std::fprintf(stderr, "usage: quanvel-make-examples DIR\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    for (const CExample& example : Examples()) {
        // The project and axes are new for each example, so a manual Y axis set for one does not
        // carry over to the next.
        CProject project;
        CAxisSettings y = CAxisSettings::DefaultY(), x = CAxisSettings::DefaultX();
        double labelWidth = 0.0;
        const CAxes axes{y, x, labelWidth};
        BuildExample(example, project, axes);
        const std::filesystem::path file = folder / std::string(example.m_FileName);
        // The first failed save ends the run; files written before it stay in the folder.
        if (!SaveProject(project, file, axes))
            return 1;
        std::printf("%s\n", file.string().c_str());
    }
    return 0;
}
