/*
 * Keeps one piece of work consistent while its model, characteristics, graphs and sweep table are
 * added, removed, copied or emptied. A graph points at a characteristic without owning it, so
 * graphs are removed before the characteristic they show. The stored counts stand beside the lists
 * and are brought into line after a change. User particulars pass a text check before they are
 * stored, and VarTableUsable tells whether the sweep table still fits the project's shape.
 */
#include "Project.h"

#include <ctime>

namespace {

// In cp1251 the letters А to я fill 0xC0 to 0xFF, while Ё (0xA8) and ё (0xB8) lie apart from them.
// The parameter is unsigned because a signed char would make these bytes negative and fail the
// comparisons.
bool IsUserLetter(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 0xC0 || c == 0xA8 || c == 0xB8; // Ё, ё
}

bool IsDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}

// A student's names and group: letters (cp1251, Ё and ё included), digits, spaces, hyphens and dots,
// with at least one letter or digit ("Анна-Мария", "ИУ5-41Б").
bool IsUserText(const std::string& text) {
    bool bSomething = false;
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (IsUserLetter(c) || IsDigit(c))
            bSomething = true;
        else if (c != ' ' && c != '-' && c != '.')
            return false;
    }
    return bSomething;
}

bool AllOf(const std::string& text, bool (*accept)(unsigned char)) {
    if (text.empty())
        return false;
    for (char c : text)
        if (!accept(static_cast<unsigned char>(c)))
            return false;
    return true;
}

} // namespace

// The characteristics are rebuilt one by one because each is constructed with a pointer to its
// project; those appended here point to the copy, not to the source.
std::unique_ptr<CProject> CopyForComputing(const CProject& project) {
    auto copy = std::make_unique<CProject>();
    copy->ReplaceModel(std::make_unique<CModel>(project.GetModel()));
    for (const auto& characteristic : project.m_Characteristics) {
        CCharacteristic& mine = copy->AppendCharacteristic();
        mine.SetStoredName(characteristic->GetName());
        mine.SetStoredFormula(characteristic->GetStoredFormula());
        mine.SetValue(characteristic->GetValue());
    }
    // AppendCharacteristic leaves the count and the flags alone, so they are carried over
    // separately.
    copy->m_nCharCount = project.m_nCharCount;
    copy->m_bCharCountSet = project.m_bCharCountSet;
    copy->m_bFormulasEntered = project.m_bFormulasEntered;
    copy->m_bCharsComputed = project.m_bCharsComputed;
    copy->m_pVarSettings = project.m_pVarSettings;
    copy->m_nSteps = project.m_nSteps;
    return copy;
}

std::string TodayText() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
#ifdef _WIN32
    // The two platform calls take the same arguments in opposite order.
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    char text[16];
    std::strftime(text, sizeof text, "%d.%m.%Y", &local);
    return text;
}

// Splits the text at its dots into three numbers and counts the digits of each. "29.2.2024" gives
// 29, 2 and 2024, a leap year, so February has 29 days and the date passes; "29.2.2023" fails
// against 28.
bool IsDateText(const std::string& text) {
    unsigned part[3] = {0, 0, 0};
    unsigned digits[3] = {0, 0, 0};
    unsigned k = 0;
    for (char c : text) {
        if (c == '.') {
            // Refusing a third dot here also keeps k inside the two arrays.
            if (++k > 2)
                return false;
        } else if (c >= '0' && c <= '9') {
            // At most four digits keep a part at 9999 or below, so a long run of digits cannot
            // overflow it.
            if (++digits[k] > 4)
                return false;
            part[k] = part[k] * 10 + unsigned(c - '0');
        } else {
            return false;
        }
    }
    if (k != 2 || digits[0] < 1 || digits[0] > 2 || digits[1] < 1 || digits[1] > 2 || digits[2] != 4)
        return false;
    const unsigned day = part[0], month = part[1], year = part[2];
    // "0099" has four digits and is turned down only here. The month must be checked before it
    // indexes kDays.
    if (year < 100 || month < 1 || month > 12 || day < 1)
        return false;
    static const unsigned kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return day <= kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

CProject::CProject() : m_pModel(std::make_unique<CModel>()), m_strDate(TodayText()) {}

bool CProject::SetCharCount(std::uint16_t n) {
    if (n > m_nMaxChars)
        return false;
    while (m_Characteristics.size() < n)
        AppendCharacteristic();
    while (m_Characteristics.size() > n) {
        // The graphs must go while the characteristic is still in place; popping it first would
        // leave them with a dangling pointer.
        RemoveGraphsOf(m_Characteristics.back().get());
        m_Characteristics.pop_back();
    }
    m_nCharCount = n;
    m_bCharCountSet = true;
    return true;
}

CCharacteristic* CProject::GetCharacteristic(unsigned index) {
    // The bound is the length of the list, not m_nCharCount. A negative index converted to
    // unsigned lies far past it and gives null.
    return index < m_Characteristics.size() ? m_Characteristics[index].get() : nullptr;
}

const CCharacteristic* CProject::GetCharacteristic(unsigned index) const {
    return index < m_Characteristics.size() ? m_Characteristics[index].get() : nullptr;
}

CCharacteristic& CProject::AppendCharacteristic() {
    // Each characteristic has its own allocation, so the returned reference stays valid when the
    // vector grows.
    m_Characteristics.push_back(std::make_unique<CCharacteristic>(this));
    return *m_Characteristics.back();
}

// Compares addresses, so two characteristics with equal names and formulas are still told apart.
int CProject::IndexOfCharacteristic(const CCharacteristic* characteristic) const {
    for (std::size_t k = 0; k < m_Characteristics.size(); ++k)
        if (m_Characteristics[k].get() == characteristic)
            return static_cast<int>(k);
    return -1;
}

void CProject::Reset() {
    m_strRuleText.clear();
    m_StateLabels.clear();
    m_nMaxChars = kMaxCount;
    m_bFormulasEntered = false;
    m_bVarEntered = false;
    m_bCharsComputed = false;
    m_bCharCountSet = false;
    m_bVarCharsFailed = false;
    m_bVarDone = false;
    m_pVarSettings.reset();
    m_pVarResults.reset();
    m_CharInputs = {};
    m_SweepInputs = {};
    m_KeptBlocks.clear();
    m_nSteps = kDefaultSteps;
    m_nCharCount = 0;
    m_nGraphCount = 0;
    m_strName.clear();
    m_strSurname.clear();
    m_strGroup.clear();
    m_strDate = TodayText();
    m_TransientSettings = {};
    // Destroys the old model before the new one is built; a plain assignment would have both alive
    // for a moment.
    m_pModel.reset();
    m_pModel = std::make_unique<CModel>();
    // Graphs first: they refer to characteristics. Characteristics go from the end of the list, so the
    // program-wide counter falls back as it rose.
    m_Graphs.clear();
    // clear() does not promise an order of destruction, so the elements are popped one at a time.
    while (!m_Characteristics.empty())
        m_Characteristics.pop_back();
}

CGraph* CProject::GetGraph(int index) {
    if (index < 0 || index >= static_cast<int>(m_Graphs.size()))
        return nullptr;
    return m_Graphs[static_cast<std::size_t>(index)].get();
}

const CGraph* CProject::GetGraph(int index) const {
    // The other overload only reads the list, so casting const away changes nothing and the range
    // check stays in one place.
    return const_cast<CProject*>(this)->GetGraph(index);
}

bool CProject::AddGraph(std::unique_ptr<CGraph> graph) {
    if (!graph)
        return false;
    m_Graphs.push_back(std::move(graph));
    m_nGraphCount = static_cast<std::uint16_t>(m_Graphs.size());
    return true;
}

void CProject::RemoveGraphsOf(const CCharacteristic* characteristic) {
    std::erase_if(m_Graphs, [characteristic](const std::unique_ptr<CGraph>& g) {
        return g->m_pCharacteristic == characteristic;
    });
    m_nGraphCount = static_cast<std::uint16_t>(m_Graphs.size());
}

std::unique_ptr<CGraph> CProject::RemoveGraph(int index) {
    if (index < 0 || index >= static_cast<int>(m_Graphs.size()))
        return nullptr;
    // Moving the graph out first keeps it alive through the erase. Graphs behind it move down by
    // one index.
    std::unique_ptr<CGraph> graph = std::move(m_Graphs[static_cast<std::size_t>(index)]);
    m_Graphs.erase(m_Graphs.begin() + index);
    m_nGraphCount = static_cast<std::uint16_t>(m_Graphs.size());
    return graph;
}

bool CProject::SetUserName(const std::string& text) {
    if (!IsUserText(text))
        return false;
    m_strName = text;
    return true;
}

bool CProject::SetUserSurname(const std::string& text) {
    if (!IsUserText(text))
        return false;
    m_strSurname = text;
    return true;
}

bool CProject::SetUserGroup(const std::string& text) {
    if (!IsUserText(text))
        return false;
    m_strGroup = text;
    return true;
}

// The text is kept as typed, without padding: "1.2.2024" stays as it is, while TodayText would
// write "01.02.2024".
bool CProject::SetUserDate(const std::string& text) {
    if (!IsDateText(text))
        return false;
    m_strDate = text;
    return true;
}

// With 4 states and 3 characteristics this gives 7 rows once the characteristics are computed, and
// 4 before.
std::uint16_t CProject::DerivedVarRows() const {
    const unsigned rows = m_pModel->m_nSize + (m_bCharsComputed ? m_nCharCount : 0u);
    return static_cast<std::uint16_t>(rows);
}

// Compares the shape only. A changed rate leaves the table usable here; stale::SweepStale is the
// check that notices such a change.
bool CProject::VarTableUsable() const {
    return m_bVarDone && m_pVarResults && m_pVarResults->m_nRows == DerivedVarRows() &&
           m_pVarResults->m_nSteps == m_nSteps;
}
