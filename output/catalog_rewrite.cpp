#include "output/catalog_rewrite.h"

namespace output {
namespace {

// The conversion as runs of unchanged bytes between the few bytes it alters,
// each run handed to `append` whole: a blank followed by "." gives " 0"; any
// other blank vanishes when the line ends in "*"; "," gives a blank; "*"
// gives '"'. Both the test-facing convertLine and the rewrite pass use it, so
// the equivalence with the step-by-step form covers what the catalog gets.
template <typename Append>
void convertRuns(std::string_view workLine, Append&& append) {
  const bool endsInStar = !workLine.empty() && workLine.back() == '*';
  const char* const begin = workLine.data();
  const std::size_t length = workLine.size();
  std::size_t runStart = 0;
  for (std::size_t i = 0; i < length; ++i) {
    const char c = begin[i];
    if (c != ' ' && c != ',' && c != '*') {
      continue;
    }
    if (c == ' ') {
      if (i + 1 < length && begin[i + 1] == '.') {
        // The blank stays in the run; the zero follows it.
        append(std::string_view(begin + runStart, i + 1 - runStart));
        append(std::string_view("0", 1));
        runStart = i + 1;
      } else if (endsInStar) {
        append(std::string_view(begin + runStart, i - runStart));
        runStart = i + 1;
      }
      continue;
    }
    append(std::string_view(begin + runStart, i - runStart));
    append(c == ',' ? std::string_view(" ", 1) : std::string_view("\"", 1));
    runStart = i + 1;
  }
  append(std::string_view(begin + runStart, length - runStart));
}

}  // namespace

void convertLine(std::string_view workLine, std::string& outputLine) {
  convertRuns(workLine, [&outputLine](std::string_view run) { outputLine.append(run); });
}

void rewriteCatalog(WorkFileWriter& writer, platform::Channels& channels,
                    std::string_view catalogName, platform::CommandInterpreter& interpreter) {
  writer.closeWorkFile();
  channels.openInput(kWorkChannel, kWorkFileName);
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

  channels.close(kCatalogChannel);
  channels.close(kWorkChannel);
  interpreter.run(kDeleteCommand);
}

}  // namespace output
