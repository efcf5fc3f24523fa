// Warnings about bodies the catalog reader will drop or load amiss, judged
// from what the run wrote (written_bodies.h) and what the catalog already
// held: one line each for standard error, "vornhelm: warning: ", naming the
// bodies (or how many), what the reader does, the answer that gave them as
// it was typed, and what to answer instead. A run whose bodies the reader
// loads clean gets no warning at all.
#pragma once

#include <string>
#include <vector>

#include "control/run_mode.h"
#include "control/written_bodies.h"
#include "generation/system_settings.h"
#include "output/catalog_definitions.h"

namespace control {

// What the written bodies and the catalog's scan (when the catalog held
// anything before the run) say.
std::vector<std::string> writtenWarnings(RunMode mode, const generation::SystemSettings& settings,
                                         const std::vector<std::string>& typed,
                                         const WrittenBodies& written,
                                         const output::DefinitionScan::StarFound* scanned);

// The names the run defines around the star, for the scan of the catalog
// it appends to, in catalog form.
std::vector<output::NameRun> namesDefined(RunMode mode, const generation::SystemSettings& settings);

// One line for each run of names the catalog already holds.
std::vector<std::string> clashWarnings(const std::string& catalogPath,
                                       const std::vector<output::NameRun>& runs,
                                       const std::vector<output::DefinitionScan::Found>& found);

}  // namespace control
