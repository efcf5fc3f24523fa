// The block writer's cost per 512-byte block to a fresh file in the
// temporary folder: through io_uring at batch depths from 1 to 128, and
// through write(2) (depth 0), which is the floor io_uring has to beat. The
// depth the run uses (BlockWrites::kDepth) is the smallest one past which a
// larger batch no longer pays.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <string>

#include "platform/files/block_writer.h"

namespace platform {
namespace {

constexpr int kBlocksPerPass = 65536;  // 32 MiB

void BM_BlockWriter(benchmark::State& state) {
  const auto depth = static_cast<std::size_t>(state.range(0));
  const std::string path =
      (std::filesystem::temp_directory_path() / "vornhelm_block_writer_bench").string();
  std::array<char, kBlockSize> block{};
  block.fill('b');
  bool throughUring = false;
  for (auto _ : state) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
      state.SkipWithError("cannot open a file in the temporary folder");
      return;
    }
    {
      BlockWrites writes;
      writes.path = depth == 0 ? BlockWrites::Path::WriteCalls : BlockWrites::Path::Uring;
      writes.depth = depth == 0 ? BlockWrites::kDepth : depth;
      BlockWriter writer(fd, writes);
      for (int i = 0; i < kBlocksPerPass; ++i) {
        writer.push(block.data(), block.size());
      }
      writer.finish();
      throughUring = writer.throughUring();
    }
    ::close(fd);
  }
  ::unlink(path.c_str());
  state.SetLabel(throughUring ? "io_uring" : "write(2)");
  state.SetItemsProcessed(state.iterations() * kBlocksPerPass);
  state.SetBytesProcessed(state.iterations() * kBlocksPerPass * std::int64_t{kBlockSize});
}
BENCHMARK(BM_BlockWriter)
    ->Arg(0)
    ->Arg(1)
    ->Arg(4)
    ->Arg(8)
    ->Arg(16)
    ->Arg(32)
    ->Arg(64)
    ->Arg(128)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace platform
