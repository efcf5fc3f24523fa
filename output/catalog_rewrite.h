// The last stage of a run: the finished work file, read back line by line,
// converted into catalog syntax ("*" marks become double quotes, commas
// blanks, a line ending in "*" loses its blanks, a blank before a full stop
// gains a zero) and appended to <catalogName>.ssc; then the command
// interpreter deletes the work file. Every failure raises its message code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "output/long_line.h"
#include "output/work_file_writer.h"
#include "platform/files/file_layer.h"
#include "platform/process/command_interpreter.h"

namespace output {

// The command that deletes the work file: "del " and its name.
std::string deleteCommand();

// The catalog pass's reading and converting in one: one scan over each block
// of work-file bytes finds the line ends and the bytes the conversion
// changes, and each finished line comes out in its catalog form with CR LF.
// Lines end by the text-file rules: a CR ends one, and an LF right after it
// goes with it; a lone LF stays in the line, and so does a CR that directly
// follows one (or a run of them); NUL is dropped; Ctrl-Z ends the text, and
// the end of the file the last line.
//
// A line still open at the end of a block waits for the next: its bytes and
// its catalog form so far are kept, since only its last character says
// whether its blanks stay. The room for that is sized for any line Vornhelm
// writes; a longer line, which only a work file from elsewhere can hold, is
// let go and converted from the work file read again (long_line.h), its
// catalog bytes handed to `longLines` during the call that finds its end,
// before the bytes that call returns. So the scan's memory is bounded
// whatever the lines.
class CatalogScan {
 public:
  explicit CatalogScan(LongLines& longLines);

  // The catalog bytes of the lines `bytes` finish, valid until the next call.
  std::string_view feed(std::string_view bytes);
  // The end of the file: the catalog bytes of the line still open, if a byte
  // of it came.
  std::string_view finish();
  // Ctrl-Z has ended the text, or finish() the file: further calls take
  // nothing and give nothing.
  [[nodiscard]] bool textEnded() const { return textEnded_; }
  // How many bytes of those fed the scan is done with: their lines' catalog
  // bytes have been given, and no long line reads them again. Those of the
  // line still open are not.
  [[nodiscard]] std::uint64_t settled() const { return textEnded_ ? fed_ : lineOffset_; }

 private:
  // Moves the open line to the front of both buffers and makes room behind
  // it for `incoming` more bytes; lets it go as a long line when it is
  // longer than the room for it.
  void carry(std::size_t incoming);
  std::string_view scan(bool fileEnds);
  // The bytes of a long line, then what follows its end.
  std::string_view feedLong(std::string_view bytes, bool fileEnds);

  LongLines& longLines_;
  LongLine longLine_;
  bool inLongLine_ = false;
  std::uint64_t fed_ = 0;         // bytes fed so far: the next one's offset
  std::uint64_t fedOffset_ = 0;   // the offset of the bytes fed last
  std::uint64_t lineOffset_ = 0;  // the offset of the open line's first byte

  // A guard byte, the open line's bytes, the block after them, then room
  // for the stop byte and a word's read past it.
  std::vector<char> raw_;
  // The catalog form of what was scanned, with a word's room behind.
  std::vector<char> out_;
  std::size_t rawLength_ = 0;     // bytes behind the guard
  std::size_t lineStart_ = 0;     // the open line's first byte among them
  std::size_t resumeAt_ = 0;      // where scanning goes on
  std::size_t fedAt_ = 0;         // where the last bytes fed began
  std::size_t outLength_ = 0;     // catalog bytes made so far
  std::size_t lineOutStart_ = 0;  // the open line's first among them
  bool textEnded_ = false;
};

// Precondition: the work file is complete and still open on the work
// channel. Afterwards both channels are closed and the catalog is complete;
// the result names it as opened and says how much it grew. `watch`, when
// given, hears of every block read back. Every step can end the run: it
// raises the code of a failed open, read or write, throws SignalEnding for a
// signal recorded by the time a block is read or handed over, and lets
// through what `watch` throws.
platform::Appended rewriteCatalog(WorkFileWriter& writer, platform::FileLayer& files,
                                  std::string_view catalogName, WritingObserver* watch = nullptr);

// The pass's last step, once the catalog is complete: the interpreter
// deletes the work file.
void runDeleteCommand(platform::CommandInterpreter& interpreter);

}  // namespace output
