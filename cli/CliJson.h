#pragma once

#include "CliLoad.h"
#include "WorkCompare.h"

#include <ostream>
#include <string>
#include <vector>

// The --json forms of the commands' results: one UTF-8 document on the output stream. Model values are
// exact JSON numbers, or with `hex` strings of their C99 hexadecimal text.

// info: everything the text summary shows, as fields.
void WriteInfoJson(const std::string& file, CLoaded& loaded, std::ostream& out);
// solve: {"probabilities": [p0, p1, ...]}.
// With `labels` (a work built from rules, one per state): "labels": [...] after the probabilities.
void WriteProbabilitiesJson(const CModel& model, bool hex, std::ostream& out,
                            const std::vector<std::string>& labels = {});
// chars: {"characteristics": [{"name", "value"} ...]}, a failed one with "value": null and its "error".
void WriteCharacteristicsJson(const std::vector<CWorkResults::CChar>& characteristics, bool hex,
                              std::ostream& out);
