// Warnings about answers the catalog reader will not load as meant: one line
// each for standard error, "vornhelm: warning: ", naming the question (or
// the names) concerned, what the reader will do, and what to answer
// instead. Answers are still used as they are; a run with none of these
// gets no warning at all.
#pragma once

#include <string>
#include <vector>

#include "control/run_mode.h"
#include "generation/system_settings.h"
#include "output/catalog_definitions.h"

namespace control {

// What the answers alone say: eccentricities at or above 1 (or below 0),
// sizes, distances or a system size at or below 0, an empty star name or
// prefix, "/" in a name (":" in a prefix), no body at all, and names the run
// defines twice.
std::vector<std::string> answerWarnings(RunMode mode, const generation::SystemSettings& settings);

// The names the run defines around the star, for the scan of the catalog
// it appends to, in catalog form.
std::vector<output::NameRun> namesDefined(RunMode mode, const generation::SystemSettings& settings);

// One line for each run of names the catalog already holds.
std::vector<std::string> clashWarnings(const std::string& catalogPath,
                                       const std::vector<output::NameRun>& runs,
                                       const std::vector<output::DefinitionScan::Found>& found);

}  // namespace control
