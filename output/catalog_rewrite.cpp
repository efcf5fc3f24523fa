#include "output/catalog_rewrite.h"

namespace output {

void convertLine(std::string_view workLine, std::string& outputLine) {
  // Per character: a blank followed by "." gives " 0"; any other blank
  // vanishes when the line ends in "*"; "," gives a blank; "*" gives '"'.
  const bool endsInStar = !workLine.empty() && workLine.back() == '*';
  const std::size_t length = workLine.size();
  for (std::size_t i = 0; i < length; ++i) {
    const char c = workLine[i];
    switch (c) {
      case ' ':
        if (i + 1 < length && workLine[i + 1] == '.') {
          outputLine.append(" 0", 2);
        } else if (!endsInStar) {
          outputLine.push_back(' ');
        }
        break;
      case ',':
        outputLine.push_back(' ');
        break;
      case '*':
        outputLine.push_back('"');
        break;
      default:
        outputLine.push_back(c);
        break;
    }
  }
}

void rewriteCatalog(WorkFileWriter& writer, platform::Channels& channels,
                    std::string_view catalogName, platform::CommandInterpreter& interpreter) {
  writer.closeWorkFile();
  channels.openInput(kWorkChannel, kWorkFileName);
  std::string catalogFileName(catalogName);
  catalogFileName.append(".ssc");
  channels.openAppend(kCatalogChannel, catalogFileName);

  std::string workLine;
  std::string outputLine;
  while (!channels.endOfFile(kWorkChannel)) {
    channels.readLine(kWorkChannel, workLine);
    convertLine(workLine, outputLine);
    channels.printLine(kCatalogChannel, outputLine);
    outputLine.clear();
  }

  channels.close(kCatalogChannel);
  channels.close(kWorkChannel);
  interpreter.run(kDeleteCommand);
}

}  // namespace output
