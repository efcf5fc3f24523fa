/*
 * Turns each mended finding into one sentence for the user, in the order given. A dead run is told
 * by what was done to its files, through deadRunLine; a finding without one tells of bytes that
 * were not copied, either holes or a system cut short.
 */
#include "control/mended_report.h"

namespace control {
namespace {

std::string listed(const std::vector<std::string>& paths) {
  std::string list;
  for (const std::string& path : paths) {
    list += (list.empty() ? "" : ", ") + path;
  }
  return list;
}

// `complete` picks the wording and which lists are told: emptied files only for a finished
// catalog, files put back only for an undone one. An empty list adds no words.
std::string deadRunLine(const platform::DeadRun& dead) {
  std::string line = "vornhelm: ";
  if (dead.complete) {
    line += "a run that was killed after its catalog was complete left its work file";
    if (!dead.removed.empty()) {
      line += "; removed " + listed(dead.removed);
    }
    if (!dead.emptied.empty()) {
      line += "; emptied " + listed(dead.emptied) + ", whose lines the catalog holds";
    }
  } else {
    line += "undid a run that was killed before its catalog was complete";
    if (!dead.putBack.empty()) {
      line += "; put back as they were " + listed(dead.putBack);
    }
    if (!dead.removed.empty()) {
      line += "; removed " + listed(dead.removed);
    }
  }
  // Told for both kinds of dead run, so it stands after the branches.
  if (!dead.leftAlone.empty()) {
    line += "; nothing to put back in " + listed(dead.leftAlone) + ", which is gone since";
  }
  return line;
}

}  // namespace

std::vector<std::string> mendedLines(const std::vector<platform::Mended>& mended) {
  std::vector<std::string> lines;
  for (const platform::Mended& found : mended) {
    // Looked at first: when a dead run is set, the other fields of the entry are not read.
    if (found.deadRun) {
      lines.push_back(deadRunLine(*found.deadRun));
    } else if (found.holed) {
      lines.push_back("vornhelm: " + found.notCopied + " has holes (" +
                      std::to_string(found.notCopiedBytes) +
                      " bytes, left by a run that was killed after its catalog took them); they "
                      "were not copied");
    } else {
      lines.push_back("vornhelm: " + found.notCopied + " ends in a system cut short (" +
                      std::to_string(found.notCopiedBytes) +
                      " bytes, left by a run that was killed); they were not copied");
    }
  }
  return lines;
}

}  // namespace control
