// Properties of the data file over random projects: what is saved loads back to the same project and
// saves to the same bytes, and no prefix of a saved file loads or changes the project in memory.
#include "ProjectFile.h"

#include "RecordingSink.h"
#include "StorageTestUtil.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

// A seeded source of test data. Each draw advances the one engine, so a project depends on the
// seed and on the number and order of draws: one added in the middle of Randomize changes what
// follows it for the same seed. The standard leaves the algorithms of the distributions to the
// library, so a seed reproduces a project only under the same standard library.
class CRandom {
public:
    explicit CRandom(std::uint32_t seed) : m_Engine(seed) {}

    // Both ends are included and lo must not exceed hi. Callers that pass a count minus 1 check
    // first that the count is above 0, since the 0 case would wrap to the largest unsigned value.
    unsigned Int(unsigned lo, unsigned hi) {
        return std::uniform_int_distribution<unsigned>(lo, hi)(m_Engine);
    }
    // Chance(30) passes for the draws 0 to 29 out of 0 to 99; 0 never passes and 100 always does.
    bool Chance(unsigned percent) { return Int(0, 99) < percent; }
    std::uint32_t Bits() { return static_cast<std::uint32_t>(m_Engine()); }

    // Any float, ordinary values most of the time, and the corners the file must carry bit for bit.
    float Float() {
        // One draw in ten takes a corner, one in ten a raw bit pattern, and the other eight an
        // ordinary value.
        switch (Int(0, 9)) {
        case 0: {
            static const float kCorners[] = {
                0.0f,
                -0.0f,
                1.0f,
                std::numeric_limits<float>::infinity(),
                -std::numeric_limits<float>::infinity(),
                std::bit_cast<float>(0x7FC00001u), // a quiet NaN with a payload
                std::bit_cast<float>(0xFF800001u), // a signalling NaN
                std::numeric_limits<float>::denorm_min(),
                std::numeric_limits<float>::max(),
                std::numeric_limits<float>::lowest(),
            };
            return kCorners[Int(0, std::size(kCorners) - 1)];
        }
        case 1:
            return std::bit_cast<float>(Bits());
        default:
            return std::uniform_real_distribution<float>(-100.0f, 100.0f)(m_Engine);
        }
    }

    // The self-comparison is true for NaN alone. NaN and negative values are replaced by a
    // multiple of 0.5 from 0 to 10; -0.0f is not below zero, so it passes unchanged, as does
    // positive infinity.
    float NonNegative() {
        const float value = Float();
        return value != value || value < 0.0f ? 0.5f * float(Int(0, 20)) : value;
    }

    double Double() {
        // One in five is 64 raw bits, so NaN, infinities and denormals can occur; the rest lie
        // within a million of zero.
        if (Chance(20))
            return std::bit_cast<double>((std::uint64_t(Bits()) << 32) | Bits());
        return std::uniform_real_distribution<double>(-1e6, 1e6)(m_Engine);
    }

    // Any bytes, cp1251 letters (0x80-0xFF) included; the file stores texts counted, not terminated.
    std::string Text(std::size_t length) {
        std::string text(length, '\0');
        // Half of the characters are forced into the upper range and the other half drawn from all
        // byte values, so about three in four are 0x80 or above. Zero bytes can occur inside the
        // text.
        for (char& c : text)
            c = static_cast<char>(Chance(50) ? Int(0x80, 0xFF) : Int(0, 0xFF));
        return text;
    }
    // Length 0 is among the draws, so empty texts are covered too.
    std::string ShortText() { return Text(Int(0, 12)); }

    std::string Name(std::size_t length) {
        static const char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
        // Indexes 0 to 51 are the letters and 52 to 61 the digits, so a name starts with a letter.
        // A length of 0 still gives one character.
        std::string name(1, kChars[Int(0, 51)]);
        while (name.size() < length)
            name += kChars[Int(0, 61)];
        return name;
    }

    // A formula text of the language's characters, sometimes valid and sometimes not.
    std::string Formula() {
        static const char* kPieces[] = {"p0", "p1", "la", "mu", "A", "2", ".5", "+",   "-",
                                        "*",  "/",  "^",  "(",  ")", " ", "#",  "1e5", "_"};
        std::string text;
        // Zero to eight pieces are joined with no regard to grammar: "p0", "+", "2" gives p0+2,
        // while ")", "^" gives )^. No pieces gives an empty formula.
        for (unsigned k = Int(0, 8); k > 0; --k)
            text += kPieces[Int(0, std::size(kPieces) - 1)];
        return text;
    }

private:
    std::mt19937 m_Engine;
};

// The lengths at and around the borders of the counted-string prefixes.
constexpr std::size_t kBorderLengths[] = {254, 255, 256, 65533, 65534, 65535, 70000};

// A project with every part of the file filled at random: the model through its own operations, the
// rest as a finished piece of work would leave it.
void Randomize(CProject& project, CTestAxes& axes, CRandom& random) {
    CModel& model = project.GetModel();
    // The smallest size, 2, is forced in a tenth of the projects, since an even draw from 2 to 60
    // would seldom reach it.
    const auto n = static_cast<std::uint16_t>(random.Chance(10) ? 2 : random.Int(2, 60));
    // The size comes before any cell is written: the loops below and the direct index into
    // m_pCellElement count on n by n cells.
    model.SetSize(n);
    // Zero elements is a valid draw, which is why the later picks of an element are guarded.
    model.SetElementCount(static_cast<std::uint16_t>(random.Int(0, 12)));
    for (unsigned e = 0; e < model.GetElementCount(); ++e) {
        CElement& element = *model.GetElement(static_cast<std::int32_t>(e));
        if (random.Chance(80))
            element.SetName(random.Name(random.Int(1, 8))); // a name that reads as a number keeps the default
        element.SetValue(random.NonNegative());
        // The reserved words get random bits so that a reader or writer that dropped or zeroed
        // them would fail the comparison.
        element.m_dwReserved1 = random.Bits();
        element.m_dwReserved2 = random.Bits();
    }
    for (std::uint16_t i = 0; i < n; ++i) {
        for (std::uint16_t j = 0; j < n; ++j) {
            model.SetRate(i, j, random.Float());
            model.SetCoefficient(i, j, random.Float());
            if (model.GetElementCount() > 0 && random.Chance(30))
                model.SetCellElement(i, j,
                                     static_cast<std::int32_t>(random.Int(0, model.GetElementCount() - 1)));
        }
    }
    // Written straight into the table, not through SetCellElement, so the index may be negative or
    // beyond the last element. With n = 60 the cell is one of 0 to 3599.
    if (random.Chance(10)) // a tie the file holds as it is, even past the element list
        model.m_pCellElement[random.Int(0, n * n - 1)] = static_cast<std::int32_t>(random.Bits());
    model.m_pProbabilities.resize(n);
    for (float& p : model.m_pProbabilities)
        p = random.Float();
    // The flags are drawn independently, so combinations that ordinary use might not reach, such
    // as solved without an entered matrix, go through the file as well.
    model.m_bSolved = random.Chance(50);
    model.m_bSizeSet = random.Chance(90);
    model.m_bElementCountSet = random.Chance(90);
    model.m_bMatrixEntered = random.Chance(80);

    // The characteristics are made before the graphs, because a graph below may point to one of
    // them.
    project.SetCharCount(static_cast<std::uint16_t>(random.Int(0, 12)));
    for (unsigned k = 0; k < project.m_nCharCount; ++k) {
        CCharacteristic& c = *project.GetCharacteristic(k);
        if (random.Chance(70))
            c.SetFormula(random.Formula());
        else
            c.SetStoredFormula(random.ShortText()); // as held, with or without its end marker
        c.SetStoredName(random.Chance(50) ? random.Name(random.Int(1, 6)) : random.ShortText());
        c.SetValue(random.Float());
    }
    project.m_bFormulasEntered = random.Chance(70);
    project.m_bCharsComputed = random.Chance(50);

    project.m_strName = random.ShortText();
    project.m_strSurname = random.ShortText();
    project.m_strGroup = random.ShortText();
    // In the other projects the date stays as the project's construction left it.
    if (random.Chance(70))
        project.m_strDate = random.ShortText();

    project.m_bVarEntered = random.Chance(60);
    if (random.Chance(70)) {
        // The list may be present but empty, and may be up to three longer than the element list:
        // with 12 elements it has 0 to 15 settings.
        project.m_pVarSettings.emplace(random.Int(0, model.GetElementCount() + 3));
        for (CVarSetting& setting : *project.m_pVarSettings) {
            setting.m_fInitial = random.Float();
            setting.m_fSaved = random.Float();
            setting.m_fStep = random.Float();
        }
    }
    // Set before the results table, which takes its number of steps from here; changing it
    // afterwards would leave the two in disagreement.
    project.m_nSteps = static_cast<std::uint16_t>(random.Int(1, 40));
    project.m_nMaxSteps = random.Chance(80) ? 2000u : random.Bits();
    project.m_bVarCharsFailed = random.Chance(20);
    if (random.Chance(60)) {
        project.m_pVarResults = std::make_unique<CVarResults>(project.DerivedVarRows(), project.m_nSteps);
        // The values are filled directly, not computed, so the table can hold NaN and infinities
        // like the other floats.
        for (float& value : project.m_pVarResults->m_Values)
            value = random.Float();
        project.m_bVarDone = true;
    }

    for (unsigned k = random.Int(0, 6); k > 0; --k) {
        auto graph = std::make_unique<CGraph>();
        if (project.m_nCharCount > 0 && random.Chance(50))
            graph->SetCharacteristic(project.GetCharacteristic(random.Int(0, project.m_nCharCount - 1)));
        // Half of the names have the form of a state's probability, p0 to p(n-1), and the rest are
        // arbitrary bytes.
        graph->SetGraphName(random.Chance(50) ? "p" + std::to_string(random.Int(0, n - 1))
                                              : random.ShortText());
        graph->m_crLine = random.Bits();
        // The casts keep the low bits of the draw, so the full range of each narrower field is
        // covered, not just plausible widths and styles.
        graph->m_nLineWidth = static_cast<std::uint16_t>(random.Bits());
        graph->m_nLineStyle = static_cast<std::uint8_t>(random.Bits());
        graph->m_crMarker = random.Bits();
        graph->m_nMarkerSize = static_cast<std::uint16_t>(random.Bits());
        graph->m_nMarkerType = static_cast<std::uint16_t>(random.Bits());
        // Ownership of the graph moves to the project, so it is filled completely beforehand.
        project.AddGraph(std::move(graph));
    }

    for (CAxisSettings* axis : {&axes.m_Y, &axes.m_X}) {
        axis->m_bManual = random.Chance(50);
        // No order is kept between the limits: the minimum may exceed the maximum, and either may
        // be NaN. The file has to carry them, not judge them.
        axis->m_dMin = random.Double();
        axis->m_dMax = random.Double();
        axis->m_dStep = random.Double();
        axis->m_bGrid = random.Chance(50);
        axis->m_bAutoFont = random.Chance(50);
        axis->m_nFontSize = static_cast<std::uint16_t>(random.Int(0, 72));
    }
    axes.m_dYLabelWidth = random.Double();

    // One text at a border length now and then: a user text, a formula, a characteristic's or a
    // graph's name, or an element's name (which must stay a valid name).
    if (random.Chance(15)) {
        const std::size_t length = kBorderLengths[random.Int(0, std::size(kBorderLengths) - 1)];
        // Cases 1 to 4 change nothing when the project has no characteristic, graph or element to
        // take the long text.
        switch (random.Int(0, 4)) {
        case 0:
            (random.Chance(50) ? project.m_strName : project.m_strGroup) = random.Text(length);
            break;
        case 1:
            if (project.m_nCharCount > 0)
                project.GetCharacteristic(0)->SetStoredFormula(random.Text(length));
            break;
        case 2:
            if (project.m_nCharCount > 0)
                project.GetCharacteristic(project.m_nCharCount - 1u)->SetStoredName(random.Text(length));
            break;
        case 3:
            if (project.m_nGraphCount > 0)
                project.GetGraph(0)->SetGraphName(random.Text(length));
            break;
        default:
            if (model.GetElementCount() > 0)
                model.GetElement(0)->SetName(random.Name(length));
            break;
        }
    }
}

// Comparing floats by value would fail for two identical NaNs and would accept -0.0f for 0.0f. As
// bits, 0.0f is 0x00000000 and -0.0f is 0x80000000, and a NaN matches only the same payload.
std::uint32_t BitsOf(float value) {
    return std::bit_cast<std::uint32_t>(value);
}

// Vectors of different length give different results here, so comparing two of them also checks
// the number of values.
std::vector<std::uint32_t> BitsOf(const std::vector<float>& values) {
    std::vector<std::uint32_t> bits;
    for (float v : values)
        bits.push_back(BitsOf(v));
    return bits;
}

// The doubles are compared as 64-bit patterns for the same reason as in BitsOf; the random limits
// include NaN.
void ExpectSameAxis(const CAxisSettings& a, const CAxisSettings& b) {
    EXPECT_EQ(a.m_bManual, b.m_bManual);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(a.m_dMin), std::bit_cast<std::uint64_t>(b.m_dMin));
    EXPECT_EQ(std::bit_cast<std::uint64_t>(a.m_dMax), std::bit_cast<std::uint64_t>(b.m_dMax));
    EXPECT_EQ(std::bit_cast<std::uint64_t>(a.m_dStep), std::bit_cast<std::uint64_t>(b.m_dStep));
    EXPECT_EQ(a.m_bGrid, b.m_bGrid);
    EXPECT_EQ(a.m_bAutoFont, b.m_bAutoFont);
    EXPECT_EQ(a.m_nFontSize, b.m_nFontSize);
}

// Field by field, so that a fault made the same way by the writer and the reader still shows.
void ExpectSameProject(const CProject& a, CTestAxes& aAxes, const CProject& b, CTestAxes& bAxes) {
    const CModel& ma = a.GetModel();
    const CModel& mb = b.GetModel();
    // Counts are asserted before the loops that index both projects, so a shorter list is not read
    // past its end. A failed ASSERT leaves only this function; the calling test notices it through
    // HasFailure.
    ASSERT_EQ(ma.GetSize(), mb.GetSize());
    ASSERT_EQ(ma.GetElementCount(), mb.GetElementCount());
    for (unsigned e = 0; e < ma.GetElementCount(); ++e) {
        const CElement& ea = *ma.GetElement(static_cast<std::int32_t>(e));
        const CElement& eb = *mb.GetElement(static_cast<std::int32_t>(e));
        EXPECT_EQ(ea.GetName(), eb.GetName()) << "element " << e;
        EXPECT_EQ(BitsOf(ea.GetValue()), BitsOf(eb.GetValue())) << "element " << e;
        EXPECT_EQ(ea.m_dwReserved1, eb.m_dwReserved1);
        EXPECT_EQ(ea.m_dwReserved2, eb.m_dwReserved2);
    }
    EXPECT_EQ(BitsOf(ma.m_pRates), BitsOf(mb.m_pRates));
    EXPECT_EQ(ma.m_pCellElement, mb.m_pCellElement);
    EXPECT_EQ(BitsOf(ma.m_pCoefficients), BitsOf(mb.m_pCoefficients));
    EXPECT_EQ(BitsOf(ma.m_pProbabilities), BitsOf(mb.m_pProbabilities));
    EXPECT_EQ(ma.m_bSizeSet, mb.m_bSizeSet);
    EXPECT_EQ(ma.m_bSolved, mb.m_bSolved);
    EXPECT_EQ(ma.m_bElementCountSet, mb.m_bElementCountSet);
    EXPECT_EQ(ma.m_bMatrixEntered, mb.m_bMatrixEntered);

    EXPECT_EQ(a.m_strName, b.m_strName);
    EXPECT_EQ(a.m_strSurname, b.m_strSurname);
    EXPECT_EQ(a.m_strDate, b.m_strDate);
    EXPECT_EQ(a.m_strGroup, b.m_strGroup);
    EXPECT_EQ(a.m_bCharCountSet, b.m_bCharCountSet);
    EXPECT_EQ(a.m_bFormulasEntered, b.m_bFormulasEntered);
    EXPECT_EQ(a.m_bCharsComputed, b.m_bCharsComputed);
    EXPECT_EQ(a.m_bVarEntered, b.m_bVarEntered);
    EXPECT_EQ(a.m_nSteps, b.m_nSteps);
    EXPECT_EQ(a.m_bVarCharsFailed, b.m_bVarCharsFailed);
    EXPECT_EQ(a.m_nMaxSteps, b.m_nMaxSteps);

    ASSERT_EQ(a.m_nCharCount, b.m_nCharCount);
    for (unsigned k = 0; k < a.m_nCharCount; ++k) {
        const CCharacteristic& ca = *a.GetCharacteristic(k);
        const CCharacteristic& cb = *b.GetCharacteristic(k);
        EXPECT_EQ(ca.GetStoredFormula(), cb.GetStoredFormula()) << "characteristic " << k;
        EXPECT_EQ(ca.GetName(), cb.GetName()) << "characteristic " << k;
        EXPECT_EQ(BitsOf(ca.GetValue()), BitsOf(cb.GetValue())) << "characteristic " << k;
    }

    // An empty settings list and none at all are the same to the file.
    const std::size_t settings = a.m_pVarSettings ? a.m_pVarSettings->size() : 0;
    // When the saved project has no list, settings is 0 and the loop does not run, so neither list
    // is dereferenced.
    ASSERT_EQ(b.VarSettingCount(), settings);
    for (std::size_t k = 0; k < settings; ++k) {
        const CVarSetting& sa = (*a.m_pVarSettings)[k];
        const CVarSetting& sb = (*b.m_pVarSettings)[k];
        EXPECT_EQ(BitsOf(sa.m_fInitial), BitsOf(sb.m_fInitial)) << "setting " << k;
        EXPECT_EQ(BitsOf(sa.m_fSaved), BitsOf(sb.m_fSaved)) << "setting " << k;
        EXPECT_EQ(BitsOf(sa.m_fStep), BitsOf(sb.m_fStep)) << "setting " << k;
    }
    // The loaded flag is compared with whether the saved table was usable, not with the saved
    // flag. Where it is set, both tables exist and their values can be compared.
    ASSERT_EQ(b.m_bVarDone, a.VarTableUsable());
    if (b.m_bVarDone) {
        ASSERT_TRUE(b.VarTableUsable());
        EXPECT_EQ(BitsOf(a.m_pVarResults->m_Values), BitsOf(b.m_pVarResults->m_Values));
    }

    ASSERT_EQ(a.m_nGraphCount, b.m_nGraphCount);
    for (int k = 0; k < a.m_nGraphCount; ++k) {
        const CGraph& ga = *a.GetGraph(k);
        const CGraph& gb = *b.GetGraph(k);
        // Each project owns its own characteristics, so the pointers always differ; what must
        // match is the position in the list.
        EXPECT_EQ(a.IndexOfCharacteristic(ga.m_pCharacteristic),
                  b.IndexOfCharacteristic(gb.m_pCharacteristic));
        // Checked separately, so that the test does not rest on the index given for a null
        // pointer.
        EXPECT_EQ(ga.m_pCharacteristic == nullptr, gb.m_pCharacteristic == nullptr);
        EXPECT_EQ(ga.m_strGraphName, gb.m_strGraphName);
        EXPECT_EQ(ga.m_crLine, gb.m_crLine);
        EXPECT_EQ(ga.m_nLineWidth, gb.m_nLineWidth);
        EXPECT_EQ(ga.m_nLineStyle, gb.m_nLineStyle);
        EXPECT_EQ(ga.m_crMarker, gb.m_crMarker);
        EXPECT_EQ(ga.m_nMarkerSize, gb.m_nMarkerSize);
        EXPECT_EQ(ga.m_nMarkerType, gb.m_nMarkerType);
    }

    ExpectSameAxis(aAxes.m_Y, bAxes.m_Y);
    ExpectSameAxis(aAxes.m_X, bAxes.m_X);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(aAxes.m_dYLabelWidth),
              std::bit_cast<std::uint64_t>(bAxes.m_dYLabelWidth));
}

std::string Encoded(const CProject& project, CTestAxes& axes) {
    std::string bytes;
    // EXPECT is used because ASSERT cannot return from a function with a result. After a failure
    // the test runs on with whatever bytes were produced.
    EXPECT_TRUE(EncodeProject(project, axes.Axes(), bytes));
    return bytes;
}

// Both tests add the round to this seed, so a given round means the same project in each.
constexpr std::uint32_t kFirstSeed = 20240201;
constexpr unsigned kProjects = 150;

TEST(FileProperty, RandomProjectsLoadBackEqualAndSaveByteIdentically) {
    CTempDir dir;
    for (unsigned round = 0; round < kProjects; ++round) {
        const std::uint32_t seed = kFirstSeed + round;
        SCOPED_TRACE("project seed " + std::to_string(seed));
        // A new generator for each round makes the project depend on its seed alone, so a failing
        // seed can be run without the rounds before it.
        CRandom random(seed);
        CProject project;
        CTestAxes axes;
        Randomize(project, axes, random);
        const std::string saved = Encoded(project, axes);

        // The file on disk holds the same bytes as the encoding in memory.
        if (round % 25 == 0) {
            const auto path = dir / "random.qvl";
            ASSERT_TRUE(SaveProject(project, path, axes.Axes()));
            ASSERT_EQ(ReadBytes(path), saved);
        }

        CProject loaded;
        CTestAxes loadedAxes;
        // The sink is not passed to the decoder, so it has to exist before the call to record what
        // the load reports.
        CRecordingSink sink;
        ASSERT_TRUE(DecodeProject(loaded, saved, loadedAxes.Axes(), "random.qvl"));
        EXPECT_TRUE(sink.m_Messages.empty());
        ExpectSameProject(project, axes, loaded, loadedAxes);
        // Comes after the comparison by fields, which names the field at fault where this one
        // could only show differing bytes.
        ASSERT_EQ(Encoded(loaded, loadedAxes), saved);
        // Failed EXPECTs, and ASSERTs inside the helpers, do not end the test by themselves.
        if (HasFailure())
            return; // one seed to reproduce is enough
    }
}

// The prefix lengths to try: all of a small file; of a large one the start, the end and a spread
// between them.
std::vector<std::size_t> PrefixLengths(std::size_t size, CRandom& random) {
    std::vector<std::size_t> lengths;
    // The full length is left out, since the whole file does load: a size of 3 gives 0, 1 and 2.
    if (size <= 3000) {
        for (std::size_t k = 0; k < size; ++k)
            lengths.push_back(k);
        return lengths;
    }
    // A large file gets 1800 lengths: 0 to 999, the last 500, and 300 drawn from between, where
    // repeats are possible. As size is above 3000 the three ranges do not overlap, and the upper
    // bound size - 501 is at least 2500.
    for (std::size_t k = 0; k < 1000; ++k)
        lengths.push_back(k);
    for (std::size_t k = size - 500; k < size; ++k)
        lengths.push_back(k);
    for (int k = 0; k < 300; ++k)
        lengths.push_back(random.Int(1000, static_cast<unsigned>(size - 501)));
    return lengths;
}

TEST(FileProperty, NoPrefixOfAFileLoadsOrChangesTheProject) {
    // Every fifth project is used, 30 in all, because each is decoded once for every prefix
    // length.
    for (unsigned round = 0; round < kProjects; round += 5) {
        const std::uint32_t seed = kFirstSeed + round;
        SCOPED_TRACE("project seed " + std::to_string(seed));
        CRandom random(seed);
        CProject project;
        CTestAxes axes;
        Randomize(project, axes, random);
        const std::string saved = Encoded(project, axes);
        // Taken once the project is complete. A failed load that leaked partly read objects, or
        // destroyed the project's own, would move these counts.
        const unsigned elements = CElement::LiveCount(), characteristics = CCharacteristic::LiveCount();

        // Loaded into the very project it came from: a failure must leave that project whole.
        for (std::size_t length : PrefixLengths(saved.size(), random)) {
            // A new sink for each prefix, so that a message from an earlier one cannot satisfy the
            // check below.
            CRecordingSink sink;
            ASSERT_FALSE(
                DecodeProject(project, std::string_view(saved).substr(0, length), axes.Axes(), "cut.qvl"))
                << "prefix of " << length << " of " << saved.size() << " bytes";
            ASSERT_FALSE(sink.m_Messages.empty()) << "prefix of " << length;
            ASSERT_EQ(CElement::LiveCount(), elements) << "prefix of " << length;
            ASSERT_EQ(CCharacteristic::LiveCount(), characteristics) << "prefix of " << length;
        }
        // Encoded once after all the prefixes, so a difference here shows that some failed load
        // changed the project or the axes, but not which.
        ASSERT_EQ(Encoded(project, axes), saved);
    }
}

} // namespace
