/*
 * Checks the rules behind the shell's commands, dialogs and value views by calling plain
 * functions, with no window or dialog built. The command tests set flags on a CProject and ask
 * IsCommandEnabled what they allow. The dialog tests pass typed values to the Apply functions,
 * then read the returned message, empty on success, and what the project now holds. The tests of
 * view rows need a solved chain first, because the rows show the probabilities of the last
 * successful solve. No project is shared between tests, so flags left by one cannot decide
 * another.
 */
#include "Commands.h"
#include "DialogLogic.h"
#include "MainFrame.h"
#include "Project.h"
#include "RecordingSink.h"
#include "SystemError.h"
#include "Texts.h"
#include "ValueViewRows.h"
#include "ScopedLocale.h"
#include "SolvedCharacteristics.h"

#include "CpLiteral.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

// Copies the view into a std::string, so that expected texts can be joined with + and kept in the
// case tables.
std::string Cp(std::string_view text) {
    return std::string(text);
}

} // namespace

TEST(CommandRules, EachRuleReadsExactlyItsFlags) {
    // Every conditional command, with the one configuration of flags that just enables it; taking away
    // any one of those flags must grey it again.
    struct Case {
        int id;
        // Each step raises one condition. The bool stands apart from the project because
        // IsCommandEnabled takes the state of the windows as an argument of its own.
        std::vector<std::function<void(CProject&, bool&)>> needs;
    };
    const auto elementCountSet = [](CProject& p, bool&) { p.GetModel().m_bElementCountSet = true; };
    // Writes the count directly instead of calling SetElementCount, so that "count is set" and
    // "count is not zero" can be switched separately.
    const auto someElements = [](CProject& p, bool&) { p.GetModel().m_nElementCount = 2; };
    const auto sizeSet = [](CProject& p, bool&) { p.GetModel().m_bSizeSet = true; };
    const auto matrixEntered = [](CProject& p, bool&) { p.GetModel().m_bMatrixEntered = true; };
    const auto solved = [](CProject& p, bool&) { p.GetModel().m_bSolved = true; };
    const auto charCountSet = [](CProject& p, bool&) { p.m_bCharCountSet = true; };
    const auto formulasEntered = [](CProject& p, bool&) { p.m_bFormulasEntered = true; };
    const auto varEntered = [](CProject& p, bool&) { p.m_bVarEntered = true; };
    const auto windowsClosed = [](CProject&, bool& closed) { closed = true; };
    const Case cases[] = {
        {ID_DATA, {windowsClosed}},
        {ID_ELEMENTS, {elementCountSet, someElements, windowsClosed}},
        {ID_MATRIX, {sizeSet, windowsClosed}},
        {ID_VARIED_ELEMENTS, {elementCountSet, matrixEntered}},
        {ID_FORMULA_COUNT, {elementCountSet, matrixEntered}},
        {ID_FORMULAS, {charCountSet, matrixEntered}},
        {ID_PROBABILITIES, {sizeSet, elementCountSet, matrixEntered}},
        {ID_CHARACTERISTICS, {formulasEntered, solved}},
        {ID_VARIATION, {varEntered, solved}},
        {ID_TRANSIENT, {sizeSet, matrixEntered}},
        {ID_ABSORPTION, {sizeSet, matrixEntered}},
    };
    for (const Case& c : cases) {
        // The loop runs one step past the last need: that final pass leaves nothing out and is the
        // one where the command must be enabled. ID_ELEMENTS has three needs, so passes 0, 1 and 2
        // each drop one and expect it grey, and pass 3 expects it enabled.
        for (std::size_t skip = 0; skip <= c.needs.size(); ++skip) {
            // A new project per pass, otherwise a flag raised in the previous pass would stand in
            // for the one being skipped.
            CProject project;
            bool closed = false;
            for (std::size_t k = 0; k < c.needs.size(); ++k) {
                if (k != skip)
                    c.needs[k](project, closed);
            }
            EXPECT_EQ(IsCommandEnabled(c.id, project, closed), skip == c.needs.size())
                << "command " << c.id << " without need #" << skip;
        }
    }
}

// The refusal of an absorbing state clears "matrix entered" and points to the absorption command:
// that command, and the transient one, stay reachable on the chain the matrix still holds.
TEST(CommandRules, AbsorptionStaysReachableAfterTheAbsorbingRefusal) {
    CProject project;
    CModel& model = project.GetModel();
    // Zero elements is a valid count. Setting it means the probabilities command is later greyed
    // by the cleared matrix flag, not by an element count that was never given.
    ASSERT_TRUE(model.SetElementCount(0));
    ASSERT_TRUE(model.SetSize(3));
    ASSERT_TRUE(model.SetRate(0, 1, 1.0f));
    ASSERT_TRUE(model.SetRate(1, 0, 2.0f));
    // Row 2 gets no rate at all, so its diagonal, the sum of the rates leaving the state, is zero
    // and Solve refuses the chain.
    ASSERT_TRUE(model.SetRate(1, 2, 0.5f)); // 2 has no way out
    ASSERT_EQ(model.Solve(), SOLVE_ZERO_DIAGONAL);
    EXPECT_FALSE(model.m_bMatrixEntered);
    EXPECT_FALSE(IsCommandEnabled(ID_PROBABILITIES, project, false));
    // Enabled although "matrix entered" is now false. On a new project the same two commands are
    // grey without that flag, so their rule must also recognise a chain kept after this refusal.
    EXPECT_TRUE(IsCommandEnabled(ID_ABSORPTION, project, false));
    EXPECT_TRUE(IsCommandEnabled(ID_TRANSIENT, project, false));
    EXPECT_TRUE(IsCommandEnabled(ID_STATE_DIAGRAM, project, false));
    // Another size is another chain: nothing is left to analyse.
    ASSERT_TRUE(model.SetSize(4));
    EXPECT_FALSE(IsCommandEnabled(ID_ABSORPTION, project, false));
}

TEST(CommandRules, UnconditionalCommandsIgnoreEveryFlag) {
    CProject project;
    // The new project has had nothing entered and the windows count as open, which is the least
    // favourable state for a command.
    for (int id :
         {ID_FILE_NEW, ID_FILE_TEMPLATE, ID_FILE_LOAD, ID_FILE_SAVE, ID_REPORT, ID_APP_EXIT, ID_USER_INFO,
          ID_GRAPH, ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR, ID_HELP_CONTENTS, ID_APP_ABOUT})
        EXPECT_TRUE(IsCommandEnabled(id, project, false)) << id;
}

TEST(ShellMessages, SolveFailureNamesTheCode) {
    const std::string prefix = Cp(texts::kSolveFailedPrefix);
    EXPECT_EQ(prefix, Cp(CP("Ошибка при расчете вероятностей:\n")));
    EXPECT_EQ(SolveFailureMessage(SOLVE_ZERO_DIAGONAL), prefix + Cp(texts::kSolveZeroDiagonal));
    EXPECT_EQ(SolveFailureMessage(SOLVE_NEGATIVE), prefix + Cp(texts::kSolveNegative));
    EXPECT_EQ(SolveFailureMessage(SOLVE_SUM_NOT_ONE), prefix + Cp(texts::kSolveSumNotOne));
    EXPECT_EQ(SolveFailureMessage(SOLVE_UPDATE_FAILED), prefix + Cp(texts::kSolveUpdateFailed));
    // An unknown code must still give a usable message, so the prefix stands alone.
    EXPECT_EQ(SolveFailureMessage(3), prefix); // a code not in the table adds nothing
}

TEST(ShellMessages, ShowSystemError) {
    // The sink has to exist before the calls, as it records the messages that would otherwise be
    // shown to the user.
    CRecordingSink sink;
    // Code 0 means no error, so no message may appear.
    ShowSystemError(0);
    EXPECT_TRUE(sink.m_Messages.empty());
    ShowSystemError(99999);
    EXPECT_EQ(sink.m_Messages, (std::vector<std::pair<IMessageSink::EKind, std::string>>{
                                   {IMessageSink::EKind::Error, Cp(CP("Неизвестная ошибка"))}}));
}

TEST(ShellMessages, SystemErrorText) {
    // The wording for a known code depends on the system, so the test only asks that there is a
    // text and that it is not the fallback.
    EXPECT_FALSE(SystemErrorText(ENOENT).empty());
    EXPECT_NE(SystemErrorText(ENOENT), Cp(CP("Неизвестная ошибка")));
    EXPECT_EQ(SystemErrorText(99999), Cp(CP("Неизвестная ошибка")));
    // The largest unsigned value turns into -1 when passed on as an int; it must end in the
    // fallback text as well.
    EXPECT_EQ(SystemErrorText(0xFFFFFFFFu), Cp(CP("Неизвестная ошибка")));
}

TEST(DialogFields, WholeNumbersWithinTheirBounds) {
    // Two different refusals: the first for text that is not a plain run of digits, the second for
    // a number outside the limits.
    const std::string notNumber = Cp(CP("Введите целое неотрицательное число."));
    const std::string bounds = Cp(CP("Введите целое число от 0 до 2000."));
    struct Case {
        const char* text;
        // Exactly one of value and message is filled: a refused text has no value, an accepted one
        // has an empty message.
        std::optional<unsigned> value;
        std::string message;
    };
    // Blanks around the digits are ignored, but a sign, point or exponent is refused even where
    // the value would fit, as in "+3" or "1e3". The twenty-digit number exceeds 64 bits and must
    // still be reported as out of bounds, not as "not a number" or as a wrapped small value.
    const Case cases[] = {
        {"0", 0u, {}},
        {"2000", 2000u, {}},
        {" 17 ", 17u, {}},
        {"2001", {}, bounds},
        {"99999999999999999999", {}, bounds},
        {"", {}, notNumber},
        {"-1", {}, notNumber},
        {"+3", {}, notNumber},
        {"1.5", {}, notNumber},
        {"1e3", {}, notNumber},
        {"12a", {}, notNumber},
    };
    for (const Case& c : cases) {
        const CFieldCheck check = CheckUnsignedField(c.text, 0, 2000);
        EXPECT_EQ(check.m_nValue, c.value) << c.text;
        EXPECT_EQ(check.m_strMessage, c.message) << c.text;
    }
    // The limits in the message come from the arguments, so a field that starts at 2 says so.
    EXPECT_EQ(CheckUnsignedField("1", 2, 2000).m_strMessage, Cp(CP("Введите целое число от 2 до 2000.")));
}

TEST(DataDialog, FlagsFollowWhatChanged) {
    // Brings a project to 2 elements and 4 states with all four flags raised. The order matters:
    // changing the size clears the flags and renews the matrices, so the flags and the rate are
    // set only afterwards. The last argument of ApplyDataDialog is, throughout this test, the size
    // the model has at the moment of the call.
    const auto prepared = [](CProject& project) {
        ASSERT_EQ(ApplyDataDialog(project, 2, 4, project.GetModel().m_nSize), "");
        project.m_bVarEntered = project.m_bFormulasEntered = project.m_bCharsComputed = project.m_bVarDone =
            true;
        project.GetModel().SetRate(0, 1, 5.0f);
    };
    {
        CProject project; // nothing changed: every flag and the matrix kept
        prepared(project);
        EXPECT_EQ(ApplyDataDialog(project, 2, 4, 4), "");
        EXPECT_TRUE(project.m_bVarEntered && project.m_bFormulasEntered && project.m_bCharsComputed &&
                    project.m_bVarDone);
        EXPECT_EQ(project.GetModel().GetRate(0, 1), 5.0f);
    }
    {
        CProject project; // only the element count: the sweep setting alone is invalid
        prepared(project);
        EXPECT_EQ(ApplyDataDialog(project, 3, 4, 4), "");
        EXPECT_FALSE(project.m_bVarEntered);
        EXPECT_TRUE(project.m_bFormulasEntered && project.m_bCharsComputed && project.m_bVarDone);
        EXPECT_EQ(project.GetModel().m_nElementCount, 3);
    }
    {
        CProject project; // the size: four flags cleared, the matrices fresh
        prepared(project);
        EXPECT_EQ(ApplyDataDialog(project, 2, 5, 4), "");
        // The negated "or" passes only if all four flags are clear, so one flag left standing is
        // enough to fail.
        EXPECT_FALSE(project.m_bVarEntered || project.m_bFormulasEntered || project.m_bCharsComputed ||
                     project.m_bVarDone);
        EXPECT_EQ(project.GetModel().m_nSize, 5);
        EXPECT_EQ(project.GetModel().GetRate(0, 1), 0.0f);
    }
    {
        CProject project; // bounds: 0 elements and 2000 of both are fine
        EXPECT_EQ(ApplyDataDialog(project, 0, 2000, 3), "");
        EXPECT_TRUE(project.GetModel().m_bElementCountSet && project.GetModel().m_bSizeSet);
        EXPECT_EQ(ApplyDataDialog(project, 2000, 2000, 2000), "");
    }
    {
        CProject project; // a refused size: the element count is already applied
        // The element count is applied before the size and is not rolled back. Size 1 is refused,
        // so the model ends with the new count 4 and its old size 3.
        EXPECT_EQ(ApplyDataDialog(project, 4, 1, 3), Cp(CP("Ошибка при задании размера матрицы!")));
        EXPECT_EQ(project.GetModel().m_nElementCount, 4);
        EXPECT_EQ(project.GetModel().m_nSize, 3);
        EXPECT_EQ(ApplyDataDialog(project, 2001, 3, 3), Cp(CP("Ошибка при задании числа элементов!")));
    }
}

TEST(FormulaCountDialog, OffersOneAndClearsOnChange) {
    CProject project;
    // Before any count is set the dialog offers 1.
    EXPECT_EQ(FormulaCountShown(project), 1u);
    project.m_bFormulasEntered = project.m_bCharsComputed = true;
    EXPECT_EQ(ApplyFormulaCount(project, 3), "");
    EXPECT_EQ(project.m_nCharCount, 3);
    EXPECT_TRUE(project.m_bCharCountSet);
    EXPECT_FALSE(project.m_bFormulasEntered || project.m_bCharsComputed);
    EXPECT_EQ(FormulaCountShown(project), 3u);

    // The flags are raised again and the same count is applied: formulas and results survive
    // because 3 equals the count already held.
    project.m_bFormulasEntered = project.m_bCharsComputed = true;
    EXPECT_EQ(ApplyFormulaCount(project, 3), "");
    EXPECT_TRUE(project.m_bFormulasEntered && project.m_bCharsComputed);

    // 2001 differs from 3, so the flags are cleared as for any change, and only then is the number
    // refused; the old count stays.
    EXPECT_EQ(ApplyFormulaCount(project, 2001), Cp(CP("Ошибка при задании числа формул!")));
    EXPECT_FALSE(project.m_bFormulasEntered); // cleared before the refusal
    EXPECT_EQ(project.m_nCharCount, 3);
}

TEST(UserInfoDialog, StoresInOrderAndStopsAtTheFirstRefusal) {
    const std::string ivanov = Cp(CP("Иванов")), ivan = Cp(CP("Иван"));
    struct Case {
        std::string surname, name, group, date;
        std::string message;
        int stored; // how many of surname, name, group, date were taken
    };
    const std::string rule = Cp(CP("\nДопускаются буквы (и «ё»), цифры, пробелы, дефисы и точки."));
    // In the first row the surname, name and date are all unacceptable, yet only the surname is
    // reported, since checking stops there. The rule about permitted characters follows the three
    // text fields but not the date. A day that does not exist, 31.02, is refused, while 1.2.2024
    // passes without leading zeros and is kept as typed.
    const Case cases[] = {
        {"", "", "x", "bad", Cp(CP("Ошибка при задании фамилии студента!")) + rule, 0},
        {Cp(CP("Ёлкин")), Cp(CP("Пётр")), Cp(CP("ИУ5-41Б")), "01.02.2024", "", 4},
        {ivanov, "Ivan_2", "1", "01.02.2024", Cp(CP("Ошибка при задании имени студента!")) + rule, 1},
        {ivanov, ivan, "12/a", "01.02.2024", Cp(CP("Ошибка при задании номера группы!")) + rule, 2},
        {ivanov, ivan, "", "01.02.2024", Cp(CP("Ошибка при задании номера группы!")) + rule, 2},
        {ivanov, ivan, "4512", "31.02.2024", Cp(CP("Ошибка при задании даты!")), 3},
        {ivanov, ivan, "4512", "1.2.2024", "", 4},
    };
    for (const Case& c : cases) {
        CProject project;
        // A new project already carries a date, so a date that was not stored is compared with
        // this one and not with an empty string.
        const std::string today = project.m_strDate;
        EXPECT_EQ(ApplyUserInfo(project, c.surname, c.name, c.group, c.date), c.message) << c.surname;
        // The thresholds follow the storing order. For "Ivan_2" one field was taken: the surname
        // is kept, name and group stay empty, and the date is unchanged.
        EXPECT_EQ(project.m_strSurname, c.stored > 0 ? c.surname : "");
        EXPECT_EQ(project.m_strName, c.stored > 1 ? c.name : "");
        EXPECT_EQ(project.m_strGroup, c.stored > 2 ? c.group : "");
        EXPECT_EQ(project.m_strDate, c.stored > 3 ? c.date : today);
    }
}

TEST(ValueViews, ProbabilityRowsOfTheLastSolve) {
    CProject project;
    CModel& model = project.GetModel();
    EXPECT_TRUE(ProbabilityRows(model).empty()); // never solved
    model.SetSize(2);
    // In balance p0 * 1 = p1 * 3, and with p0 + p1 = 1 this gives 0.75 and 0.25.
    model.SetRate(0, 1, 1.0f);
    model.SetRate(1, 0, 3.0f);
    ASSERT_EQ(model.Solve(), SOLVE_OK);
    EXPECT_EQ(ProbabilityRows(model), (std::vector<CValueRow>{{"p0", "0.7500"}, {"p1", "0.2500"}}));
}

TEST(ValueViews, NumberFormat) {
    EXPECT_EQ(FormatViewValue(0.75f), "0.7500");
    EXPECT_EQ(FormatViewValue(12.5f), "12.5000");
    EXPECT_EQ(FormatViewValue(-0.5f), "-0.5000");
    // Below half of the last shown digit, 0.00005, so it rounds to zero; the view does not switch
    // to an exponent.
    EXPECT_EQ(FormatViewValue(0.00004f), "0.0000");
    EXPECT_EQ(FormatViewValue(12345.0f), "12345.0000");
}

TEST(ValueViews, PointUnderARussianLocale) {
    CProject project;
    CModel& model = project.GetModel();
    model.SetSize(2);
    model.SetRate(0, 1, 1.0f);
    model.SetRate(1, 0, 3.0f);
    ASSERT_EQ(model.Solve(), SOLVE_OK);
    // Switched on after the solve, so only the formatting runs under a decimal comma. Formatting
    // that follows the C locale would give "0,7500" here.
    CRussianNumericLocale russian;
    EXPECT_EQ(ProbabilityRows(model), (std::vector<CValueRow>{{"p0", "0.7500"}, {"p1", "0.2500"}}));
}

class CharacteristicRows : public ::testing::Test {
protected:
    // A solved two-state chain (p0 = 0.75, p1 = 0.25) and characteristics with the given formulas.
    void Define(std::vector<std::pair<const char*, const char*>> formulas) {
        DefineSolvedCharacteristics(project, formulas);
    }
    CProject project;
};

TEST_F(CharacteristicRows, NoneStillCountsAsComputed) {
    Define({});
    // An empty list of characteristics is a finished evaluation, so the flag is raised with no
    // rows to show.
    EXPECT_TRUE(EvaluateCharacteristicRows(project).empty());
    EXPECT_TRUE(project.m_bCharsComputed);
}

TEST_F(CharacteristicRows, AllEvaluatedInOrderAndStored) {
    // Y reads the result of X, so the order of evaluation counts: X = 0.75 + 0.25 = 1, Y = 1 * 2 =
    // 2, Z = 0.25 / 4 = 0.0625.
    Define({{"X", "p0+p1"}, {"Y", "X*2"}, {"Z", "p1/4"}});
    EXPECT_EQ(EvaluateCharacteristicRows(project),
              (std::vector<CValueRow>{{"X", "1.0000"}, {"Y", "2.0000"}, {"Z", "0.0625"}}));
    EXPECT_EQ(project.GetCharacteristic(1)->GetValue(), 2.0f);
    EXPECT_TRUE(project.m_bCharsComputed);
}

TEST_F(CharacteristicRows, ArithmeticFailureEndsTheListButCounts) {
    Define({{"X", "p0+p1"}, {"Y", "1/0"}, {"Z", "X*2"}});
    // The failing row shows the reason in place of a number, and nothing follows it.
    EXPECT_EQ(EvaluateCharacteristicRows(project),
              (std::vector<CValueRow>{{"X", "1.0000"}, {"Y", "Division by zero"}}));
    EXPECT_TRUE(project.m_bCharsComputed);
    // Evaluating X*2 would have stored 2, so -7 shows that Z was not touched.
    EXPECT_EQ(project.GetCharacteristic(2)->GetValue(), -7.0f); // never evaluated
}

TEST_F(CharacteristicRows, SyntaxErrorEndsTheListAndLeavesTheFlag) {
    Define({{"X", "p0+"}, {"Y", "1"}});
    EXPECT_EQ(EvaluateCharacteristicRows(project), (std::vector<CValueRow>{{"X", "Error"}}));
    EXPECT_FALSE(project.m_bCharsComputed);
    // The second run starts with the flag raised: a syntax error neither sets nor clears it.
    project.m_bCharsComputed = true;
    EvaluateCharacteristicRows(project);
    EXPECT_TRUE(project.m_bCharsComputed);
}

TEST_F(CharacteristicRows, SeesTheLastSuccessfulSolve) {
    Define({{"X", "p0"}});
    // The rows must come from the stored probabilities, not from the matrix as it now stands.
    project.GetModel().SetRate(0, 1, 3.0f); // changed, not solved again
    EXPECT_EQ(EvaluateCharacteristicRows(project), (std::vector<CValueRow>{{"X", "0.7500"}}));
}
