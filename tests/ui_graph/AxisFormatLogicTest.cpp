/*
 * Tests the logic behind a form that edits the range, grid, font and options of a plot's two axes.
 * InitAxisFormat turns the axes into a state of texts and flags, the On... handlers change that
 * state as typing and clicks would, AxisFormatOk checks it and returns a refusal or the parsed
 * values, and ApplyAxisFormat writes an accepted result back. The tests follow that order and then
 * read the axes held by the fixture. A refusal is also shown as a message, which a CRecordingSink
 * catches if it exists before the check runs.
 */
#include "AxisFormatLogic.h"

#include "AxisSettings.h"
#include "GraphUiTexts.h"
#include "RecordingSink.h"

#include <cstdio>
#include <gtest/gtest.h>

namespace {

// The plot's label text of a value: six decimals, trailing zeros and point removed.
std::string LabelText(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%lf", value);
    std::string out = text;
    // Zeros are cut only behind a point, so a text without one keeps the zeros of its whole part.
    if (out.find('.') != std::string::npos) {
        // For 10 the text "10.000000" is cut after its last character that is not a zero, which
        // leaves "10.", and the point then goes too. For -0.25 the cut leaves "-0.25" and nothing
        // more is removed.
        out.erase(out.find_last_not_of('0') + 1);
        if (out.back() == '.')
            out.pop_back();
    }
    return out;
}

// Owns the two axes a test works on. The CAxes from Axes() leads back to these members: what
// ApplyAxisFormat writes through it is read from y and x afterwards, so the fixture must outlive
// any use of it.
struct AxesFixture {
    CAxisSettings y = CAxisSettings::DefaultY();
    CAxisSettings x = CAxisSettings::DefaultX();
    double labelWidth = 0;
    CAxes Axes() { return {y, x, labelWidth}; }
};

// Both axes manual with a valid range: Y -1..1 by 0.5, X 1..5 by 1.
CAxisFormatState ValidManual() {
    CAxisFormatState state;
    // The order is manual flag, minimum, maximum, step, grid, automatic font, font selection. A
    // selection of -1 means that no size is chosen.
    state.m_Y = {true, "-1", "1", "0.5", false, true, -1};
    state.m_X = {true, "1", "5", "1", false, true, -1};
    return state;
}

// The refusal of a field that holds no number names the axis, the field and the text.
std::string NotNumber(std::string_view field, const std::string& text) {
    // The opening quote is written as its cp1251 byte. It ends its own literal because a hex
    // escape would swallow any hex digits that followed it.
    return std::string(field) + " \xAB" + text + std::string(CP("» — недопустимое значение. Следует ввести число."));
}
const std::string kMaxNotAboveMin(graphtexts::kAxisMaxNotAboveMin);
const std::string kStepNotPositive(graphtexts::kAxisStepNotPositive);
const std::string kXMinNegative(graphtexts::kAxisXMinNegative);
// The 5 is the step count that the tests pass to AxisFormatOk; it is the largest X maximum
// accepted, and the message ends with it.
const std::string kXMaxIs5 = std::string(CP("Максимальное значение по оси 0X равно ")) + "5";

} // namespace

TEST(AxisFormat, OpensFromTheAxes) {
    AxesFixture f;
    // In order: manual, minimum, maximum, step, grid, automatic font off, font size 12.
    f.y = {true, -0.25, 10, 2.5, true, false, 12};
    f.x.m_bAutoFont = false; // no size chosen (0): nothing selected
    const CAxisFormatState state = InitAxisFormat(f.Axes(), LabelText);
    EXPECT_TRUE(state.m_Y.m_bManual);
    EXPECT_EQ(state.m_Y.m_strMin, "-0.25");
    EXPECT_EQ(state.m_Y.m_strMax, "10");
    EXPECT_EQ(state.m_Y.m_strStep, "2.5");
    EXPECT_TRUE(state.m_Y.m_bGrid);
    EXPECT_FALSE(state.m_Y.m_bAutoFont);
    // The selection is an index into the size texts, which start at "1", so size 12 sits at index
    // 11.
    EXPECT_EQ(AxisFontSizeTexts()[state.m_Y.m_nFontSelection], "12");

    EXPECT_FALSE(state.m_X.m_bManual);
    // The joined text is empty only if all three fields are, so one check covers them.
    EXPECT_EQ(state.m_X.m_strMin + state.m_X.m_strMax + state.m_X.m_strStep, "");
    EXPECT_FALSE(state.m_X.m_bAutoFont);
    EXPECT_EQ(state.m_X.m_nFontSelection, -1);

    const std::vector<std::string> sizes = AxisFontSizeTexts();
    // An assertion that stops the test, since front() and back() of an empty list are undefined.
    ASSERT_EQ(sizes.size(), 72u);
    EXPECT_EQ(sizes.front(), "1");
    EXPECT_EQ(sizes.back(), "72");
}

TEST(AxisFormat, TypingSwitchesOnlyItsAxisToManualAndTheFontCheckCannotBeClearedByAClick) {
    // The temporary fixture lives until the end of this statement. That is enough because the
    // state is edited on its own afterwards and nothing is written back here.
    CAxisFormatState state = InitAxisFormat(AxesFixture().Axes(), LabelText);
    OnAxisEditTyped(state, EAxis::X, EAxisEdit::Min, "2");
    EXPECT_TRUE(state.m_X.m_bManual);
    EXPECT_EQ(state.m_X.m_strMin, "2");
    EXPECT_FALSE(state.m_Y.m_bManual);

    // The click below proves something only if the check is already set; it must then stay set.
    ASSERT_TRUE(state.m_Y.m_bAutoFont);
    OnAxisAutoFontClicked(state, EAxis::Y);
    EXPECT_TRUE(state.m_Y.m_bAutoFont);
    // Choosing a size is what clears the automatic font. Only after that does a click have an
    // effect: it sets the check again and drops the selection to -1.
    OnAxisFontSizeChosen(state, EAxis::Y, 11);
    EXPECT_FALSE(state.m_Y.m_bAutoFont);
    EXPECT_EQ(state.m_Y.m_nFontSelection, 11);
    OnAxisAutoFontClicked(state, EAxis::Y);
    EXPECT_TRUE(state.m_Y.m_bAutoFont);
    EXPECT_EQ(state.m_Y.m_nFontSelection, -1);

    // Unlike the font check, the grid check toggles both ways.
    OnAxisGridClicked(state, EAxis::X);
    EXPECT_TRUE(state.m_X.m_bGrid);
    OnAxisGridClicked(state, EAxis::X);
    EXPECT_FALSE(state.m_X.m_bGrid);
}

TEST(AxisFormat, NumberCheck) {
    struct Case {
        const char* text;
        bool valid;
        double value;
    };
    // A number may have leading blanks and a sign, one decimal point or comma and an exponent, and
    // it must reach the end of the text: "5 " fails on its trailing blank. Hexadecimal, infinity,
    // NaN and overflow are refused although common library parsers accept some of them.
    // "1,2345678901e-10" is exactly sixteen characters long and is still read whole, while the
    // last case loses its seventeenth digit and stays valid.
    const Case cases[] = {
        {"1e2", true, 100},
        {"1,5", true, 1.5},  // a decimal comma
        {"-0,25", true, -0.25},
        {"1,5,5", false, 0},
        {"1.5,5", false, 0},
        {"1,5e2", true, 150},
        {"", false, 0},
        {"-1", true, -1},
        {" +.5", true, 0.5},
        {"3.", true, 3},
        {"5 ", false, 0},
        {".", false, 0},
        {"1e", false, 0},
        {"abc", false, 0},
        {"0x10", false, 0},
        {"inf", false, 0},
        {"nan", false, 0},
        {"1e999", false, 0},
        {"0,00001", true, 0.00001},                // seven characters, the fault of a six-character field
        {"-0,000000000001", true, -0.000000000001}, // sixteen
        {"1,2345678901e-10", true, 1.2345678901e-10},
        {"123456789x", false, 0},
        {"12345678901234567", true, 1234567890123456}, // what is read of it: sixteen characters
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A marker that no valid case yields: if it is still there after a refusal, the function
        // left its output alone.
        double value = -42;
        EXPECT_EQ(ReadAxisNumber(c.text, value), c.valid);
        if (c.valid)
            EXPECT_EQ(value, c.value);
        else
            EXPECT_EQ(value, -42);
    }
}

// Pins the order of the twelve checks: Y before X, and on each axis the three number checks before
// those on the values. Every case but the last also spoils something that a later check would
// refuse, so the expected message proves which check ran first.
TEST(AxisFormat, ChecksRunInOrderAndFocusTheirEdit) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing.
        void (*spoil)(CAxisFormatState&);
        std::string message;
        EAxis axis;
        EAxisEdit edit;
    };
    const Case cases[] = {
        {"1 Y minimum not a number",
         [](CAxisFormatState& s) {
             s.m_Y.m_strMin = "a";
             s.m_Y.m_strMax = "";
         },
         NotNumber(CP("Ось 0Y, минимальное значение:"), "a"), EAxis::Y, EAxisEdit::Min},
        {"2 Y maximum not a number",
         [](CAxisFormatState& s) {
             s.m_Y.m_strMax = "";
             s.m_Y.m_strStep = "x";
         },
         NotNumber(CP("Ось 0Y, максимальное значение:"), ""), EAxis::Y, EAxisEdit::Max},
        {"3 Y step empty",
         [](CAxisFormatState& s) {
             s.m_Y.m_strStep = "";
             // A minimum of 9 lies above the maximum of 1, but that comparison has to wait until
             // all three texts are numbers.
             s.m_Y.m_strMin = "9";
         },
         NotNumber(CP("Ось 0Y, цена основных делений:"), ""), EAxis::Y, EAxisEdit::Step},
        {"4 Y minimum not below maximum",
         [](CAxisFormatState& s) {
             // Equal to the maximum of 1: the range must have a width, so equality is refused, and
             // the focus goes to the maximum.
             s.m_Y.m_strMin = "1";
             s.m_Y.m_strStep = "0";
         },
         kMaxNotAboveMin, EAxis::Y, EAxisEdit::Max},
        {"5 Y step zero",
         [](CAxisFormatState& s) {
             s.m_Y.m_strStep = "0";
             s.m_X.m_strMin = "?";
         },
         kStepNotPositive, EAxis::Y, EAxisEdit::Step},
        {"6 X minimum not a number",
         [](CAxisFormatState& s) {
             // A semicolon is not taken for a decimal separator.
             s.m_X.m_strMin = "1;5";
             s.m_X.m_strMax = "9";
         },
         NotNumber(CP("Ось 0X, минимальное значение:"), "1;5"), EAxis::X, EAxisEdit::Min},
        {"7 X maximum not a number",
         [](CAxisFormatState& s) {
             s.m_X.m_strMax = "-";
             s.m_X.m_strStep = "";
         },
         NotNumber(CP("Ось 0X, максимальное значение:"), "-"), EAxis::X, EAxisEdit::Max},
        {"8 X step not a number",
         [](CAxisFormatState& s) {
             s.m_X.m_strStep = "e1";
             s.m_X.m_strMax = "6";
         },
         NotNumber(CP("Ось 0X, цена основных делений:"), "e1"), EAxis::X, EAxisEdit::Step},
        {"9 X maximum beyond the steps",
         [](CAxisFormatState& s) {
             // One more than the 5 steps. This limit is checked before the sign of the minimum,
             // which is spoiled as well.
             s.m_X.m_strMax = "6";
             s.m_X.m_strMin = "-1";
         },
         kXMaxIs5, EAxis::X, EAxisEdit::Max},
        {"10 X minimum negative",
         [](CAxisFormatState& s) {
             // A negative minimum is refused on X only; BoundaryValuesPass accepts one on Y.
             s.m_X.m_strMin = "-1";
             s.m_X.m_strStep = "0";
         },
         kXMinNegative, EAxis::X, EAxisEdit::Min},
        {"11 X minimum not below maximum",
         [](CAxisFormatState& s) {
             // Equal to the X maximum of 5, so the range is empty. The negative step has to wait
             // for the last check.
             s.m_X.m_strMin = "5";
             s.m_X.m_strStep = "-1";
         },
         kMaxNotAboveMin, EAxis::X, EAxisEdit::Max},
        {"12 X step negative", [](CAxisFormatState& s) { s.m_X.m_strStep = "-1"; }, kStepNotPositive,
         EAxis::X, EAxisEdit::Step},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The sink is never passed on: creating it is what makes messages arrive in it. A new one
        // for each case keeps the count at one.
        CRecordingSink sink;
        CAxisFormatState state = ValidManual();
        c.spoil(state);
        const CAxisFormatOk ok = AxisFormatOk(state, 5);
        EXPECT_FALSE(ok.m_bAccepted);
        EXPECT_EQ(ok.m_strMessage, c.message);
        EXPECT_EQ(ok.m_FocusAxis, c.axis);
        EXPECT_EQ(ok.m_FocusEdit, c.edit);
        // Stops here if nothing was shown, because the next line reads the first message.
        ASSERT_EQ(sink.m_Messages.size(), 1u);
        EXPECT_EQ(sink.m_Messages[0].second, c.message);

        // Nothing is written back from a refused OK.
        AxesFixture f;
        // The spoiled state is manual on both axes, so flags that stay false show that the refused
        // result was not applied even in part.
        ApplyAxisFormat(ok, f.Axes());
        EXPECT_FALSE(f.y.m_bManual);
        EXPECT_FALSE(f.x.m_bManual);
    }
}

TEST(AxisFormat, BoundaryValuesPass) {
    CRecordingSink sink;
    CAxisFormatState state = ValidManual();
    // Also shows that the exponent form passes through the whole path: "-1e2" arrives as -100.
    state.m_Y.m_strMin = "-1e2";                         // a negative Y minimum is fine
    state.m_X = {true, "0", "5", "2.5", true, true, -1}; // X maximum equal to the steps, minimum 0
    const CAxisFormatOk ok = AxisFormatOk(state, 5);
    EXPECT_TRUE(ok.m_bAccepted);
    EXPECT_TRUE(sink.m_Messages.empty());
    EXPECT_EQ(ok.m_Y.m_dMin, -100);
    EXPECT_EQ(ok.m_X.m_dStep, 2.5);
}

TEST(AxisFormat, AnAutomaticAxisIsNotValidatedAndKeepsItsRange) {
    CRecordingSink sink;
    AxesFixture f;
    f.y.m_dMin = 0.1;
    f.y.m_dMax = 0.9;
    f.y.m_dStep = 0.1;
    CAxisFormatState state = InitAxisFormat(f.Axes(), LabelText);
    // Each of these texts would be refused on a manual axis: no number, an empty field, a negative
    // step. With the manual flag off they are not read at all.
    state.m_Y = {false, "junk", "", "-3", true, true, -1};
    state.m_X = {false, "-1", "1000", "0", false, true, -1};
    const CAxisFormatOk ok = AxisFormatOk(state, 5);
    ASSERT_TRUE(ok.m_bAccepted);
    EXPECT_TRUE(sink.m_Messages.empty());
    // The range comes through unchanged, yet the grid flag is still written: automatic mode holds
    // back the range only.
    ApplyAxisFormat(ok, f.Axes());
    EXPECT_FALSE(f.y.m_bManual);
    EXPECT_EQ(f.y.m_dMin, 0.1);
    EXPECT_EQ(f.y.m_dMax, 0.9);
    EXPECT_EQ(f.y.m_dStep, 0.1);
    EXPECT_TRUE(f.y.m_bGrid);
    // The default maximum, not the 1000 left in the edit.
    EXPECT_EQ(f.x.m_dMax, 5);
}

TEST(AxisFormat, WritesBackRangesGridAndFont) {
    AxesFixture f;
    f.y.m_nFontSize = 30;
    CAxisFormatState state = InitAxisFormat(f.Axes(), LabelText);
    // Typing is what makes the Y axis manual here; the flag is never set directly.
    OnAxisEditTyped(state, EAxis::Y, EAxisEdit::Min, "0");
    OnAxisEditTyped(state, EAxis::Y, EAxisEdit::Max, "1");
    OnAxisEditTyped(state, EAxis::Y, EAxisEdit::Step, "0,3"); // typed with a decimal comma
    OnAxisGridClicked(state, EAxis::Y);
    OnAxisFontSizeChosen(state, EAxis::X, 11);
    const CAxisFormatOk ok = AxisFormatOk(state, 5);
    ASSERT_TRUE(ok.m_bAccepted);
    ApplyAxisFormat(ok, f.Axes());
    EXPECT_TRUE(f.y.m_bManual);
    EXPECT_EQ(f.y.m_dMin, 0);
    EXPECT_EQ(f.y.m_dMax, 1);
    EXPECT_EQ(f.y.m_dStep, 0.3);
    EXPECT_TRUE(f.y.m_bGrid);
    // An automatic font writes no size, whatever the axis held.
    EXPECT_TRUE(f.y.m_bAutoFont);
    EXPECT_EQ(f.y.m_nFontSize, 0);
    EXPECT_FALSE(f.x.m_bAutoFont);
    // Index 11 in the size list is the text "12", and its number is what gets stored.
    EXPECT_EQ(f.x.m_nFontSize, 12);
    EXPECT_EQ(ok.m_X.m_strFontSize, "12");

    // A fixed font without a chosen size stores 0.
    state.m_X.m_nFontSelection = -1;
    ApplyAxisFormat(AxisFormatOk(state, 5), f.Axes());
    EXPECT_FALSE(f.x.m_bAutoFont);
    EXPECT_EQ(f.x.m_nFontSize, 0);
}

// The second group opens from the axes and writes back with OK; an element no longer varied opens as
// the step number, so OK goes back to step numbers.
TEST(AxisFormat, OptionsOpenFromTheAxesAndWriteBack) {
    AxesFixture f;
    f.x.m_strElement = "mu";
    f.x.m_strTitle = "t";
    f.y.m_bLog = true;
    CAxisFormatState state = InitAxisFormat(f.Axes(), LabelText, {"la", "mu"});
    // The step number takes index 0 and the varied names follow it, so the name at place i of the
    // argument has index i + 1: "mu" is at 2.
    EXPECT_EQ(state.m_Options.m_XSources,
              (std::vector<std::string>{std::string(graphtexts::kAxisXLabelsByStep), "la", "mu"}));
    EXPECT_EQ(state.m_Options.m_nXSource, 2);
    EXPECT_EQ(state.m_Options.m_strXTitle, "t");
    EXPECT_TRUE(state.m_Options.m_bLogY);
    EXPECT_FALSE(state.m_Options.m_bYFromZero);

    // Index 1 stands for "la" in the list as it was opened. The index has a meaning only together
    // with that list.
    state.m_Options.m_nXSource = 1;
    state.m_Options.m_strYTitle = CP("Вероятность");
    state.m_Options.m_bLogY = false;
    state.m_Options.m_bYFromZero = true;
    ApplyAxisFormat(AxisFormatOk(state, 5), f.Axes());
    EXPECT_EQ(f.x.m_strElement, "la");
    EXPECT_EQ(f.y.m_strTitle, std::string(CP("Вероятность")));
    EXPECT_FALSE(f.y.m_bLog);
    EXPECT_TRUE(f.y.m_bFromZero);

    // "la" is no longer varied: the list opens at the step number, and OK stores that.
    state = InitAxisFormat(f.Axes(), LabelText, {"mu"});
    EXPECT_EQ(state.m_Options.m_nXSource, 0);
    ApplyAxisFormat(AxisFormatOk(state, 5), f.Axes());
    // Index 0 is stored as an empty name, not as the text shown in the list.
    EXPECT_EQ(f.x.m_strElement, "");
    EXPECT_EQ(f.y.m_strTitle, std::string(CP("Вероятность"))) << "the rest is kept";

    // A refused OK writes nothing, options included.
    state.m_Options.m_strXTitle = "new";
    // An empty minimum on a manual axis is no number, so OK is refused and the new title must not
    // get through.
    state.m_X = {true, "", "5", "1", false, true, -1};
    ApplyAxisFormat(AxisFormatOk(state, 5), f.Axes());
    EXPECT_EQ(f.x.m_strTitle, "t");
}
