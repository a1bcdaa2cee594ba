/*
 * Stores the transient settings as one tagged block and reads them back. Fields fixes the order
 * and types of the version 1 fields, and ReadTransientBlock must read them in the same sequence.
 * Reading a block of a later version also keeps its raw bytes and its version 1 fields encoded
 * again; WriteTransientBlock compares against those fields to choose between the raw bytes and a
 * fresh block.
 */
#include "TransientBlock.h"

#include "ArchiveStream.h"
#include "TrailingBlocks.h"

#include <cmath>
#include <string>

namespace transient {

namespace {

std::string Fields(const STransientSettings& settings) {
    std::string fields;
    CArchiveStream out(fields);
    out.WriteWord(settings.m_nStart);
    out.WriteString(settings.m_strStartLabel);
    out.WriteDouble(settings.m_dFrom);
    out.WriteDouble(settings.m_dTo);
    out.WriteDouble(settings.m_dStep);
    out.WriteWord(static_cast<std::uint16_t>(settings.m_States.size()));
    for (std::uint16_t state : settings.m_States)
        out.WriteWord(state);
    out.WriteWord(static_cast<std::uint16_t>(settings.m_Characteristics.size()));
    for (const std::string& name : settings.m_Characteristics)
        out.WriteString(name);
    return fields;
}

} // namespace

bool HasTransientBlock(const STransientSettings& settings) {
    return !(settings == STransientSettings{});
}

void WriteTransientBlock(CArchiveStream& ar, const STransientSettings& settings) {
    // Comparing the encoded fields catches a change to any one of them: a new m_dStep alone gives
    // different bytes, so a fresh version 1 block replaces the later one.
    if (!settings.m_strLaterBlock.empty() && Fields(settings) == settings.m_strLaterFields) {
        for (const char c : settings.m_strLaterBlock)
            ar.WriteByte(static_cast<std::uint8_t>(c));
        return;
    }
    trailing::WriteBlock(ar, kTransientTag, kTransientVersion, Fields(settings));
}

bool ReadTransientBlock(std::string_view rest, STransientSettings& settings) {
    const std::optional<trailing::SBlock> block = trailing::FindBlock(rest, kTransientTag);
    if (!block || block->m_nVersion < 1)
        return false;
    try {
        CArchiveStream ar(block->m_Fields);
        // Filled apart from the caller's `settings`, which are assigned only after the last check,
        // so an early return or a CArchiveError halfway changes nothing.
        STransientSettings read;
        read.m_nStart = ar.ReadWord();
        read.m_strStartLabel = ar.ReadString();
        read.m_dFrom = ar.ReadDouble();
        read.m_dTo = ar.ReadDouble();
        read.m_dStep = ar.ReadDouble();
        const std::uint16_t states = ar.ReadWord();
        ar.Require(states, 2);
        for (std::uint16_t k = 0; k < states; ++k)
            read.m_States.push_back(ar.ReadWord());
        const std::uint16_t names = ar.ReadWord();
        ar.Require(names, 1);
        for (std::uint16_t k = 0; k < names; ++k)
            read.m_Characteristics.push_back(ar.ReadString());
        if (!std::isfinite(read.m_dFrom) || !std::isfinite(read.m_dTo) || !std::isfinite(read.m_dStep))
            return false;
        if (block->m_nVersion > kTransientVersion) {
            // The view points into `rest`, so the block is copied to outlive it.
            read.m_strLaterBlock = std::string(block->m_Whole);
            read.m_strLaterFields = Fields(read);
        }
        settings = std::move(read);
        return true;
    } catch (const CArchiveError&) {
        return false;
    }
}

} // namespace transient
