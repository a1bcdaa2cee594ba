#pragma once

#include <cstdint>
#include <string>

class CCharacteristic;

// One curve of the graph window: a probability (named "p<k>") or a characteristic, and its look.
class CGraph {
public:
    // No characteristic and an empty name; whoever creates one sets its look before adding it.
    CGraph() = default;

    // False and no change when given none.
    bool SetCharacteristic(CCharacteristic* characteristic);
    void SetGraphName(std::string name) { m_strGraphName = std::move(name); }
    void SetLineColor(std::uint32_t color) { m_crLine = color; }
    void SetLineStyle(unsigned style) { m_nLineStyle = static_cast<std::uint8_t>(style); }
    void SetLineWidth(unsigned width) { m_nLineWidth = static_cast<std::uint16_t>(width); }
    void SetMarkerType(unsigned type) { m_nMarkerType = static_cast<std::uint16_t>(type); }
    void SetMarkerColor(std::uint32_t color) { m_crMarker = color; }
    void SetMarkerSize(unsigned size) { m_nMarkerSize = static_cast<std::uint16_t>(size); }

    // The characteristic's current name for a characteristic graph, otherwise the graph's own name.
    std::string GetDisplayName() const;

    CCharacteristic* m_pCharacteristic = nullptr;
    std::string m_strGraphName;
    std::uint32_t m_crLine = 0; // red in the lowest byte, then green, then blue
    std::uint8_t m_nLineStyle = 0;
    std::uint16_t m_nLineWidth = 0;
    std::uint16_t m_nMarkerType = 0;
    std::uint32_t m_crMarker = 0;
    std::uint16_t m_nMarkerSize = 0;
};
