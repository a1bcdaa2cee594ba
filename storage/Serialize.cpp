/*
 * Stores and loads the sections of the data file through pairs of functions: storing takes the
 * live object, loading fills a plain record. The model, characteristic and graph sections carry no
 * tags, so each pair must keep the same fields, widths and order. The axis options are a tagged
 * block with a length instead, built in a buffer and allowed to be absent. A failed read leaves
 * the record loaders as CArchiveError, while ReadAxisOptions turns it into false.
 */
#include "Serialize.h"

#include "Limits.h"

namespace {

std::uint32_t Flag(bool value) {
    return value ? 1u : 0u;
}

} // namespace

bool SerializeModel(CArchiveStream& ar, const CModel& model) {
    // All three matrices are checked before the first byte is written, since the raw writes below
    // take the cell count from N and would run past a shorter vector.
    const std::size_t expected = std::size_t(model.m_nSize) * model.m_nSize;
    if (model.m_pRates.size() != expected || model.m_pCellElement.size() != expected ||
        model.m_pCoefficients.size() != expected)
        return false;
    ar.WriteWord(model.m_nElementCount);
    for (std::uint16_t k = 0; k < model.m_nElementCount; ++k) {
        // By now the count and the earlier elements are in the archive, so after this false the
        // caller has to discard what was written.
        const CElement* element = model.GetElement(k);
        if (!element)
            return false;
        ar.WriteString(element->GetName());
        ar.WriteFloat(element->GetValue());
        ar.WriteDword(element->m_dwReserved1);
        ar.WriteDword(element->m_dwReserved2);
    }
    const std::uint16_t n = model.m_nSize;
    const std::size_t cells = std::size_t(n) * n;
    ar.WriteWord(n);
    // The matrices always hold N x N cells; the probabilities are written as exactly N values.
    ar.WriteFloats(model.m_pRates.data(), cells);
    ar.WriteLongs(model.m_pCellElement.data(), cells);
    ar.WriteFloats(model.m_pCoefficients.data(), cells);
    // A shorter probability list is padded with zeros and a longer one is cut, because the loader
    // reads exactly N values.
    for (std::uint16_t k = 0; k < n; ++k)
        ar.WriteFloat(k < model.m_pProbabilities.size() ? model.m_pProbabilities[k] : 0.0f);
    ar.WriteDword(Flag(model.m_bSizeSet));
    ar.WriteDword(Flag(model.m_bSolved));
    ar.WriteDword(Flag(model.m_bElementCountSet));
    ar.WriteDword(Flag(model.m_bMatrixEntered));
    return true;
}

bool SerializeModel(CArchiveStream& ar, CModelRecord& record) {
    const std::uint16_t count = ar.ReadWord();
    // The count comes from the file, so it is held against the smallest record size before the
    // reserve: 100 elements need at least 1300 bytes.
    ar.Require(count, kMinElementRecordBytes);
    record.m_Elements.clear();
    record.m_Elements.reserve(count);
    for (std::uint16_t k = 0; k < count; ++k) {
        CElementRecord element;
        element.m_strName = ar.ReadString();
        element.m_fValue = ar.ReadFloat();
        element.m_dwReserved1 = ar.ReadDword();
        element.m_dwReserved2 = ar.ReadDword();
        record.m_Elements.push_back(std::move(element));
    }
    const std::uint16_t n = ar.ReadWord();
    if (n == 0 || n > kMaxCount)
        return false;
    // Computed in 64 bits. For N = 3 there are 9 cells, and the check below asks for 9 * 12 + 3 *
    // 4 + 16 = 136 bytes.
    const std::uint64_t cells = std::uint64_t(n) * n;
    // The whole rest of the section at once: three matrices, the probabilities and four flags.
    ar.Require(1, cells * 12 + std::uint64_t(n) * 4 + 16);
    record.m_nSize = n;
    ar.ReadFloats(record.m_Rates, cells);
    ar.ReadLongs(record.m_CellElement, cells);
    ar.ReadFloats(record.m_Coefficients, cells);
    ar.ReadFloats(record.m_Probabilities, n);
    // Any nonzero DWORD loads as true, although storing writes only 0 or 1.
    record.m_bSizeSet = ar.ReadDword() != 0;
    record.m_bSolved = ar.ReadDword() != 0;
    record.m_bElementCountSet = ar.ReadDword() != 0;
    record.m_bMatrixEntered = ar.ReadDword() != 0;
    return true;
}

bool SerializeCharacteristic(CArchiveStream& ar, const CCharacteristic& characteristic) {
    ar.WriteString(characteristic.GetStoredFormula());
    ar.WriteString(characteristic.GetName());
    ar.WriteFloat(characteristic.GetValue());
    return true;
}

bool SerializeCharacteristic(CArchiveStream& ar, CCharacteristicRecord& record) {
    record.m_strFormula = ar.ReadString();
    record.m_strName = ar.ReadString();
    record.m_fValue = ar.ReadFloat();
    return true;
}

// The position is passed in by the caller because the file ties a graph to its characteristic by
// list index.
bool SerializeGraph(CArchiveStream& ar, const CGraph& graph, std::int16_t number) {
    ar.WriteDword(graph.m_crLine);
    ar.WriteWord(graph.m_nLineWidth);
    ar.WriteByte(graph.m_nLineStyle);
    ar.WriteString(graph.m_strGraphName);
    ar.WriteDword(graph.m_crMarker);
    ar.WriteWord(graph.m_nMarkerSize);
    ar.WriteWord(graph.m_nMarkerType);
    ar.WriteShort(number);
    return true;
}

bool SerializeGraph(CArchiveStream& ar, CGraphRecord& record) {
    record.m_crLine = ar.ReadDword();
    record.m_nLineWidth = ar.ReadWord();
    record.m_nLineStyle = ar.ReadByte();
    record.m_strGraphName = ar.ReadString();
    record.m_crMarker = ar.ReadDword();
    record.m_nMarkerSize = ar.ReadWord();
    record.m_nMarkerType = ar.ReadWord();
    record.m_nCharacteristic = ar.ReadShort();
    return true;
}

// Looks at just the settings the block can hold; the X axis has no flags in it, so its m_bLog and
// m_bFromZero are not consulted.
bool HasAxisOptions(const CAxisSettings& y, const CAxisSettings& x, std::uint16_t computedSteps) {
    return !y.m_strTitle.empty() || y.m_bLog || y.m_bFromZero || !x.m_strTitle.empty() ||
           !x.m_strElement.empty() || computedSteps != kAllStepsComputed;
}

void WriteAxisOptions(CArchiveStream& ar, const CAxisSettings& y, const CAxisSettings& x,
                      std::uint16_t computedSteps) {
    std::string fields;
    {
        CArchiveStream out(fields);
        out.WriteString(y.m_strTitle);
        // Both flags share one DWORD: logarithmic alone gives 1, from zero alone 2, both together
        // 3.
        out.WriteDword((y.m_bLog ? 1u : 0u) | (y.m_bFromZero ? 2u : 0u));
        out.WriteString(x.m_strTitle);
        out.WriteString(x.m_strElement);
        out.WriteWord(computedSteps);
    }
    for (const char c : kAxisOptionsTag)
        ar.WriteByte(std::uint8_t(c));
    ar.WriteWord(kAxisOptionsVersion);
    ar.WriteDword(static_cast<std::uint32_t>(fields.size()));
    for (const char c : fields)
        ar.WriteByte(std::uint8_t(c));
}

std::string AxisOptionsBlock(const CAxisSettings& y, const CAxisSettings& x, std::uint16_t computedSteps,
                             bool required) {
    std::string block;
    if (required || HasAxisOptions(y, x, computedSteps)) {
        CArchiveStream out(block);
        WriteAxisOptions(out, y, x, computedSteps);
    }
    return block;
}

bool ReadAxisOptions(CArchiveStream& ar, CAxisSettings& y, CAxisSettings& x, std::uint16_t& computedSteps) {
    try {
        // The head takes 4 + 2 + 4 = 10 bytes; with fewer left there is no block, and nothing is
        // consumed.
        if (ar.Remaining() < sizeof kAxisOptionsTag + 2 + 4)
            return false;
        for (const char c : kAxisOptionsTag)
            if (ar.ReadByte() != std::uint8_t(c))
                return false;
        const std::uint16_t version = ar.ReadWord();
        const std::uint32_t length = ar.ReadDword();
        // Later versions are accepted, as they only append fields. The length is checked here so
        // that the skip at the end stays within the stream.
        if (version < 1 || length > ar.Remaining())
            return false;
        // Taken after the head, so that the difference below counts field bytes only, as the
        // stored length does.
        const std::uint64_t start = ar.Remaining();
        // Working on copies keeps the settings the block does not store and leaves the caller's
        // axes untouched if a read throws.
        CAxisSettings readY = y, readX = x;
        readY.m_strTitle = ar.ReadString();
        const std::uint32_t flags = ar.ReadDword();
        readY.m_bLog = (flags & 1u) != 0;
        readY.m_bFromZero = (flags & 2u) != 0;
        readX.m_strTitle = ar.ReadString();
        readX.m_strElement = ar.ReadString();
        const std::uint16_t computed = ar.ReadWord();
        const std::uint64_t used = start - ar.Remaining();
        // The reads are bounded by the stream, not by the block, so a length that is too small
        // shows up only here, as fields that ran into the following bytes.
        if (used > length)
            return false;
        // Fields of a later version, so that a block after this one is found.
        for (std::uint64_t k = used; k < length; ++k)
            ar.ReadByte();
        // Assigned after the last read that can throw, so the three outputs change together or not
        // at all.
        y = std::move(readY);
        x = std::move(readX);
        computedSteps = computed;
        return true;
    } catch (const CArchiveError&) {
        return false;
    }
}
