#include "output/catalog_rewrite.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace output {
namespace {

constexpr std::uint64_t kOnes = 0x0101010101010101;
constexpr std::uint64_t kHighBits = 0x8080808080808080;

// The first of "(", "*", "," and "." from `at` on, or `last`: the three the
// conversion looks at in a line not ending in "*" share their bits but two
// with "(", so eight bytes at a time cost one test.
const char* nextMark(const char* at, const char* last) {
  if constexpr (std::endian::native == std::endian::little) {
    while (last - at >= 8) {
      std::uint64_t word = 0;
      std::memcpy(&word, at, sizeof word);
      const std::uint64_t folded = (word & (kOnes * 0xF9)) ^ (kOnes * 0x28);
      // The lowest flag marks the first byte that folded to zero.
      const std::uint64_t flags = (folded - kOnes) & ~folded & kHighBits;
      if (flags != 0) {
        return at + std::countr_zero(flags) / 8;
      }
      at += 8;
    }
  }
  while (at != last && (static_cast<unsigned char>(*at) & 0xF9) != 0x28) {
    ++at;
  }
  return at;
}

// The conversion as runs of unchanged bytes between the few bytes it alters,
// each run handed to `append` whole: a blank followed by "." gives " 0"; any
// other blank vanishes when the line ends in "*"; "," gives a blank; "*"
// gives '"'. Both the test-facing convertLine and the rewrite pass use it, so
// the equivalence with the step-by-step form covers what the catalog gets.
template <typename Append>
void convertRuns(std::string_view workLine, Append&& append) {
  const char* const begin = workLine.data();
  const char* const last = begin + workLine.size();
  const char* run = begin;
  const auto appendRun = [&append, &run](const char* end) {
    append(std::string_view(run, static_cast<std::size_t>(end - run)));
  };
  if (workLine.empty() || workLine.back() != '*') {
    // Blanks stay, so only the bytes nextMark finds can change anything.
    for (const char* at = nextMark(begin, last); at != last; at = nextMark(at + 1, last)) {
      const char c = *at;
      if (c == '.') {
        if (at != begin && at[-1] == ' ') {
          appendRun(at);
          append(std::string_view("0", 1));
          run = at;
        }
      } else if (c != '(') {
        appendRun(at);
        append(c == ',' ? std::string_view(" ", 1) : std::string_view("\"", 1));
        run = at + 1;
      }
    }
    appendRun(last);
    return;
  }
  for (const char* at = begin; at != last; ++at) {
    const char c = *at;
    if (c == ' ') {
      appendRun(at);
      if (at + 1 != last && at[1] == '.') {
        append(std::string_view(" 0", 2));
      }
      run = at + 1;
    } else if (c == ',' || c == '*') {
      appendRun(at);
      append(c == ',' ? std::string_view(" ", 1) : std::string_view("\"", 1));
      run = at + 1;
    }
  }
  appendRun(last);
}

}  // namespace

std::string deleteCommand() {
  std::string command = "del ";
  command.append(kWorkFileName);
  return command;
}

void convertLine(std::string_view workLine, std::string& outputLine) {
  convertRuns(workLine, [&outputLine](std::string_view run) { outputLine.append(run); });
}

platform::Channels::Appended rewriteCatalog(WorkFileWriter& writer, platform::Channels& channels,
                                            std::string_view catalogName, WritingWatch* watch) {
  writer.closeWorkFile();
  channels.openInput(kWorkChannel, kWorkFileName, watch);
  std::string catalogFileName(catalogName);
  catalogFileName.append(".ssc");
  channels.openAppend(kCatalogChannel, catalogFileName);

  // Each line is converted straight from the work channel's block into the
  // catalog channel's, without a copy of its own on the way.
  std::string spill;
  while (!channels.endOfFile(kWorkChannel)) {
    const std::string_view workLine = channels.readLineInPlace(kWorkChannel, spill);
    convertRuns(workLine,
                [&channels](std::string_view run) { channels.write(kCatalogChannel, run); });
    channels.write(kCatalogChannel, std::string_view("\r\n", 2));
  }

  platform::Channels::Appended catalog = channels.appended(kCatalogChannel);
  channels.close(kCatalogChannel);
  channels.close(kWorkChannel);
  return catalog;
}

void deleteWorkFile(platform::CommandInterpreter& interpreter) {
  interpreter.run(deleteCommand());
}

}  // namespace output
