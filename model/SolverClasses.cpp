#include "SolverClasses.h"

#include "CpLiteral.h"
#include "Texts.h"

#include <algorithm>

namespace solver {

namespace {

constexpr std::uint32_t kUnvisited = ~0u;

} // namespace

std::vector<std::vector<std::uint16_t>> ClosedClasses(const float* rates, const float* coefficients,
                                                      std::uint16_t n) {
    const std::size_t N = n;
    // Tarjan's components with an explicit stack of (state, next column to look at). A component is
    // closed when none of its states has an edge to another component: an edge to a finished component,
    // or a tree edge to a child that became a component of its own.
    std::vector<std::uint32_t> index(N, kUnvisited), low(N, 0), next(N, 0);
    std::vector<unsigned char> onStack(N, 0), leaves(N, 0);
    std::vector<std::uint16_t> stack, path;
    stack.reserve(N);
    path.reserve(N);
    std::vector<std::vector<std::uint16_t>> closed;
    std::uint32_t counter = 0;
    const auto edge = [&](std::size_t i, std::size_t j) {
        return i != j && static_cast<double>(coefficients[i * N + j]) * static_cast<double>(rates[i * N + j]) > 0.0;
    };
    const auto enter = [&](std::uint16_t v) {
        index[v] = low[v] = counter++;
        next[v] = 0;
        onStack[v] = 1;
        stack.push_back(v);
        path.push_back(v);
    };
    for (std::size_t s = 0; s < N; ++s) {
        if (index[s] != kUnvisited)
            continue;
        enter(static_cast<std::uint16_t>(s));
        while (!path.empty()) {
            const std::uint16_t v = path.back();
            std::uint32_t j = next[v];
            while (j < N && !edge(v, j))
                ++j;
            if (j < N) {
                next[v] = j + 1;
                if (index[j] == kUnvisited)
                    enter(static_cast<std::uint16_t>(j));
                else if (onStack[j])
                    low[v] = std::min(low[v], index[j]);
                else
                    leaves[v] = 1; // into a component already finished
                continue;
            }
            path.pop_back();
            if (!path.empty()) {
                const std::uint16_t parent = path.back();
                low[parent] = std::min(low[parent], low[v]);
            }
            if (low[v] != index[v])
                continue;
            // v roots a component: the states above it on the stack.
            const auto from = std::find(stack.begin(), stack.end(), v);
            bool isClosed = true;
            for (auto it = from; it != stack.end(); ++it) {
                onStack[*it] = 0;
                isClosed = isClosed && !leaves[*it];
            }
            if (isClosed) {
                std::vector<std::uint16_t> members(from, stack.end());
                std::sort(members.begin(), members.end());
                closed.push_back(std::move(members));
            }
            stack.erase(from, stack.end());
            if (!path.empty())
                leaves[path.back()] = 1; // the parent's edge into v's component leaves the parent's
        }
    }
    std::sort(closed.begin(), closed.end(),
              [](const auto& a, const auto& b) { return a.front() < b.front(); });
    return closed;
}

SClosedClasses DescribeClosedClasses(const std::vector<std::vector<std::uint16_t>>& classes) {
    SClosedClasses described;
    described.m_nCount = classes.size();
    for (std::size_t c = 0; c < classes.size() && c < kShownClasses; ++c) {
        const std::vector<std::uint16_t>& states = classes[c];
        const std::size_t shown = std::min(states.size(), kShownStates);
        described.m_Shown.push_back({{states.begin(), states.begin() + shown}, states.size() - shown});
    }
    return described;
}

std::string ClosedClassesText(const SClosedClasses& classes) {
    static constexpr auto kAnd = CP(" и ");
    static constexpr auto kMore = CP(" и еще ");
    // Classes: "a и b", "a, b и c", "a, b, c и еще K"; the states of one: "0, 1, 2 и еще K".
    const auto list = [&](const std::vector<std::string>& items, std::size_t more, bool andLast) {
        std::string text;
        for (std::size_t k = 0; k < items.size(); ++k) {
            if (k > 0)
                text += andLast && k + 1 == items.size() && more == 0 ? std::string(kAnd.View()) : std::string(", ");
            text += items[k];
        }
        if (more > 0)
            text += std::string(kMore.View()) + std::to_string(more);
        return text;
    };
    std::vector<std::string> shown;
    for (const SClosedClasses::SShown& c : classes.m_Shown) {
        std::vector<std::string> states;
        for (const std::uint16_t s : c.m_States)
            states.push_back(std::to_string(s));
        shown.push_back('{' + list(states, c.m_nMore, false) + '}');
    }
    return std::string(texts::kReducibleBefore.View()) + list(shown, classes.m_nCount - classes.m_Shown.size(), true) +
           std::string(texts::kReducibleAfter.View());
}

} // namespace solver
