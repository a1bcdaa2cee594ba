#pragma once

#include "DiagramLayout.h"
#include "Model.h"

#include <algorithm>
#include <random>
#include <string>
#include <vector>

// Chains whose diagrams the tests and screenshots look at.

// Names the model's elements; their values are set too.
inline void NameElements(CModel& model, const std::vector<std::pair<std::string, float>>& elements) {
    model.SetElementCount(static_cast<std::uint16_t>(elements.size()));
    for (std::size_t k = 0; k < elements.size(); ++k) {
        model.GetElement(int(k))->SetName(elements[k].first);
        model.GetElement(int(k))->SetValue(elements[k].second);
    }
}

// A cell tied to element `element` with coefficient `coefficient`.
inline void Tie(CModel& model, std::uint16_t i, std::uint16_t j, int element, float coefficient = 1.0f) {
    model.SetCellElement(i, j, element);
    model.SetCoefficient(i, j, coefficient);
    model.SetRate(i, j, model.GetElement(element)->GetValue());
}

// A queue typed as a student types it, n states: la from k to k + 1, mu from k + 1 to k weighted by
// the busy servers, min(k + 1, servers); every cell tied to its element.
inline void BuildTypedQueue(CModel& model, std::uint16_t n, unsigned servers) {
    model.SetSize(n);
    NameElements(model, {{"la", 1.0f}, {"mu", 2.0f}});
    for (std::uint16_t k = 0; k + 1 < n; ++k) {
        Tie(model, k, k + 1, 0);
        Tie(model, k + 1, k, 1, float(std::min<unsigned>(k + 1, servers)));
    }
    model.m_bMatrixEntered = true;
}

// Two single-server stations in a row, K1 and K2 places: state (n1, n2) is n1 * (K2 + 1) + n2.
// Arrivals la join station 1, its service mu1 moves a customer on when station 2 has room, mu2 serves
// station 2. The grid values are n1 across and n2 down.
inline diagram::CGridValues BuildTandem(CModel& model, unsigned k1, unsigned k2) {
    const unsigned n = (k1 + 1) * (k2 + 1);
    model.SetSize(static_cast<std::uint16_t>(n));
    NameElements(model, {{"la", 1.0f}, {"mu1", 1.5f}, {"mu2", 2.0f}});
    diagram::CGridValues grid;
    const auto state = [k2](unsigned a, unsigned b) { return static_cast<std::uint16_t>(a * (k2 + 1) + b); };
    for (unsigned a = 0; a <= k1; ++a)
        for (unsigned b = 0; b <= k2; ++b) {
            grid.m_X.push_back(a);
            grid.m_Y.push_back(b);
            if (a < k1)
                Tie(model, state(a, b), state(a + 1, b), 0);
            if (a > 0 && b < k2)
                Tie(model, state(a, b), state(a - 1, b + 1), 1);
            if (b > 0)
                Tie(model, state(a, b), state(a, b - 1), 2);
        }
    model.m_bMatrixEntered = true;
    return grid;
}

// A random sparse chain of n states: a ring (so every state is reached) and a few rates more.
inline void BuildRandomChain(CModel& model, std::uint16_t n, unsigned seed = 30) {
    model.SetSize(n);
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> other(0, n - 1);
    std::uniform_int_distribution<int> tenths(1, 30);
    for (std::uint16_t i = 0; i < n; ++i) {
        model.SetRate(i, static_cast<std::uint16_t>((i + 1) % n), float(tenths(rng)) / 10.0f);
        for (int extra = 0; extra < 1; ++extra) {
            const int j = other(rng);
            if (j != i)
                model.SetRate(i, static_cast<std::uint16_t>(j), float(tenths(rng)) / 10.0f);
        }
    }
    model.m_bMatrixEntered = true;
}
