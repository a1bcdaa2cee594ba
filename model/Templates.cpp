/*
 * Turns a handful of parameter values into a solved queueing model with its standard
 * characteristics. Typed texts become doubles, pass the range checks and then the template's own
 * rule, and reach a build function as a vector whose positions follow the template's parameter
 * list. The build function sets the elements, then the size and the tied cells, and answers
 * formula texts over p0, p1 and so on. MakeWork surrounds that call: it resets the project before
 * it, solves after it, then enters and evaluates the formulas. The builders rely on
 * CheckTemplateValues having passed.
 */
#include "Templates.h"

#include "Characteristic.h"
#include "CpLiteral.h"
#include "Evaluation.h"
#include "Limits.h"
#include "MessageSink.h"
#include "NumberText.h"
#include "Project.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace templates {

namespace {

// The largest rate a template accepts; far beyond any textbook exercise, well inside a float.
constexpr double kMaxRate = 1e6;
// The most states of a chain whose size grows with one count.
constexpr double kMaxCountForStates = kMaxCount - 1;

// The lower bound 0 is exclusive, because InRange asks a rate to be strictly above m_dMin.
CTemplateParam Rate(std::string_view name, double value, std::string_view description) {
    return {name, false, value, 0.0, kMaxRate, description};
}

// The lower bound 1 is inclusive, so a builder can divide by a count (as in "Busy/2") and can rely
// on at least two states.
CTemplateParam Count(std::string_view name, double value, double max, std::string_view description) {
    return {name, true, value, 1.0, max, description};
}

// The cast truncates, which loses nothing here: InRange has already refused fractions, negatives
// and NaN.
unsigned Whole(double value) {
    return static_cast<unsigned>(value);
}

// ---- the matrix ----

void Elements(CModel& model, std::initializer_list<std::pair<const char*, double>> elements) {
    // Copied into owning strings because SetWorkElements takes a vector, the form its other
    // callers can fill at run time.
    SetWorkElements(model, std::vector<std::pair<std::string, double>>(elements.begin(), elements.end()));
}

void Tie(CModel& model, unsigned i, unsigned j, int element, double coefficient) {
    TieWorkCell(model, i, j, element, coefficient);
}

// A birth-death chain on states 0..n-1: from k to k+1 the element `up` with the coefficient up(k), from
// k+1 to k the element `down` with the coefficient down(k+1). Arrival and service cells of one state
// pair are set together, in state order.
void BirthDeath(CModel& model, unsigned n, int up, int down, const std::function<double(unsigned)>& upCoef,
                const std::function<double(unsigned)>& downCoef) {
    // The size comes before the ties, since the cells being tied must exist.
    model.SetSize(static_cast<std::uint16_t>(n));
    // Written as k + 1 < n so that the last state gets no upward cell; n = 3 ties the pairs (0, 1)
    // and (1, 2) and stops.
    for (unsigned k = 0; k + 1 < n; ++k) {
        Tie(model, k, k + 1, up, upCoef(k));
        // The downward coefficient is asked for the state being left, k + 1, so downCoef is never
        // called with 0.
        Tie(model, k + 1, k, down, downCoef(k + 1));
    }
}

// ---- formula texts ----
//
// The formulas are evaluated in float, so none of them subtracts nearly equal quantities: a throughput
// is the service rate times the mean number of busy servers (never the arrival rate times one minus the
// loss, which cancels at a heavy load), and a count of idle or working units is a sum over the states
// of its own (never the total minus the busy ones). Every sum has positive terms only.

// The sum over the states of weight(k) * pk, leaving out the zero weights.
std::string WeightedSum(unsigned n, const std::function<unsigned(unsigned)>& weight) {
    // With n = 4 and the weights 0, 0, 1, 2 the text becomes "p2+2*p3": a weight of 1 is written
    // without its factor.
    std::string text;
    for (unsigned k = 0; k < n; ++k) {
        const unsigned w = weight(k);
        if (w == 0)
            continue;
        // Tests the text rather than k, because the leading states may have been skipped and a
        // formula must not start with a plus.
        if (!text.empty())
            text += '+';
        if (w != 1)
            text += std::to_string(w) + '*';
        text += 'p' + std::to_string(k);
    }
    // All weights can be zero, as for Lq of M/M/1/K with K = 1, where nobody can wait. "0" keeps
    // that a complete formula, so Wq = Lq/X still has an operand.
    return text.empty() ? "0" : text;
}

std::string P(unsigned k) {
    return 'p' + std::to_string(k);
}

// Customers beyond the c in service: 5 customers with 2 channels give 3. The comparison is needed
// because an unsigned k - c would wrap to a huge weight when k < c.
unsigned Above(unsigned k, unsigned c) {
    return k > c ? k - c : 0;
}

std::string Num(unsigned value) {
    return std::to_string(value);
}

// ---- messages ----

std::string NotAbove(std::string_view lower, std::string_view lowerWhat, std::string_view upper,
                     std::string_view upperWhat, unsigned lowerValue, unsigned upperValue) {
    // Names both parameters and repeats their values, so a refused pair ends in the form "c = 5, K
    // = 3.".
    return std::string(CP("Параметр ")) + std::string(lower) + " (" + std::string(lowerWhat) +
           std::string(CP(") не может быть больше параметра ")) + std::string(upper) + " (" +
           std::string(upperWhat) + "): " + std::string(lower) + " = " + Num(lowerValue) + ", " +
           std::string(upper) + " = " + Num(upperValue) + '.';
}

// Lets CheckTemplateValues call m_pCheck without a null test for templates whose parameters do not
// constrain each other.
std::string NoRule(const std::vector<double>&) {
    return {};
}

// ---- the templates ----

constexpr auto kK = CP("наибольшее число заявок в системе");
// The parameter descriptions are shared between the template table and the rule messages, so both
// name a parameter with the same words.
constexpr auto kC = CP("число каналов");
constexpr auto kLa = CP("интенсивность потока заявок");
constexpr auto kMu = CP("интенсивность обслуживания одним каналом");

constexpr auto kMm1kSummary =
    CP("один канал, не больше K заявок в системе; заявка, заставшая систему полной, теряется");
constexpr auto kMm1kFormula =
    CP("p_k = rho^k (1 - rho) / (1 - rho^(K+1)), rho = la/mu (при rho = 1 p_k = 1/(K+1))");

// M/M/1/K: state k = customers in the system, 0..K.
std::vector<CTemplateCharacteristic> BuildMm1k(CModel& model, const std::vector<double>& v) {
    // Positions in v follow the parameter list in Templates(): K, la, mu. Reordering that list
    // without changing these indices would silently swap the values.
    const unsigned K = Whole(v[0]), n = K + 1;
    // The order here numbers the elements: la is 0 and mu is 1, the numbers handed to BirthDeath
    // as up and down.
    Elements(model, {{"la", v[1]}, {"mu", v[2]}});
    BirthDeath(
        model, n, 0, 1, [](unsigned) { return 1.0; }, [](unsigned) { return 1.0; });
    // List order matters, as W and Wq use L, Lq and X by name and must follow them. W and Wq are
    // Little's law with the throughput X, which counts accepted customers only. For K = 2 the
    // formulas begin Ploss = "p2", L = "p1+2*p2", Lq = "p2" and X = "mu*(p1+p2)".
    return {{"Ploss", P(K)},
            {"L", WeightedSum(n, [](unsigned k) { return k; })},
            {"Lq", WeightedSum(n, [](unsigned k) { return Above(k, 1); })},
            {"X", "mu*(" + WeightedSum(n, [](unsigned k) { return k > 0 ? 1u : 0u; }) + ')'},
            {"W", "L/X"},
            {"Wq", "Lq/X"},
            {"U", "X/mu"}};
}

constexpr auto kMmckSummary =
    CP("c каналов, не больше K заявок в системе (K - c мест в очереди), потерянные заявки уходят");
constexpr auto kMmckFormula =
    CP("p_k = p_0 a^k / k! при k <= c, p_k = p_0 a^k / (c! c^(k-c)) при c < k <= K, a = la/mu");

std::string CheckMmck(const std::vector<double>& v) {
    // Equality passes: with c = K there are no waiting places and Lq becomes "0".
    if (v[0] > v[1])
        return NotAbove("c", kC, "K", kK, Whole(v[0]), Whole(v[1]));
    return {};
}

// M/M/c/K: state k = customers in the system, 0..K; k customers are served at min(k, c) mu.
std::vector<CTemplateCharacteristic> BuildMmck(CModel& model, const std::vector<double>& v) {
    // The parameter list puts c before K, so v[0] is the channel count. The number of states
    // depends on K alone.
    const unsigned c = Whole(v[0]), K = Whole(v[1]), n = K + 1;
    Elements(model, {{"la", v[2]}, {"mu", v[3]}});
    // With c = 2 the service coefficients for k = 1, 2, 3, 4 are 1, 2, 2, 2: past c, further
    // customers wait and the rate stops growing.
    BirthDeath(
        model, n, 0, 1, [](unsigned) { return 1.0; }, [c](unsigned k) { return double(std::min(k, c)); });
    // Busy stands before X and U because both are computed from it.
    return {{"Ploss", P(K)},
            {"L", WeightedSum(n, [](unsigned k) { return k; })},
            {"Lq", WeightedSum(n, [c](unsigned k) { return Above(k, c); })},
            {"Busy", WeightedSum(n, [c](unsigned k) { return std::min(k, c); })},
            {"X", "mu*Busy"},
            {"W", "L/X"},
            {"Wq", "Lq/X"},
            {"U", "Busy/" + Num(c)}};
}

constexpr auto kMmccTitle = CP("M/M/c/c (Эрланг)");
constexpr auto kMmccSummary =
    CP("c каналов без очереди: заявка, заставшая все каналы занятыми, теряется (формула Эрланга)");
constexpr auto kMmccFormula =
    CP("p_k = (a^k / k!) / (1 + a + a^2/2! + ... + a^c/c!), a = la/mu; Ploss = p_c");

// M/M/c/c: state k = busy servers, 0..c.
std::vector<CTemplateCharacteristic> BuildMmcc(CModel& model, const std::vector<double>& v) {
    // Without a queue the highest state is c itself, so c = 3 gives the states 0 to 3 with service
    // coefficients 1, 2, 3.
    const unsigned c = Whole(v[0]), n = c + 1;
    Elements(model, {{"la", v[1]}, {"mu", v[2]}});
    BirthDeath(
        model, n, 0, 1, [](unsigned) { return 1.0; }, [](unsigned k) { return double(k); });
    // Each customer present holds a server, so L is also the mean number of busy servers. X and U
    // use it directly, and no separate Busy is needed.
    return {{"Ploss", P(c)},
            {"L", WeightedSum(n, [](unsigned k) { return k; })},
            {"X", "mu*L"},
            {"W", "L/X"},
            {"U", "L/" + Num(c)}};
}

constexpr auto kM = CP("число источников заявок");
constexpr auto kLaSource = CP("интенсивность заявок от одного свободного источника");
constexpr auto kEngsetTitle = CP("M/M/c/c/m (Энгсет)");
constexpr auto kEngsetSummary = CP("c каналов без очереди, m источников: свободный источник подает заявки с "
                                   "интенсивностью la (формула Энгсета)");
constexpr auto kEngsetFormula = CP("p_k = C(m,k) r^k / (C(m,0) + C(m,1) r + ... + C(m,c) r^c), r = la/mu");

std::string CheckEngset(const std::vector<double>& v) {
    // The builder depends on this rule: it forms m - k for k up to c in unsigned arithmetic, which
    // would wrap if c exceeded m.
    if (v[1] > v[0])
        return NotAbove("c", kC, "m", kM, Whole(v[1]), Whole(v[0]));
    return {};
}

// M/M/c/c/m: state k = busy servers, 0..c; m - k sources are free to send a request.
std::vector<CTemplateCharacteristic> BuildEngset(CModel& model, const std::vector<double>& v) {
    // Here the states grow with c and not with m, so m may be far larger than the state limit; it
    // only enters coefficients and formula weights.
    const unsigned m = Whole(v[0]), c = Whole(v[1]), n = c + 1;
    Elements(model, {{"la", v[2]}, {"mu", v[3]}});
    BirthDeath(
        model, n, 0, 1, [m](unsigned k) { return double(m - k); }, [](unsigned k) { return double(k); });
    // The mean number of free sources, m - L, as a sum of its own.
    const std::string free = '(' + WeightedSum(n, [m](unsigned k) { return m - k; }) + ')';
    // E is the share of time all channels are busy, while Ploss is the share of requests refused.
    // They differ because the request rate depends on the state: Ploss is the free sources in
    // state c, weighted by E, over the mean number of free sources. For m = 10 and c = 3 its text
    // is "7*E/(10*p0+9*p1+8*p2+7*p3)". With c = m the factor is 0, as a request can then always
    // find a channel.
    return {{"E", P(c)},
            {"L", WeightedSum(n, [](unsigned k) { return k; })},
            {"Ploss", Num(m - c) + "*E/" + free},
            {"X", "mu*L"},
            {"W", "L/X"},
            {"U", "L/" + Num(c)}};
}

constexpr auto kMachines = CP("число машин");
constexpr auto kRepairmen = CP("число ремонтников");
constexpr auto kLaMachine = CP("интенсивность отказов одной работающей машины");
constexpr auto kMuRepair = CP("интенсивность ремонта одним ремонтником");
constexpr auto kRepairTitle = CP("Ремонт машин");
constexpr auto kRepairSummary =
    CP("m машин ломаются и ждут ремонта, r ремонтников чинят по одной машине (замкнутая система)");
constexpr auto kRepairFormula =
    CP("p_k = p_0 C(m,k) z^k при k <= r, p_k = p_0 m! z^k / ((m-k)! r! r^(k-r)) при k > r, z = la/mu");

std::string CheckRepair(const std::vector<double>& v) {
    // In v the machines come first and the repairmen second. Equality passes and means that no
    // broken machine has to wait.
    if (v[1] > v[0])
        return NotAbove("r", kRepairmen, "m", kMachines, Whole(v[1]), Whole(v[0]));
    return {};
}

// Machine repair: state k = broken machines, 0..m; m - k machines work and may fail, min(k, r) are
// being mended.
std::vector<CTemplateCharacteristic> BuildRepair(CModel& model, const std::vector<double>& v) {
    // All machines may be broken at once, so the states grow with m. For m = 5 and r = 2 the
    // failure coefficients are 5, 4, 3, 2, 1 and the repair coefficients 1, 2, 2, 2, 2.
    const unsigned m = Whole(v[0]), r = Whole(v[1]), n = m + 1;
    Elements(model, {{"la", v[2]}, {"mu", v[3]}});
    BirthDeath(
        model, n, 0, 1, [m](unsigned k) { return double(m - k); },
        [r](unsigned k) { return double(std::min(k, r)); });
    // Nb, Nq, Nw and Busy are sums over the states; the later entries are built from these names
    // and so must stay after them. Rate is the flow of completed repairs, which makes W and Wq the
    // mean times per failure by Little's law.
    return {{"Nb", WeightedSum(n, [](unsigned k) { return k; })},
            {"Nq", WeightedSum(n, [r](unsigned k) { return Above(k, r); })},
            {"Nw", WeightedSum(n, [m](unsigned k) { return m - k; })},
            {"Busy", WeightedSum(n, [r](unsigned k) { return std::min(k, r); })},
            {"A", "Nw/" + Num(m)},
            {"Rate", "mu*Busy"},
            {"W", "Nb/Rate"},
            {"Wq", "Nq/Rate"},
            {"U", "Busy/" + Num(r)}};
}

constexpr auto kKBreakdown = CP("наибольшее число заявок в системе, состояний 2(K+1)");
constexpr auto kNu = CP("интенсивность отказов прибора");
constexpr auto kEta = CP("интенсивность восстановления прибора");
constexpr auto kBreakdownTitle = CP("M/M/1/K с отказами прибора");
constexpr auto kBreakdownSummary = CP("один ненадежный канал, K мест: прибор отказывает и восстанавливается, "
                                      "на время ремонта обслуживание стоит");

// M/M/1/K whose server fails at nu whether busy or idle and is repaired at eta; arrivals go on during a
// repair. States 0..K: the server works and k customers are in the system; states K+1..2K+1: the server
// is being repaired and k = state - (K+1) customers wait.
std::vector<CTemplateCharacteristic> BuildBreakdown(CModel& model, const std::vector<double>& v) {
    // The index down is both the size of one half and the offset between halves. For K = 5 there
    // are 12 states and down is 6, so state 8 means a server under repair with 2 customers.
    const unsigned K = Whole(v[0]), n = 2 * (K + 1), down = K + 1;
    Elements(model, {{"la", v[1]}, {"mu", v[2]}, {"nu", v[3]}, {"eta", v[4]}});
    model.SetSize(static_cast<std::uint16_t>(n));
    // One pass over k fills the rows of both halves, k and down + k.
    for (unsigned k = 0; k <= K; ++k) {
        // No arrival cell leaves a full system. Without this test the cell from state K would lead
        // to K + 1, which is the empty system under repair.
        if (k < K) {
            Tie(model, k, k + 1, 0, 1.0);
            Tie(model, down + k, down + k + 1, 0, 1.0);
        }
        // Only the working half gets a service cell, which is how service stands still during a
        // repair.
        if (k > 0)
            Tie(model, k, k - 1, 1, 1.0);
        // A failure and a repair keep the customer count: they move between k and down + k, so
        // nobody is lost by a breakdown.
        Tie(model, k, down + k, 2, 1.0);
        Tie(model, down + k, k, 3, 1.0);
    }
    // Maps a state of either half to its customer count; with down = 6 both state 2 and state 8
    // give 2.
    const auto customers = [down](unsigned s) { return s < down ? s : s - down; };
    // An arrival is lost in the full state of either half, "p5+p11" for K = 5. In Lq the halves
    // differ: a working server holds one customer in service, whereas during a repair everyone
    // present counts as waiting. U is the share of time spent serving, and A the share of time the
    // server works, idle or not.
    return {{"Ploss", P(K) + '+' + P(n - 1)},
            {"L", WeightedSum(n, customers)},
            {"Lq", WeightedSum(n, [down](unsigned s) { return s < down ? Above(s, 1) : s - down; })},
            {"X", "mu*(" + WeightedSum(n, [down](unsigned s) { return s > 0 && s < down ? 1u : 0u; }) + ')'},
            {"W", "L/X"},
            {"Wq", "Lq/X"},
            {"U", "X/mu"},
            {"A", WeightedSum(n, [down](unsigned s) { return s < down ? 1u : 0u; })}};
}

} // namespace

// Built on the first call and kept for the life of the program, so the pointers and references
// handed out by the lookups stay valid. In each entry the order of m_Params is a contract with its
// check and build functions, which read the values by position.
const std::vector<CTemplate>& Templates() {
    // The upper limits of the counts keep the state count within kMaxCount: a chain of K + 1
    // states allows kMaxCount - 1, the breakdown chain of 2(K + 1) states allows kMaxCount / 2 -
    // 1.
    static const std::vector<CTemplate> templates = {
        {"mm1k",
         "M/M/1/K",
         kMm1kSummary,
         kMm1kFormula,
         {Count("K", 5, kMaxCountForStates, kK), Rate("la", 1, kLa), Rate("mu", 1.5, kMu)},
         NoRule,
         BuildMm1k},
        {"mmck",
         "M/M/c/K",
         kMmckSummary,
         kMmckFormula,
         {Count("c", 2, kMaxCountForStates, kC), Count("K", 10, kMaxCountForStates, kK), Rate("la", 1, kLa),
          Rate("mu", 0.75, kMu)},
         CheckMmck,
         BuildMmck},
        {"mmcc",
         kMmccTitle,
         kMmccSummary,
         kMmccFormula,
         {Count("c", 3, kMaxCountForStates, kC), Rate("la", 2, kLa), Rate("mu", 1, kMu)},
         NoRule,
         BuildMmcc},
        {"engset",
         kEngsetTitle,
         kEngsetSummary,
         kEngsetFormula,
         {Count("m", 10, 100000, kM), Count("c", 3, kMaxCountForStates, kC), Rate("la", 0.2, kLaSource),
          Rate("mu", 1, kMu)},
         CheckEngset,
         BuildEngset},
        {"repair",
         kRepairTitle,
         kRepairSummary,
         kRepairFormula,
         {Count("m", 5, kMaxCountForStates, kMachines), Count("r", 2, kMaxCountForStates, kRepairmen),
          Rate("la", 0.2, kLaMachine), Rate("mu", 1, kMuRepair)},
         CheckRepair,
         BuildRepair},
        {"breakdown",
         kBreakdownTitle,
         kBreakdownSummary,
         {},
         {Count("K", 5, kMaxCount / 2 - 1, kKBreakdown), Rate("la", 1, kLa), Rate("mu", 1.5, kMu),
          Rate("nu", 0.1, kNu), Rate("eta", 0.5, kEta)},
         NoRule,
         BuildBreakdown},
    };
    return templates;
}

// The name must match exactly, letter case included. The result points into the shared table, so
// the caller does not own it.
const CTemplate* FindTemplate(std::string_view name) {
    for (const CTemplate& templ : Templates())
        if (templ.m_Name == name)
            return &templ;
    return nullptr;
}

// The answer is also the index of that parameter in the vectors of values and texts. Callers must
// test for -1 before using it as one.
int FindTemplateParam(const CTemplate& templ, std::string_view name) {
    for (std::size_t k = 0; k < templ.m_Params.size(); ++k)
        if (templ.m_Params[k].m_Name == name)
            return static_cast<int>(k);
    return -1;
}

// The result has one value per parameter, the size CheckTemplateValues asks for.
std::vector<double> TemplateDefaults(const CTemplate& templ) {
    std::vector<double> values;
    for (const CTemplateParam& param : templ.m_Params)
        values.push_back(param.m_dDefault);
    return values;
}

// A count goes through an integer because std::to_string of a double would show 5 as "5.000000".
std::string TemplateValueText(const CTemplateParam& param, double value) {
    return param.m_bInteger ? std::to_string(static_cast<unsigned long long>(value)) : ShortestText(value);
}

namespace {

std::string Named(const CTemplateParam& param) {
    return std::string(CP("Параметр ")) + std::string(param.m_Name) + " (" +
           std::string(param.m_Description) + ")";
}

// The wording follows InRange: a count is "from" its minimum, a rate "greater than" it. Both tests
// and both texts have to change together.
std::string RangeMessage(const CTemplateParam& param) {
    if (param.m_bInteger)
        return Named(param) + std::string(CP(" должен быть целым числом от ")) +
               TemplateValueText(param, param.m_dMin) + std::string(CP(" до ")) +
               TemplateValueText(param, param.m_dMax) + '.';
    return Named(param) + std::string(CP(" должен быть числом больше ")) + ShortestText(param.m_dMin) +
           std::string(CP(" и не больше ")) + ShortestText(param.m_dMax) + '.';
}

bool InRange(const CTemplateParam& param, double value) {
    // Written as a negated comparison so that NaN, for which every comparison is false, is refused
    // here.
    if (!(value <= param.m_dMax))
        return false;
    // 2.5 fails the floor comparison, so Whole never has a fraction to drop.
    if (param.m_bInteger)
        return value >= param.m_dMin && value == std::floor(value);
    // The work holds its values in single precision: a value that becomes the bound (1e-46 becomes 0)
    // or overflows there is not the value typed.
    const float held = static_cast<float>(value);
    return value > param.m_dMin && std::isfinite(held) && double(held) > param.m_dMin;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

} // namespace

std::string ReadTemplateParam(const CTemplateParam& param, std::string_view text, double& value) {
    // Trimming only narrows the local view; the caller's text stays as it was, and the trimmed
    // form is what a refusal quotes.
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    // Must come before the digit test, because all_of is true for an empty range and an empty text
    // would pass as a count.
    if (text.empty())
        return std::string(CP("Не задан параметр ")) + std::string(param.m_Name) + " (" +
               std::string(param.m_Description) + ").";
    const std::string typed = WithDecimalPoint(text);
    // No sign, point or exponent is accepted for a count, so "-3" and "5.0" are refused although
    // the second is whole.
    const bool digitsOnly =
        std::all_of(typed.begin(), typed.end(), [](char c) { return c >= '0' && c <= '9'; });
    // The numeric prefix of a rate has to cover the whole text, so "1.5x" is refused and not read
    // as 1.5.
    const bool number = param.m_bInteger ? digitsOnly : DecimalPrefixLength(typed) == typed.size();
    if (!number)
        return Named(param) +
               (param.m_bInteger ? std::string(CP(" должен быть целым числом, а не \""))
                                 : std::string(CP(" должен быть числом, а не \""))) +
               QuotedValue(text) + "\".";
    // A digit string of any length reaches this point; one that is too large is then refused by
    // InRange with the range message.
    const double read = DecimalToDouble(typed);
    if (!InRange(param, read))
        return RangeMessage(param);
    value = read;
    return {};
}

std::string CheckTemplateValues(const CTemplate& templ, const std::vector<double>& values) {
    // The size is tested first because the loop below pairs values with parameters by index and
    // the rules read fixed positions.
    if (values.size() != templ.m_Params.size())
        return std::string(CP("Неверное число параметров шаблона ")) + std::string(templ.m_Title) + '.';
    for (std::size_t k = 0; k < values.size(); ++k)
        if (!InRange(templ.m_Params[k], values[k]))
            return RangeMessage(templ.m_Params[k]);
    // Runs last since the rules convert counts with Whole, which needs values already in range.
    return templ.m_pCheck(values);
}

std::string ReadTemplateValues(const CTemplate& templ, const std::vector<std::string>& texts,
                               std::vector<double>& values) {
    // Read into a local vector, so a refusal at any parameter leaves the caller's previous values
    // whole.
    std::vector<double> read(templ.m_Params.size());
    for (std::size_t k = 0; k < read.size(); ++k) {
        // A missing text is read as an empty one and gives the "not set" message; texts beyond the
        // parameter list are ignored.
        std::string message = ReadTemplateParam(templ.m_Params[k], k < texts.size() ? texts[k] : "", read[k]);
        if (!message.empty())
            return message;
    }
    std::string message = CheckTemplateValues(templ, read);
    if (message.empty())
        values = std::move(read);
    return message;
}

std::string MakeTemplateWork(const CTemplate& templ, const std::vector<double>& values, CProject& project,
                             std::uint8_t& solveCode) {
    // Checked before MakeWork, whose first step already discards the work held by the project.
    std::string message = CheckTemplateValues(templ, values);
    if (!message.empty())
        return message;
    // The lambda may capture by reference, as MakeWork calls it before returning. The solve code
    // is assigned only on this path, so after a refusal it keeps the caller's value.
    solveCode = MakeWork(project, [&](CModel& model) { return templ.m_pBuild(model, values); });
    return {};
}

void SetWorkElements(CModel& model, const std::vector<std::pair<std::string, double>>& elements) {
    // The count is set first so that GetElement has an element to give for each index in the loop.
    model.SetElementCount(static_cast<std::uint16_t>(elements.size()));
    int k = 0;
    for (const auto& [name, value] : elements) {
        CElement* element = model.GetElement(k++);
        element->SetName(name);
        element->SetValue(static_cast<float>(value));
    }
}

void TieWorkCell(CModel& model, unsigned i, unsigned j, int element, double coefficient) {
    const auto from = static_cast<std::uint16_t>(i), to = static_cast<std::uint16_t>(j);
    // Copies the element's value as it is now, so SetWorkElements has to run before any cell is
    // tied.
    model.SetRate(from, to, model.GetElement(element)->GetValue());
    model.SetCellElement(from, to, element);
    model.SetCoefficient(from, to, static_cast<float>(coefficient));
}

std::uint8_t MakeWork(CProject& project,
                      const std::function<std::vector<CTemplateCharacteristic>(CModel&)>& build) {
    // Clears the earlier work so that the build starts from a fresh model.
    project.Reset();
    const std::vector<CTemplateCharacteristic> characteristics = build(project.GetModel());
    // Solved before the formulas are entered, as their evaluation needs the probabilities.
    const std::uint8_t solveCode = project.GetModel().Solve();

    project.SetCharCount(static_cast<std::uint16_t>(characteristics.size()));
    for (std::size_t q = 0; q < characteristics.size(); ++q) {
        CCharacteristic* characteristic = project.GetCharacteristic(static_cast<unsigned>(q));
        characteristic->SetName(characteristics[q].m_strName);
        characteristic->SetFormula(characteristics[q].m_strFormula);
    }
    // Set even when the solve failed: the formulas are then present in the work, but nothing has
    // been computed from them.
    project.m_bFormulasEntered = true;
    if (solveCode != SOLVE_OK)
        return solveCode;
    // Computed in list order, each after the ones before it (a formula may use those). Any value an
    // extreme point cannot give (a throughput of zero in float) leaves the characteristics uncomputed.
    project.m_bCharsComputed = evaluation::Evaluate(project, evaluation::EStop::Never).AllValued();
    // Stamped only when every characteristic has a value, so a partly evaluated list is not marked
    // as computed.
    if (project.m_bCharsComputed)
        stale::StampCharacteristics(project);
    return solveCode;
}

} // namespace templates
