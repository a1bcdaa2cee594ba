#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace transient {

// What the user chose for the transient probabilities of a work; kept with it, the results are not.
struct STransientSettings {
    std::uint16_t m_nStart = 0;  // the initial state
    std::string m_strStartLabel; // the initial state's label in a rule work (cp1251), empty otherwise
    double m_dFrom = 0.0, m_dTo = 10.0, m_dStep = 0.1;
    std::vector<std::uint16_t> m_States;        // the probabilities drawn over time
    std::vector<std::string> m_Characteristics; // the characteristics drawn over time, by name (cp1251)
    // A block of a later version as it was read, written back unchanged while the settings above are
    // still the ones read from it.
    std::string m_strLaterBlock;
    std::string m_strLaterFields; // the fields this version read from that block, to tell a change

    bool operator==(const STransientSettings& other) const = default;
};

} // namespace transient
