#include "Examples.h"

#include "CpLiteral.h"

#include <algorithm>
#include <string>

namespace {

struct CCharacteristicText {
    const char* m_pName;
    std::string m_strFormula;
};

// A birth-death chain on states 0..n-1: arrivals from k to k+1 with the element `up` and the
// coefficient up(k), departures from k to k-1 with the element `down` and the coefficient down(k).
template <typename UpCoef, typename DownCoef>
void BirthDeath(CModel& model, std::uint16_t n, int up, float upValue, int down, float downValue, UpCoef upCoef,
                DownCoef downCoef) {
    model.SetSize(n);
    for (std::uint16_t k = 0; k + 1 < n; ++k) {
        model.SetRate(k, k + 1, upValue);
        model.SetCellElement(k, k + 1, up);
        model.SetCoefficient(k, k + 1, upCoef(k));
        model.SetRate(k + 1, k, downValue);
        model.SetCellElement(k + 1, k, down);
        model.SetCoefficient(k + 1, k, downCoef(k + 1));
    }
}

void Elements(CModel& model, std::initializer_list<std::pair<const char*, float>> elements) {
    model.SetElementCount(static_cast<std::uint16_t>(elements.size()));
    int k = 0;
    for (const auto& [name, value] : elements) {
        CElement* element = model.GetElement(k++);
        element->SetName(name);
        element->SetValue(value);
    }
}

// sum over k of weight(k) * pk, for the states whose weight is not zero, as formula text.
template <typename Weight>
std::string WeightedSum(std::uint16_t n, Weight weight) {
    std::string text;
    for (unsigned k = 0; k < n; ++k) {
        const unsigned w = weight(k);
        if (w == 0)
            continue;
        if (!text.empty())
            text += '+';
        if (w != 1)
            text += std::to_string(w) + '*';
        text += 'p' + std::to_string(k);
    }
    return text.empty() ? "0" : text;
}

void User(CProject& project) {
    project.SetUserSurname(CP("Иванов"));
    project.SetUserName(CP("Иван"));
    project.SetUserGroup("451");
    project.SetUserDate("01.09.2024");
}

// Solves, defines and computes the characteristics, sets up and accepts a sweep, adds two graphs.
void Finish(CProject& project, const std::vector<CCharacteristicText>& characteristics,
            const std::vector<CVarSetting>& settings, std::uint16_t steps, unsigned graphState,
            unsigned graphCharacteristic) {
    CModel& model = project.GetModel();
    model.Solve();

    project.SetCharCount(static_cast<std::uint16_t>(characteristics.size()));
    for (std::size_t q = 0; q < characteristics.size(); ++q) {
        CCharacteristic* characteristic = project.GetCharacteristic(static_cast<unsigned>(q));
        characteristic->SetName(characteristics[q].m_pName);
        characteristic->SetFormula(characteristics[q].m_strFormula);
    }
    project.m_bFormulasEntered = true;
    for (auto& characteristic : project.m_Characteristics)
        characteristic->Evaluate();
    project.m_bCharsComputed = true;

    project.m_pVarSettings = settings;
    for (std::size_t j = 0; j < settings.size(); ++j)
        (*project.m_pVarSettings)[j].m_fSaved = model.GetElement(static_cast<int>(j))->GetValue();
    project.m_nSteps = steps;
    project.m_bVarEntered = true;
    project.RunSweep();
    project.m_bVarDone = true;

    auto probability = std::make_unique<CGraph>();
    probability->SetGraphName("p" + std::to_string(graphState));
    probability->SetLineColor(g_Palette[4]);
    probability->SetLineStyle(0);
    probability->SetLineWidth(1);
    probability->SetMarkerType(0);
    probability->SetMarkerColor(g_Palette[9]);
    probability->SetMarkerSize(MarkerSizeOfPosition(kDefaultMarkerSizePosition));
    project.AddGraph(std::move(probability));

    auto characteristic = std::make_unique<CGraph>();
    characteristic->SetCharacteristic(project.GetCharacteristic(graphCharacteristic));
    characteristic->SetLineColor(g_Palette[3]);
    characteristic->SetLineStyle(1);
    characteristic->SetLineWidth(0);
    characteristic->SetMarkerType(1);
    characteristic->SetMarkerColor(g_Palette[3]);
    characteristic->SetMarkerSize(MarkerSizeOfPosition(2));
    project.AddGraph(std::move(characteristic));
}

// M/M/1/K with K = 5: one server, room for five customers in all; arrivals la, service mu.
void BuildMm1k(CProject& project, const CAxes&) {
    constexpr std::uint16_t n = 6;
    User(project);
    CModel& model = project.GetModel();
    Elements(model, {{"la", 1.0f}, {"mu", 1.5f}});
    BirthDeath(model, n, 0, 1.0f, 1, 1.5f, [](unsigned) { return 1.0f; }, [](unsigned) { return 1.0f; });
    Finish(project,
           {{"Ploss", "p5"},
            {"L", WeightedSum(n, [](unsigned k) { return k; })},
            {"Lq", WeightedSum(n, [](unsigned k) { return k > 0 ? k - 1 : 0; })},
            {"X", "la*(1-Ploss)"},
            {"W", "L/X"},
            {"Wq", "Lq/X"}},
           {{0.0f, 0.5f, 0.25f}, {0.0f, 1.5f, 0.0f}}, 8, 0, 1);
}

// M/M/3/8: three servers, room for eight customers in all; service from state k at min(k, 3) mu.
void BuildMmck(CProject& project, const CAxes& axes) {
    constexpr std::uint16_t n = 9;
    static constexpr unsigned c = 3;
    User(project);
    CModel& model = project.GetModel();
    Elements(model, {{"la", 2.0f}, {"mu", 1.0f}});
    BirthDeath(model, n, 0, 2.0f, 1, 1.0f, [](unsigned) { return 1.0f; },
               [](unsigned k) { return static_cast<float>(std::min(k, c)); });
    Finish(project,
           {{"Ploss", "p8"},
            {"L", WeightedSum(n, [](unsigned k) { return k; })},
            {"Lq", WeightedSum(n, [](unsigned k) { return k > c ? k - c : 0; })},
            {"Busy", WeightedSum(n, [](unsigned k) { return std::min(k, c); })},
            {"X", "la*(1-Ploss)"},
            {"W", "L/X"}},
           {{0.0f, 1.0f, 0.5f}, {0.0f, 1.0f, 0.0f}}, 6, 0, 2);
    // This one keeps its Y axis by hand, with grid lines.
    axes.m_Y.m_bManual = true;
    axes.m_Y.m_dMin = 0.0;
    axes.m_Y.m_dMax = 4.0;
    axes.m_Y.m_dStep = 0.5;
    axes.m_Y.m_bGrid = true;
}

// Closed machine repair: five machines, two repairmen; a working machine fails at la, a repairman
// mends one at mu. State k is the number of broken machines.
void BuildRepair(CProject& project, const CAxes&) {
    constexpr std::uint16_t n = 6;
    static constexpr unsigned machines = 5, repairmen = 2;
    User(project);
    CModel& model = project.GetModel();
    Elements(model, {{"la", 0.2f}, {"mu", 1.0f}});
    BirthDeath(model, n, 0, 0.2f, 1, 1.0f, [](unsigned k) { return static_cast<float>(machines - k); },
               [](unsigned k) { return static_cast<float>(std::min(k, repairmen)); });
    Finish(project,
           {{"Nb", WeightedSum(n, [](unsigned k) { return k; })},
            {"Nq", WeightedSum(n, [](unsigned k) { return k > repairmen ? k - repairmen : 0; })},
            {"Nw", "5-Nb"},
            {"Busy", WeightedSum(n, [](unsigned k) { return std::min(k, repairmen); })},
            {"A", "Nw/5"},
            {"Rate", "la*Nw"}},
           {{0.0f, 0.1f, 0.1f}, {0.0f, 1.0f, 0.0f}}, 6, 0, 4);
}

} // namespace

const std::vector<CExample>& Examples() {
    static const std::vector<CExample> examples = {
        {"mm1k.qvl", "M/M/1/5", BuildMm1k},
        {"mmck.qvl", "M/M/3/8", BuildMmck},
        {"repair.qvl", "machine repair, 5 machines, 2 repairmen", BuildRepair},
    };
    return examples;
}
