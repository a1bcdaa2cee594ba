#pragma once

#include "CliLoad.h"
#include "TransientGenerator.h"
#include "TransientTexts.h"

namespace cli {

// The generator of a loaded work for the transient and absorption commands; false after telling why on
// the error stream.
inline bool FormWorkChain(CProject& project, transient::CGenerator& q, CCliIo& io) {
    const transient::EFormOutcome formed = transient::FormGenerator(project.GetModel(), q);
    if (formed == transient::EFormOutcome::Formed)
        return true;
    io.m_Err << "quanvel-cli: " << Utf8(transient::texts::FormText(formed)) << '\n';
    return false;
}

} // namespace cli
