/*
 * Guards the example works in the examples folder in two ways. Rebuilding them from their
 * descriptions must give the same bytes as the stored files, and the numbers stored in them must
 * agree with the closed-form answers of their queueing models. For the second check the parameters
 * are read back from the loaded work, at its own point or at a sweep step, and handed to the
 * closed form, whose probabilities and characteristics are compared with the work's.
 */
#include "Examples.h"
#include "ProjectFile.h"
#include "StorageTestUtil.h"
#include "TemplateClosedForms.h"
#include "Templates.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace templates;

namespace {

void ExpectClose(double actual, double expected, const std::string& what) {
    // The tolerance is absolute for expected values up to 1 and relative above it: 2e-5 for a
    // probability of 0.01, but 8e-5 for a mean of 4.
    EXPECT_NEAR(actual, expected, 2e-5 * std::max(1.0, std::fabs(expected))) << what;
}

TEST(Examples, CommittedFilesAreWhatTheGeneratorWrites) {
    CTempDir dir;
    for (const CExample& example : Examples()) {
        CProject project;
        CTestAxes axes;
        BuildExample(example, project, axes.Axes());
        const auto path = dir / std::string(example.m_FileName);
        ASSERT_TRUE(SaveProject(project, path, axes.Axes()));
        EXPECT_EQ(ReadBytes(path),
                  ReadBytes(std::filesystem::path(QUANVEL_EXAMPLES) / std::string(example.m_FileName)))
            << example.m_FileName << ": run quanvel-make-examples examples";
    }
}

// The template's parameters with each rate taken from the element of its name at sweep step `step`
// (or at the point itself when `step` is negative).
std::vector<double> ValuesAt(const CExample& example, const CProject& project, int step) {
    const CTemplate& templ = *FindTemplate(example.m_Template);
    std::vector<double> values = example.m_Values;
    // Integer parameters, such as a number of places, keep the example's value because they shape
    // the chain and are not elements of it. Each other parameter needs an element of the same
    // name, as the index found is used unchecked by the lines below.
    for (std::size_t k = 0; k < templ.m_Params.size(); ++k) {
        if (templ.m_Params[k].m_bInteger)
            continue;
        int index = -1;
        project.GetModel().FindElement(templ.m_Params[k].m_Name, &index);
        values[k] = step < 0 ? project.GetModel().GetElement(index)->GetValue()
                             : SweepValue((*project.m_pVarSettings)[std::size_t(index)], unsigned(step));
    }
    return values;
}

// Each example reproduces its queueing model's closed form at its own point and at every sweep step.
TEST(Examples, ReproduceTheClosedForms) {
    for (const CExample& example : Examples()) {
        const std::string file(example.m_FileName);
        CProject project;
        CTestAxes axes;
        ASSERT_TRUE(LoadProject(project, std::filesystem::path(QUANVEL_EXAMPLES) / file, axes.Axes()));
        const CModel& model = project.GetModel();

        const auto point =
            closedform::Answer(std::string(example.m_Template), ValuesAt(example, project, -1));
        // Sizes are asserted before the loops, since both sides are indexed with the same counter.
        ASSERT_EQ(point.m_Probabilities.size(), model.GetSize()) << file;
        ASSERT_TRUE(model.GetProbabilities());
        for (unsigned k = 0; k < model.GetSize(); ++k)
            ExpectClose(model.GetProbabilities()[k], point.m_Probabilities[k],
                        file + " p" + std::to_string(k));
        ASSERT_EQ(point.m_Characteristics.size(), project.m_nCharCount);
        for (unsigned q = 0; q < project.m_nCharCount; ++q)
            ExpectClose(project.GetCharacteristic(q)->GetValue(), point.m_Characteristics[q],
                        file + " " + project.GetCharacteristic(q)->GetName());

        ASSERT_TRUE(project.VarTableUsable()) << file;
        const CVarResults& table = *project.m_pVarResults;
        for (unsigned s = 0; s < project.m_nSteps; ++s) {
            const auto step =
                closedform::Answer(std::string(example.m_Template), ValuesAt(example, project, int(s)));
            const std::string where = file + " step " + std::to_string(s);
            for (unsigned k = 0; k < model.GetSize(); ++k)
                ExpectClose(table.At(k, s), step.m_Probabilities[k], where + " p" + std::to_string(k));
            // The sweep table holds the state probabilities first and the characteristics after
            // them, so characteristic q is at GetSize() + q. With 9 states, characteristic 2 is at
            // index 11.
            for (unsigned q = 0; q < project.m_nCharCount; ++q)
                ExpectClose(table.At(model.GetSize() + q, s), step.m_Characteristics[q],
                            where + " " + project.GetCharacteristic(q)->GetName());
        }
    }
}

} // namespace
