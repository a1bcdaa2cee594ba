#pragma once

#include "Characteristic.h"
#include "Graph.h"
#include "KeptBlock.h"
#include "Limits.h"
#include "Model.h"
#include "TransientSettings.h"
#include "VarSetting.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The sweep result table: rows p0..p(N-1), then the characteristics when they took part, by step.
// It keeps the shape it was made with so that no reader runs past it.
struct CVarResults {
    std::uint16_t m_nRows = 0;
    std::uint16_t m_nSteps = 0;
    std::vector<float> m_Values; // m_nRows x m_nSteps, row by row
    std::uint16_t m_nAccurateSteps = 0; // steps whose probabilities the accurate solver gave instead
    // Steps 0 .. m_nComputedSteps - 1 hold computed values; a sweep that failed part-way leaves the
    // later ones 0. A table made whole (read from a file, copied) counts every step.
    std::uint16_t m_nComputedSteps = 0;
    // A number of its own for every table made (a copy keeps it), so that a window that draws the
    // table can tell a new one from the one it drew.
    std::uint64_t m_nSerial = NextSerial();

    CVarResults(std::uint16_t rows, std::uint16_t steps)
        : m_nRows(rows), m_nSteps(steps), m_Values(std::size_t(rows) * steps), m_nComputedSteps(steps) {}
    bool Contains(unsigned row, unsigned step) const { return row < m_nRows && step < m_nSteps; }
    float At(unsigned row, unsigned step) const { return m_Values[std::size_t(row) * m_nSteps + step]; }
    float& At(unsigned row, unsigned step) { return m_Values[std::size_t(row) * m_nSteps + step]; }

private:
    static std::uint64_t NextSerial() {
        static std::atomic<std::uint64_t> last{0};
        return ++last;
    }
};

// Progress and cancellation of a long sweep. Both are optional; the callback runs on the sweeping thread.
struct CSweepControl {
    std::function<void(unsigned done, unsigned total)> m_OnProgress;
    const std::atomic<bool>* m_pCancel = nullptr;
};

// The whole of one piece of work. Exactly one lives in the desktop program; functions take it by reference.
class CProject {
public:
    CProject();
    CProject(const CProject&) = delete;
    CProject& operator=(const CProject&) = delete;

    CModel& GetModel() { return *m_pModel; }
    const CModel& GetModel() const { return *m_pModel; }
    // Replaces the model (a load or a reset).
    void ReplaceModel(std::unique_ptr<CModel> model) { m_pModel = std::move(model); }

    // Appends default characteristics or removes them from the end (with every graph that shows a
    // removed one); sets m_nCharCount and m_bCharCountSet.
    bool SetCharCount(std::uint16_t n);
    CCharacteristic* GetCharacteristic(unsigned index);
    const CCharacteristic* GetCharacteristic(unsigned index) const;
    // Appends a new default characteristic (the data file builds its list so) and returns it.
    CCharacteristic& AppendCharacteristic();
    // The position of a characteristic in the list, or -1.
    int IndexOfCharacteristic(const CCharacteristic* characteristic) const;

    // Back to a new empty project; m_nMaxSteps is kept.
    void Reset();

    // Runs the sweep (see Sweep.cpp). The table, or null on failure; a characteristic's arithmetic
    // failure leaves as CEvalError after the elements were restored.
    const CVarResults* RunSweep(const CSweepControl* control = nullptr);

    // The graph at `index`, or null.
    CGraph* GetGraph(int index);
    const CGraph* GetGraph(int index) const;
    // Appends; false when given none.
    bool AddGraph(std::unique_ptr<CGraph> graph);
    // Unlinks the graph at `index` and hands it over; null when out of range.
    std::unique_ptr<CGraph> RemoveGraph(int index);
    // Removes every graph of `characteristic` (it is removed or renamed).
    void RemoveGraphsOf(const CCharacteristic* characteristic);

    // User particulars; each stores the text only when accepted. Names and group take letters (Ё and ё
    // included), digits, spaces, hyphens and dots, at least one letter or digit among them.
    bool SetUserName(const std::string& text);
    bool SetUserSurname(const std::string& text);
    bool SetUserGroup(const std::string& text);
    bool SetUserDate(const std::string& text);

    std::uint16_t VarSettingCount() const {
        return m_pVarSettings ? static_cast<std::uint16_t>(m_pVarSettings->size()) : 0;
    }
    // Rows of the sweep table as the current project derives them: N, plus the characteristics when
    // they have been computed.
    std::uint16_t DerivedVarRows() const;
    // Whether an accepted sweep table matches the current project's shape (rows and steps), so that
    // readers, the file and the graphs can use it.
    bool VarTableUsable() const;

    std::unique_ptr<CModel> m_pModel;
    std::uint16_t m_nCharCount = 0;
    bool m_bCharCountSet = false;
    std::vector<std::unique_ptr<CGraph>> m_Graphs;
    std::uint16_t m_nGraphCount = 0;
    std::string m_strName;
    std::string m_strSurname;
    std::string m_strDate;
    std::string m_strGroup;
    bool m_bFormulasEntered = false;
    bool m_bCharsComputed = false;
    std::uint16_t m_nMaxChars = kMaxCount;
    std::vector<std::unique_ptr<CCharacteristic>> m_Characteristics;
    bool m_bVarEntered = false;
    std::optional<std::vector<CVarSetting>> m_pVarSettings;
    std::unique_ptr<CVarResults> m_pVarResults;
    // Trailing blocks of a later version that the loaded file held (see CKeptBlock).
    std::vector<CKeptBlock> m_KeptBlocks;
    std::uint16_t m_nSteps = kDefaultSteps;
    bool m_bVarDone = false;
    bool m_bVarCharsFailed = false;
    std::uint32_t m_nMaxSteps = kMaxCount;

    // A work built from a rule text keeps the text (cp1251) and one label per state ("n1=1, n2=2");
    // for any other work both are empty. Reset empties them.
    std::string m_strRuleText;
    std::vector<std::string> m_StateLabels;
    transient::STransientSettings m_TransientSettings;
    // The inputs the characteristics' values and the sweep table were computed from (ResultStamps.h).
    stale::CStamp m_CharInputs;
    stale::CStamp m_SweepInputs;
};

// A project to compute on beside `project`: a copy of its model, its characteristics (names, formulas
// and values, in list order), their flags, the sweep settings and the number of steps; no graphs, no
// sweep table, no user particulars.
std::unique_ptr<CProject> CopyForComputing(const CProject& project);

// Today's date as "dd.MM.yyyy".
std::string TodayText();
// Whether `text` is a date "d.M.yyyy" (day and month of one or two digits, a real calendar day).
bool IsDateText(const std::string& text);
