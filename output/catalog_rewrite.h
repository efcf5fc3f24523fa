// The last stage of a run: the finished work file, read back line by line,
// converted into catalog syntax ("*" marks become double quotes, commas
// blanks, a line ending in "*" loses its blanks, a blank before a full stop
// gains a zero) and appended to <catalogName>.ssc; then the command
// interpreter deletes the work file. Every failure raises its message code.
#pragma once

#include <string>
#include <string_view>

#include "output/work_file_writer.h"
#include "platform/channels.h"
#include "platform/command_interpreter.h"

namespace output {

inline constexpr int kCatalogChannel = 2;
// The command that deletes the work file: "del " and its name.
std::string deleteCommand();

// Appends the catalog form of `workLine` to `outputLine`, in one pass.
void convertLine(std::string_view workLine, std::string& outputLine);

// Precondition: the work file is complete and still open on channel 1.
// Afterwards both channels are closed and the catalog is complete; the
// result names it as opened and says how much it grew.
// `watch`, when given, hears of every block read back.
platform::Channels::Appended rewriteCatalog(WorkFileWriter& writer, platform::Channels& channels,
                                            std::string_view catalogName,
                                            WritingWatch* watch = nullptr);

// The pass's last step, once the catalog is complete: the interpreter
// deletes the work file.
void deleteWorkFile(platform::CommandInterpreter& interpreter);

}  // namespace output
