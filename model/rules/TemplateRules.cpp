/*
 * Writes a queueing template as an editable rule text by filling the parameter values into a fixed
 * text. TemplateRuleText finds the entry of Texts() by the template's name, copies it character by
 * character and has Value supply each "%s". The marks carry no names, so the elem and const lines
 * of a text and the order listed for it in Texts() must be changed together.
 */
#include "TemplateRules.h"

#include "CpLiteral.h"
#include "Templates.h"

#include <string_view>

namespace rules {

using templates::CTemplate;
using templates::FindTemplateParam;
using templates::TemplateValueText;

namespace {

// "name = value" of the template's parameter `name`.
std::string Value(const CTemplate& templ, const std::vector<double>& values, std::string_view name) {
    // The index is used unchecked, so the name must be one of the template's parameters, and
    // values must run parallel to m_Params.
    const int k = FindTemplateParam(templ, name);
    return std::string(name) + " = " + TemplateValueText(templ.m_Params[std::size_t(k)], values[std::size_t(k)]);
}

// The texts, "%s" standing for the next "name = value" in the order the template lists them.
struct STemplateText {
    // The views own nothing; they point at literals and at the constants below, which live as long
    // as the program.
    std::string_view m_Name;
    std::vector<std::string_view> m_Order; // the parameters whose values fill the "%s" marks
    std::string_view m_Text;
};

// The guards keep n inside 0..K. Lq leaves out the one in service: n = 3 counts 2, and n = 0
// counts 0 thanks to max. W and Wq follow from Little's law with X, the flow actually served, so
// lost arrivals do not enter the waiting times.
constexpr auto kMm1k = CP("# M/M/1/K: один канал, не больше K заявок в системе\n"
                          "elem %s, %s\n"
                          "const %s\n"
                          "var n : 0..K                  # заявок в системе\n"
                          "rule arrive: n < K -> la : n += 1\n"
                          "rule leave: n > 0 -> mu : n -= 1\n"
                          "char Ploss = prob(n = K)\n"
                          "char L = sum(n)\n"
                          "char Lq = sum(max(n - 1, 0))\n"
                          "char X = flow(leave)\n"
                          "char W = L / X\n"
                          "char Wq = Lq / X\n"
                          "char U = prob(n > 0)\n");

// Only min(n, c) channels work: with c = 2 the leaving rate is mu at n = 1 and 2 * mu at n = 3,
// where one waits.
constexpr auto kMmck = CP("# M/M/c/K: c каналов, не больше K заявок в системе\n"
                          "elem %s, %s\n"
                          "const %s, %s\n"
                          "var n : 0..K                  # заявок в системе\n"
                          "rule arrive: n < K -> la : n += 1\n"
                          "rule leave: n > 0 -> mu * min(n, c) : n -= 1\n"
                          "char Ploss = prob(n = K)\n"
                          "char L = sum(n)\n"
                          "char Lq = sum(max(n - c, 0))\n"
                          "char Busy = sum(min(n, c))\n"
                          "char X = mu * Busy\n"
                          "char W = L / X\n"
                          "char Wq = Lq / X\n"
                          "char U = Busy / c\n");

// With no queue n never exceeds c, so every customer present is being served and the leaving rate
// needs no min.
constexpr auto kMmcc = CP("# M/M/c/c (Эрланг): c каналов без очереди\n"
                          "elem %s, %s\n"
                          "const %s\n"
                          "var n : 0..c                  # занятых каналов\n"
                          "rule arrive: n < c -> la : n += 1\n"
                          "rule leave: n > 0 -> mu * n : n -= 1\n"
                          "char Ploss = prob(n = c)\n"
                          "char L = sum(n)\n"
                          "char X = mu * L\n"
                          "char W = L / X\n"
                          "char U = L / c\n");

// Only the m - n idle sources send calls, so the share of time all channels are busy, E, is not
// the share of calls lost. With m = 3, c = 1 and la = mu, E = 0.75 and sum(m - n) = 2.25, hence
// Ploss = 2 * 0.75 / 2.25 = 0.67.
constexpr auto kEngset = CP("# M/M/c/c/m (Энгсет): c каналов без очереди, m источников\n"
                            "elem %s, %s\n"
                            "const %s, %s\n"
                            "var n : 0..c                  # занятых каналов\n"
                            "rule arrive: n < c -> la * (m - n) : n += 1\n"
                            "rule leave: n > 0 -> mu * n : n -= 1\n"
                            "char E = prob(n = c)\n"
                            "char L = sum(n)\n"
                            "char Ploss = (m - c) * E / sum(m - n)\n"
                            "char X = mu * L\n"
                            "char W = L / X\n"
                            "char U = L / c\n");

// Working machines fail and broken ones share the repairers. With m = 5, r = 2 and n = 4, the
// failure rate is la * 1, the repair rate mu * 2, and two machines wait.
constexpr auto kRepair = CP("# Ремонт машин: m машин, r ремонтников\n"
                            "elem %s, %s\n"
                            "const %s, %s\n"
                            "var n : 0..m                  # сломанных машин\n"
                            "rule fail: n < m -> la * (m - n) : n += 1\n"
                            "rule mend: n > 0 -> mu * min(n, r) : n -= 1\n"
                            "char Nb = sum(n)\n"
                            "char Nq = sum(max(n - r, 0))\n"
                            "char Nw = sum(m - n)\n"
                            "char Busy = sum(min(n, r))\n"
                            "char A = Nw / m\n"
                            "char Rate = mu * Busy\n"
                            "char W = Nb / Rate\n"
                            "char Wq = Nq / Rate\n"
                            "char U = Busy / r\n");

// The states are the pairs of s and n, so K = 3 gives 8. Arrivals go on during a repair, and the
// server can fail while idle. A customer held up by a breakdown counts as waiting, hence the
// second term of Lq: n = 3 adds 2 when up and 3 when down.
constexpr auto kBreakdown = CP("# M/M/1/K с отказами прибора\n"
                               "elem %s, %s, %s, %s\n"
                               "const %s\n"
                               "var s : {up, down}            # прибор работает или в ремонте\n"
                               "var n : 0..K                  # заявок в системе\n"
                               "rule arrive: n < K -> la : n += 1\n"
                               "rule serve: s = up and n > 0 -> mu : n -= 1\n"
                               "rule fail: s = up -> nu : s := down\n"
                               "rule mend: s = down -> eta : s := up\n"
                               "char Ploss = prob(n = K)\n"
                               "char L = sum(n)\n"
                               "char Lq = sum(max(n - 1, 0)) + prob(s = down and n > 0)\n"
                               "char X = flow(serve)\n"
                               "char W = L / X\n"
                               "char Wq = Lq / X\n"
                               "char U = prob(s = up and n > 0)\n"
                               "char A = prob(s = up)\n");

// Built on the first call and then shared. Each list must name as many parameters as its text has
// marks, in the order of the marks.
const std::vector<STemplateText>& Texts() {
    static const std::vector<STemplateText> texts = {
        {"mm1k", {"la", "mu", "K"}, kMm1k},
        {"mmck", {"la", "mu", "c", "K"}, kMmck},
        {"mmcc", {"la", "mu", "c"}, kMmcc},
        {"engset", {"la", "mu", "m", "c"}, kEngset},
        {"repair", {"la", "mu", "m", "r"}, kRepair},
        {"breakdown", {"la", "mu", "nu", "eta", "K"}, kBreakdown},
    };
    return texts;
}

} // namespace

std::string TemplateRuleText(const CTemplate& templ, const std::vector<double>& values) {
    for (const STemplateText& text : Texts()) {
        if (text.m_Name != templ.m_Name)
            continue;
        std::string out;
        std::size_t next = 0;
        for (std::size_t k = 0; k < text.m_Text.size(); ++k) {
            // Marks are replaced from left to right: the first "%s" of mm1k takes la, the second
            // mu, the third K. A lone "%", or a mark beyond the end of the list, is copied as it
            // stands.
            if (text.m_Text[k] == '%' && k + 1 < text.m_Text.size() && text.m_Text[k + 1] == 's' &&
                next < text.m_Order.size()) {
                out += Value(templ, values, text.m_Order[next++]);
                // Steps over the "s" of the mark; the loop itself steps over the "%".
                ++k;
            } else {
                out += text.m_Text[k];
            }
        }
        return out;
    }
    // A template without a rule text gives an empty string.
    return {};
}

} // namespace rules
