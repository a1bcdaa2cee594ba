/*
 * Turns a project and its axes into the byte string of a data file. EncodeProject clears the
 * caller's string, opens an archive stream on it and passes the stream to WriteProject, which
 * writes the header fields, the model, the sweep settings and results, the characteristics, the
 * axes and the graphs in that order, then the tagged blocks at the end. A failed model or a
 * missing list entry stops the writing at once, and the result code decides whether a message is
 * shown.
 */
#include "ProjectFile.h"

#include "ArchiveStream.h"
#include "MessageSink.h"
#include "ProjectFileDetail.h"
#include "RuleTextBlock.h"
#include "Serialize.h"
#include "StorageTexts.h"
#include "TrailingBlocks.h"
#include "TransientBlock.h"

// The data file's writer: the project and the axes as the file holds them.

namespace {

// Flags go out as a full dword of 1 or 0, and the order of the calls is the file's layout, so both
// axes are stored alike whatever CAxisSettings looks like in memory.
void WriteAxis(CArchiveStream& ar, const CAxisSettings& axis) {
    ar.WriteDword(axis.m_bManual ? 1u : 0u);
    ar.WriteDouble(axis.m_dMin);
    ar.WriteDouble(axis.m_dMax);
    ar.WriteDouble(axis.m_dStep);
    ar.WriteDword(axis.m_bGrid ? 1u : 0u);
    ar.WriteDword(axis.m_bAutoFont ? 1u : 0u);
    ar.WriteWord(axis.m_nFontSize);
}

} // namespace

namespace projectfile {

EWriteResult WriteProject(CArchiveStream& ar, const CProject& project, const CAxes& axes) {
    // The accepted sweep is stored only when its table has the shape the header implies; the header's
    // flag says the same, so that every file reads back consistently.
    const bool varDone = project.VarTableUsable();

    ar.WriteWord(project.m_nCharCount);
    ar.WriteDword(project.m_bCharCountSet ? 1u : 0u);
    ar.WriteString(project.m_strName);
    ar.WriteString(project.m_strSurname);
    ar.WriteString(project.m_strDate);
    ar.WriteString(project.m_strGroup);
    ar.WriteWord(project.m_nGraphCount);
    ar.WriteDword(project.m_bFormulasEntered ? 1u : 0u);
    ar.WriteDword(project.m_bCharsComputed ? 1u : 0u);
    ar.WriteDword(project.m_bVarEntered ? 1u : 0u);
    ar.WriteWord(project.VarSettingCount());
    ar.WriteWord(project.m_nSteps);
    ar.WriteDword(varDone ? 1u : 0u);
    ar.WriteDword(project.m_bVarCharsFailed ? 1u : 0u);
    ar.WriteDword(project.m_nMaxSteps);

    if (!SerializeModel(ar, project.GetModel()))
        return EWriteResult::ModelFailed;

    // No count is written here: the header already holds the one from VarSettingCount().
    if (project.m_pVarSettings) {
        for (const CVarSetting& setting : *project.m_pVarSettings) {
            ar.WriteFloat(setting.m_fInitial);
            ar.WriteFloat(setting.m_fSaved);
            ar.WriteFloat(setting.m_fStep);
        }
    }

    if (varDone)
        ar.WriteFloats(project.m_pVarResults->m_Values.data(), project.m_pVarResults->m_Values.size());

    // The header already carries m_nCharCount, so a missing entry has to end the writing; skipping
    // it would leave fewer records than the header announces.
    for (unsigned k = 0; k < project.m_nCharCount; ++k) {
        const CCharacteristic* characteristic = project.GetCharacteristic(k);
        if (!characteristic)
            return EWriteResult::ListMissing;
        SerializeCharacteristic(ar, *characteristic);
    }

    WriteAxis(ar, axes.m_Y);
    WriteAxis(ar, axes.m_X);
    ar.WriteDouble(axes.m_dYLabelWidth);

    for (int k = 0; k < project.m_nGraphCount; ++k) {
        const CGraph* graph = project.GetGraph(k);
        if (!graph)
            return EWriteResult::ListMissing;
        // A graph without a characteristic is stored with -1; otherwise the number is the position
        // in the list, since a pointer would mean nothing in a file.
        int number = -1;
        if (graph->m_pCharacteristic) {
            number = project.IndexOfCharacteristic(graph->m_pCharacteristic);
            if (number < 0)
                return EWriteResult::ListMissing; // a graph of a characteristic no longer in the list
        }
        SerializeGraph(ar, *graph, static_cast<std::int16_t>(number));
    }
    // A partly computed sweep stores its own count, so 4 steps done out of 10 give 4; a full
    // sweep, or none at all, stores kAllStepsComputed.
    std::uint16_t computed = kAllStepsComputed;
    if (varDone && project.m_pVarResults->m_nComputedSteps < project.m_pVarResults->m_nSteps)
        computed = project.m_pVarResults->m_nComputedSteps;
    const bool rules = !project.m_strRuleText.empty();
    trailing::WriteKeptOrFresh(ar, project.m_KeptBlocks, kAxisOptionsTag,
                               AxisOptionsBlock(axes.m_Y, axes.m_X, computed, rules));
    trailing::WriteKeptOrFresh(ar, project.m_KeptBlocks, storage::kRuleTextTag,
                               storage::RuleTextBlock(project.m_strRuleText));
    if (transient::HasTransientBlock(project.m_TransientSettings))
        transient::WriteTransientBlock(ar, project.m_TransientSettings);
    return EWriteResult::Ok;
}

} // namespace projectfile

bool EncodeProject(const CProject& project, const CAxes& axes, std::string& bytes) {
    bytes.clear();
    CArchiveStream ar(bytes);
    const projectfile::EWriteResult result = projectfile::WriteProject(ar, project, axes);
    // Only a failed model raises a message here; ListMissing gives just false. After either, the
    // string may hold the beginning of a file, so it is meant for use only when the result is
    // true.
    if (result == projectfile::EWriteResult::ModelFailed)
        MessageSink().Error(texts::kFileSaveError);
    return result == projectfile::EWriteResult::Ok;
}
