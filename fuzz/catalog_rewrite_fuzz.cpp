// Fuzz target for the catalog rewrite pass: any bytes as the work file (any
// line lengths, NUL, lone CR and LF and Ctrl-Z anywhere) are read back line
// by line, converted and appended to a fresh catalog. The catalog must equal
// what the slow reference's lines (by the text-file rules) give when each
// character becomes what the conversion table written out here says. The catalog holds no "*", and
// the work file's deletion is asked for.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/text_bytes.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_folder.h"
#include "output/catalog_rewrite.h"
#include "output/catalog_rewrite_reference_test_support.h"
#include "output/work_file_writer.h"
#include "platform/files/disk_files.h"
#include "platform/process/recording_interpreter_test_support.h"
#include "platform/screen/cp437.h"

namespace {

using fuzzing::check;

using base::kCtrlZ;

// The table: a blank before "." gives " 0"; another blank gives nothing in
// a line that ends in "*" and a blank elsewhere; "," gives a blank; "*" a
// double quote; every other character itself.
std::string modelConversion(std::string_view line) {
  const bool endsInStar = !line.empty() && line.back() == '*';
  std::string out;
  for (std::size_t i = 0; i < line.size(); ++i) {
    switch (line[i]) {
      case ' ':
        if (i + 1 < line.size() && line[i + 1] == '.') {
          out += " 0";
        } else if (!endsInStar) {
          out += ' ';
        }
        break;
      case ',':
        out += ' ';
        break;
      case '*':
        out += '"';
        break;
      default:
        out += line[i];
        break;
    }
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const platform::TemporaryFolder& folder = fuzzing::folder();
  folder.put(output::kWorkFileName, bytes);
  folder.remove("fuzz.ssc");

  std::string expected;
  for (const std::string& line : output::textLinesOf(bytes)) {
    const std::string converted = modelConversion(line);
    check(output::catalogFormOf(line) == converted,
          "a line converts otherwise than the table says");
    expected += converted;
    expected += "\r\n";
  }

  {
    platform::DiskFiles channels(folder.path());
    output::WorkFileWriter writer(channels, platform::cp437CodePoint);
    platform::RecordingInterpreter interpreter;
    output::rewriteCatalog(writer, channels, "fuzz");
    output::runDeleteCommand(interpreter);
    check(!channels.isOpen(platform::Channel::Work) && !channels.isOpen(platform::Channel::Catalog),
          "a channel left open");
    check(interpreter.commands == std::vector<std::string>{output::deleteCommand()},
          "the work file's deletion was not asked for once");
  }
  const std::string catalog = folder.read("fuzz.ssc");
  check(catalog == expected, "the catalog differs from the model");
  check(catalog.find('*') == std::string::npos, "a \"*\" reached the catalog");
  check(catalog.find(kCtrlZ) == std::string::npos, "a Ctrl-Z reached the catalog");
  return 0;
}
