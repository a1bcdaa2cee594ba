#pragma once

#include "ArchiveStream.h"
#include "AxisSettings.h"
#include "Characteristic.h"
#include "Graph.h"
#include "Model.h"

#include <cstdint>
#include <string>
#include <vector>

// The records of the data file as plain data. A load decodes the whole file into these first and
// builds the project from them only when everything decoded, so that a bad file changes nothing.

struct CElementRecord {
    std::string m_strName;
    float m_fValue = 0.0f;
    std::uint32_t m_dwReserved1 = 0;
    std::uint32_t m_dwReserved2 = 0;
};

struct CModelRecord {
    std::vector<CElementRecord> m_Elements;
    std::uint16_t m_nSize = 0;
    std::vector<float> m_Rates;              // N x N, row-major
    std::vector<std::int32_t> m_CellElement; // N x N, -1 untied
    std::vector<float> m_Coefficients;       // N x N
    std::vector<float> m_Probabilities;      // N
    bool m_bSizeSet = false;
    bool m_bSolved = false;
    bool m_bElementCountSet = false;
    bool m_bMatrixEntered = false;
};

struct CCharacteristicRecord {
    std::string m_strFormula; // as held, with its end marker
    std::string m_strName;
    float m_fValue = 0.0f;
};

struct CGraphRecord {
    std::uint32_t m_crLine = 0;
    std::uint16_t m_nLineWidth = 0;
    std::uint8_t m_nLineStyle = 0;
    std::string m_strGraphName;
    std::uint32_t m_crMarker = 0;
    std::uint16_t m_nMarkerSize = 0;
    std::uint16_t m_nMarkerType = 0;
    std::int16_t m_nCharacteristic = -1; // position in the characteristic list; -1 for a probability
};

// The model section. Storing: false when an element below the element count is missing from the list
// (the section is then incomplete). Loading: false when N is 0 or above the limit; a short file throws
// CArchiveError. Every count is checked against the bytes left before anything is allocated.
bool SerializeModel(CArchiveStream& ar, const CModel& model);
bool SerializeModel(CArchiveStream& ar, CModelRecord& record);

// One characteristic record: the formula as held, the name, the value.
bool SerializeCharacteristic(CArchiveStream& ar, const CCharacteristic& characteristic);
bool SerializeCharacteristic(CArchiveStream& ar, CCharacteristicRecord& record);

// One graph record; `number` is the position of its characteristic in the list, or -1.
bool SerializeGraph(CArchiveStream& ar, const CGraph& graph, std::int16_t number);
bool SerializeGraph(CArchiveStream& ar, CGraphRecord& record);

// The smallest number of bytes a record can take, for checking counts before reading.
inline constexpr std::uint64_t kMinElementRecordBytes = 1 + 4 + 4 + 4;
inline constexpr std::uint64_t kMinCharacteristicRecordBytes = 1 + 1 + 4;
inline constexpr std::uint64_t kMinGraphRecordBytes = 4 + 2 + 1 + 1 + 4 + 2 + 2 + 2;
inline constexpr std::uint64_t kVarSettingRecordBytes = 3 * 4;

// The axis options (titles, logarithmic Y, Y from 0, X labels by an element) and the number of steps a
// failed sweep computed live in an optional block after the graphs, so that a reader that stops after
// the graphs reads the file as before:
//   4 bytes "QVAX", WORD version (1), DWORD length of what follows, then the version 1 fields:
//   STRING Y title, DWORD Y flags (bit 0 logarithmic, bit 1 from 0), STRING X title, STRING X element,
//   WORD steps of the sweep table that were computed (FFFF: all of them).
// A later version may append fields within its length; a reader skips what it does not know.
inline constexpr char kAxisOptionsTag[4] = {'Q', 'V', 'A', 'X'};
inline constexpr std::uint16_t kAllStepsComputed = 0xFFFF;
// The version of the block this program writes.
inline constexpr std::uint16_t kAxisOptionsVersion = 1;

// Whether the block is needed: an option of the two axes differs from its default, or the sweep
// table has steps that were never computed (only then is it written).
bool HasAxisOptions(const CAxisSettings& y, const CAxisSettings& x, std::uint16_t computedSteps);
void WriteAxisOptions(CArchiveStream& ar, const CAxisSettings& y, const CAxisSettings& x,
                      std::uint16_t computedSteps);
// The whole block WriteAxisOptions writes when `required` (another block after it needs it) or
// HasAxisOptions says it is needed; empty otherwise.
std::string AxisOptionsBlock(const CAxisSettings& y, const CAxisSettings& x, std::uint16_t computedSteps,
                             bool required);
// Reads the block when the rest of the stream is one that is well formed and sets the options of both
// axes and `computedSteps` from it; otherwise (no block, another tag, a length past the end, fields
// past the length) false, with all three untouched. Never throws.
bool ReadAxisOptions(CArchiveStream& ar, CAxisSettings& y, CAxisSettings& x, std::uint16_t& computedSteps);
