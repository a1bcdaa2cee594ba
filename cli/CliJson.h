#pragma once

#include "CliLoad.h"
#include "Evaluation.h"

#include <ostream>
#include <string>
#include <vector>

namespace cli {

// The --json forms of the commands' results: one UTF-8 document on the output stream. Model values are
// exact JSON numbers, or with `hex` strings of their C99 hexadecimal text.

// solve: {"probabilities": [p0, p1, ...]}.
// With `labels` (a work built from rules, one per state): "labels": [...] after the probabilities.
void WriteProbabilitiesJson(const CModel& model, bool hex, std::ostream& out,
                            const std::vector<std::string>& labels = {});
// chars: {"characteristics": [{"name", "value"} ...]}, a failed one with "value": null and its "error".
void WriteCharacteristicsJson(const std::vector<evaluation::COutcome>& characteristics, bool hex,
                              std::ostream& out);

} // namespace cli
