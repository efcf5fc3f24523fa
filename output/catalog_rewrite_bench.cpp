// The rewrite pass over a work file like a run's: asteroid records with the
// lines and number forms the generator writes, read back in 512-byte blocks,
// converted and appended to a catalog. Argument 0 sends the catalog to
// /dev/null, which leaves the pass's own work and its reads; 1 writes a
// fresh catalog file each pass, as a run does. The scan alone takes the same
// bytes from memory.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>

#include "output/catalog_rewrite.h"
#include "output/long_lines_test_support.h"
#include "output/work_file_writer.h"
#include "platform/files/disk_files.h"
#include "platform/process/command_interpreter.h"
#include "platform/screen/cp437.h"

namespace output {
namespace {

constexpr int kRecords = 2000;

// Values in the ranges the asteroid generator draws from, from a fixed
// sequence so that every run reads the same file.
class Values {
 public:
  float next(float scale, float offset = 0) {
    state_ = state_ * 6364136223846793005U + 1442695040888963407U;
    return static_cast<float>(state_ >> 40) / 16777216.0F * scale + offset;
  }

 private:
  std::uint64_t state_ = 20261223;
};

void writeAsteroids(WorkFileWriter& writer) {
  Values values;
  writer.openWorkFile(0);
  for (int record = 1; record <= kRecords; ++record) {
    writer.printLine({"############"});
    writer.printLine({"# ASTROIDS #"});
    writer.printLine({"############"});
    writer.printLine({""});
    writer.writeLine("Rock " + std::to_string(record), "Vega");
    writer.printLine({""});
    writer.printLine({"{"});
    writer.printLine({"     Class *asteroid*"});
    writer.printLine({"     Texture *asteroid.png*"});
    writer.printLine({"     Color [ 0.85 0.85 1.0 ]"});
    writer.printLine({"     Mesh *roughsphere.cms*"});
    writer.printLine({"     Radius"}, values.next(4, 1));
    writer.printLine({"     Albedo"}, values.next(0.1F));
    writer.printLine({"     EllipticalOrbit"});
    writer.printLine({"     {      "});
    writer.printLine({"     Epoch 20031111"});
    writer.printLine({"     Period"}, values.next(400, 0.1F));
    writer.printLine({"     SemiMajorAxis"}, values.next(1.5F, 2));
    writer.printLine({"     Eccentricity"}, values.next(0.3F));
    writer.printLine({"     Inclination"}, values.next(40, -20));
    writer.printLine({"     AscendingNode "}, values.next(360));
    writer.printLine({"     ArgOfPericenter"}, values.next(360));
    writer.printLine({"     MeanAnomaly 0"});
    writer.printLine({"     MeanLongitude"}, values.next(360));
    writer.printLine({"     }"});
    writer.printLine({"     RotationPeriod"}, values.next(100));
    writer.printLine({"     }"});
  }
  writer.writeTrailer();
  writer.closeWorkFile();
}

// A folder of its own holding the work file, and the catalog the passes
// append to.
struct PassFolder {
  explicit PassFolder(bool toFile) : toFile(toFile) {
    std::random_device entropy;
    path = (std::filesystem::temp_directory_path() /
            ("vornhelm-rewrite-bench." + std::to_string(entropy())))
               .string();
    std::filesystem::create_directory(path);
    platform::DiskFiles channels(path);
    WorkFileWriter writer(channels, platform::cp437CodePoint);
    writeAsteroids(writer);
    if (!toFile) {
      std::filesystem::create_symlink("/dev/null", catalog());
    }
    workBytes = static_cast<std::int64_t>(std::filesystem::file_size(path + "/mysys.txt"));
  }
  ~PassFolder() { std::filesystem::remove_all(path); }
  PassFolder(const PassFolder&) = delete;
  PassFolder& operator=(const PassFolder&) = delete;

  [[nodiscard]] std::string catalog() const { return path + "/bench.ssc"; }
  // A catalog file starts empty each pass, so every pass writes the same.
  void freshCatalog() const {
    if (toFile) {
      std::filesystem::remove(catalog());
    }
  }

  bool toFile;
  std::string path;
  std::int64_t workBytes = 0;
};

void RewritePassOfAWorkFile(benchmark::State& state) {
  const PassFolder folder(state.range(0) != 0);
  // DiskFiles of their own for every pass, as every run has: a run holds the
  // files it appends to until it ends. The work file stays for the next pass.
  std::optional<platform::DiskFiles> channels;
  std::optional<WorkFileWriter> writer;
  for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the loop idiom
    state.PauseTiming();
    writer.reset();
    channels.reset();
    folder.freshCatalog();
    channels.emplace(folder.path);
    channels->keepFiles(platform::Channel::Work);
    writer.emplace(*channels, platform::cp437CodePoint);
    state.ResumeTiming();
    rewriteCatalog(*writer, *channels, "bench");
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
  state.SetBytesProcessed(state.iterations() * folder.workBytes);
}
BENCHMARK(RewritePassOfAWorkFile)->Arg(0)->Arg(1);

void CatalogScanOfAWorkFile(benchmark::State& state) {
  const PassFolder folder(false);
  std::ifstream in(folder.path + "/mysys.txt", std::ios::binary);
  const std::string work{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const std::string_view bytes = work;
  std::size_t catalogBytes = 0;
  std::string longLineBytes;
  InMemoryLongLines longLines(bytes, longLineBytes);
  for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the loop idiom
    CatalogScan scan(longLines);
    for (std::size_t at = 0; at < bytes.size(); at += platform::kBlockSize) {
      const std::string_view lines = scan.feed(bytes.substr(at, platform::kBlockSize));
      benchmark::DoNotOptimize(lines.data());
      catalogBytes += lines.size();
    }
    catalogBytes += scan.finish().size();
  }
  benchmark::DoNotOptimize(catalogBytes);
  state.SetItemsProcessed(state.iterations() * kRecords);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(CatalogScanOfAWorkFile);

}  // namespace
}  // namespace output
