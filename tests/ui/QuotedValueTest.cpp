// A message that quotes a refused value quotes at most its first characters, however long the value
// (a 10 MB pasted cell made a message box that froze the program).
#include "entry/ElementsLogic.h"
#include "entry/FormulasLogic.h"

#include "MessageSink.h"
#include "Project.h"
#include "RecordingSink.h"
#include "Templates.h"

#include <gtest/gtest.h>

namespace {

// Ten mebibytes of 'y' behind a single 'z', so a test can tell the start of the value from its
// repeated body.
const std::string kHuge = "z" + std::string(10 << 20, 'y');
// The limit counts the leading 'z', which leaves one 'y' fewer, and the three dots come on top of
// it.
const std::string kQuoted = "z" + std::string(kMaxQuotedChars - 1, 'y') + "...";

} // namespace

// The edge lies between the third and fourth cases: a value of exactly kMaxQuotedChars stays
// whole, one more character brings the dots.
TEST(QuotedValue, LongValuesAreCutShort) {
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"abc", "abc"},
        {std::string(kMaxQuotedChars, 'a'), std::string(kMaxQuotedChars, 'a')},
        {std::string(kMaxQuotedChars + 1, 'a'), std::string(kMaxQuotedChars, 'a') + "..."},
        {kHuge, kQuoted},
    };
    for (const auto& [value, quoted] : cases)
        EXPECT_EQ(QuotedValue(value), quoted) << value.size();
}

TEST(QuotedValue, MessagesAboutAHugeCellQuoteItsBeginning) {
    std::vector<std::string> messages;
    {
        CProject project;
        project.GetModel().SetElementCount(1);
        CMemoryCellTable grid;
        CElementsLogic::Fill(grid, project.GetModel());
        grid.Edit(1, 1, kHuge);
        // Save takes no sink argument, so the recorder has to exist before the call.
        CRecordingSink sink;
        EXPECT_FALSE(CElementsLogic::Save(grid, project));
        messages.push_back(sink.Texts().at(0));
    }
    {
        CProject project;
        project.AppendCharacteristic();
        project.m_nCharCount = 1;
        CMemoryCellTable grid;
        CFormulasLogic::Fill(grid, project);
        grid.Edit(1, 0, "!" + kHuge);
        CRecordingSink sink;
        EXPECT_FALSE(CFormulasLogic::Save(grid, project));
        messages.push_back(sink.Texts().at(0));
    }
    {
        double value = 0;
        // This message comes back as the return value, not through a sink.
        messages.push_back(templates::ReadTemplateParam(templates::FindTemplate("mmck")->m_Params[2], kHuge, value));
    }
    for (const std::string& message : messages) {
        EXPECT_LT(message.size(), 300u) << message.substr(0, 300);
        // The formula text begins with "!z", so two characters of its quote are not 'y'. The
        // shorter run of kMaxQuotedChars - 2 is therefore found in all three messages.
        EXPECT_NE(message.find(std::string(kMaxQuotedChars - 2, 'y') + "..."), std::string::npos)
            << message.substr(0, 300);
    }
}
