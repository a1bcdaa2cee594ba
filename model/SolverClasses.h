#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The chain's closed classes: the strongly connected components of its transition graph that no
// transition leaves. A chain has a unique stationary distribution exactly when it has one closed class;
// the distribution then lives on that class and every other (transient) state has probability 0.
namespace solver {

// Every closed class of the chain whose n x n row-major rates and coefficients are given (an edge
// i -> j, i != j, where coefficient(i, j) * rate(i, j) > 0), each as its states in ascending order, the
// classes ordered by their smallest state. O(n^2) time, no recursion.
std::vector<std::vector<std::uint16_t>> ClosedClasses(const float* rates, const float* coefficients,
                                                      std::uint16_t n);

// What a refusal tells of the closed classes: how many there are and the first few, as the text shows
// them (at most kShownClasses classes, each with at most kShownStates states plus how many more).
inline constexpr std::size_t kShownClasses = 3;
inline constexpr std::size_t kShownStates = 3;
struct SClosedClasses {
    std::size_t m_nCount = 0;
    struct SShown {
        std::vector<std::uint16_t> m_States; // the smallest ones
        std::size_t m_nMore = 0;             // states beyond them
    };
    std::vector<SShown> m_Shown;
};
SClosedClasses DescribeClosedClasses(const std::vector<std::vector<std::uint16_t>>& classes);

// «Цепь приводима: у нее несколько замкнутых классов состояний ({0, 1} и {2, 3}), стационарное
// распределение не единственно» (cp1251).
std::string ClosedClassesText(const SClosedClasses& classes);

} // namespace solver
