// The work file's cost per asteroid-like record (a write line, braces and
// 24 print lines with a number) against handing the same bytes to the
// channel as whole 512-byte blocks. Argument 0 writes to /dev/null, which
// shows the writer's own work; 1 to a fresh file in the temporary folder
// each pass, as a run does.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "output/number_forms_test_support.h"
#include "output/number_text.h"
#include "output/work_file_writer.h"
#include "platform/files/disk_files.h"
#include "platform/screen/cp437.h"

namespace output {
namespace {

constexpr int kRecords = 1000;

void writeRecords(RecordSink& sink) {
  float value = 0.123456F;
  for (int record = 0; record < kRecords; ++record) {
    sink.writeLine("Rock 12345", "Sol");
    sink.printLine({"{"});
    sink.printLine({"     Class *asteroid*"});
    for (int line = 0; line < 24; ++line) {
      sink.printLine({"     SemiMajorAxis"}, value);
      value += 1.37F;
    }
    sink.printLine({"}"});
  }
}

// The bytes of one pass, captured once.
class Capture : public RecordSink {
 public:
  void printLine(std::initializer_list<std::string_view> pieces) override {
    for (auto piece : pieces) {
      text.append(piece);
    }
    text.append("\r\n");
  }
  void printLine(std::initializer_list<std::string_view> pieces, float number) override {
    for (auto piece : pieces) {
      text.append(piece);
    }
    text.append(printForm(number)).append("\r\n");
  }
  void writeLine(std::string_view first, std::string_view second) override {
    text.append("\"").append(first).append("\",\"").append(second).append("\"\r\n");
  }
  std::string text;
};

// The sink of a pass: /dev/null, or a file emptied before each pass.
struct Sink {
  explicit Sink(bool toFile)
      : folder(toFile ? std::filesystem::temp_directory_path().string() : "/dev"),
        name(toFile ? "vhbench.txt" : "null"),
        channels(folder) {}
  void open() {
    if (name != "null") {
      std::filesystem::remove(folder + "/" + name);
    }
    channels.openAppend(platform::Channel::Work, name);
  }
  void close() { channels.close(platform::Channel::Work); }
  ~Sink() {
    if (name != "null") {
      std::filesystem::remove(folder + "/" + name);
    }
  }
  std::string folder;
  std::string name;
  platform::DiskFiles channels;
};

void WorkFileWriterRecords(benchmark::State& state) {
  Sink sink(state.range(0) != 0);
  WorkFileWriter writer(sink.channels, platform::cp437CodePoint);
  for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the loop idiom
    state.PauseTiming();
    sink.open();
    state.ResumeTiming();
    writeRecords(writer);
    sink.close();
  }
  state.SetItemsProcessed(state.iterations() * kRecords * 27);
}
BENCHMARK(WorkFileWriterRecords)->Arg(0)->Arg(1);

void BlockWritesOfTheSameBytes(benchmark::State& state) {
  Capture capture;
  writeRecords(capture);
  const std::string_view bytes = capture.text;
  Sink sink(state.range(0) != 0);
  for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the loop idiom
    state.PauseTiming();
    sink.open();
    state.ResumeTiming();
    for (std::size_t at = 0; at < bytes.size(); at += platform::kBlockSize) {
      sink.channels.write(platform::Channel::Work, bytes.substr(at, platform::kBlockSize));
    }
    sink.close();
  }
  state.SetItemsProcessed(state.iterations() * kRecords * 27);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BlockWritesOfTheSameBytes)->Arg(0)->Arg(1);

// The number forms alone, for the share of the writer's time they take.
void NumberFormsOfARecordPass(benchmark::State& state) {
  for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the loop idiom
    float value = 0.123456F;
    for (int i = 0; i < kRecords * 24; ++i) {
      NumberBuffer form{};
      formatStr(value, form);
      benchmark::DoNotOptimize(form);
      value += 1.37F;
    }
  }
}
BENCHMARK(NumberFormsOfARecordPass);

}  // namespace
}  // namespace output
