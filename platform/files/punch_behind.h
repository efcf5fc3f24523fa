// Gives the host back the room of a work file's text once the catalog holds
// it, on a thread beside the reading, so that the deleted work file has
// little left to free when the run closes it: some 0.9 s for a 5 GB work
// file here, at the very end of the run. The bytes go as holes
// (fallocate(2) with FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE): the file
// keeps its length, and a hole reads as zero bytes.
//
// Only bytes this run appended are punched, never those the file held when
// the run first opened it: a run that fails, or is killed, puts those back
// from its journal, and cuts the file back to their length, which takes the
// holes with it. A run that completes has its catalog synced before it says
// so, and the spent work file goes then; so a punched byte is never needed
// again, however the run ends.
//
// Freeing room is advice: where the file system cannot punch holes
// (EOPNOTSUPP), or a punch fails for any reason, the thread stops punching
// and the bytes stay as they are, silently.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace platform {

class PunchBehind {
 public:
  // Frees `length` bytes at `offset`: 0, or the host's errno.
  using Punch = std::function<int(std::uint64_t offset, std::uint64_t length)>;

  // For the file open as `descriptor` (which must outlive this), whose
  // first `keptBefore` bytes were there before the run; a punch frees at
  // least `step` bytes at a time (rounded to whole pages), but for the
  // last. The host's fallocate(2) unless `punch` is given. Throws
  // std::system_error when no thread can be started.
  PunchBehind(int descriptor, std::uint64_t keptBefore, std::uint64_t step, Punch punch = nullptr);
  // Stops the thread, once a punch under way is done, and waits for it.
  ~PunchBehind();
  PunchBehind(const PunchBehind&) = delete;
  PunchBehind& operator=(const PunchBehind&) = delete;

  // From the thread that reads the file: the bytes before `offset` will
  // never be read again. Offsets only grow.
  void spentUpTo(std::uint64_t offset) noexcept;
  // Every byte told spent is freed, to the last, before this returns; the
  // thread is gone then.
  void finish() noexcept;

  // The step a run uses: VORNHELM_PUNCH_STEP in bytes when set to a whole
  // number (0: no punching), else kStep.
  [[nodiscard]] static std::uint64_t stepFromEnvironment();
  // A punch at a time frees this much: few calls (some six hundred for a
  // 5 GB work file), each done in a millisecond or two, so the last, which
  // the run waits for, is short.
  static constexpr std::uint64_t kStep = std::uint64_t{8} << 20U;
  static constexpr std::uint64_t kPage = 4096;

 private:
  void run();

  Punch punch_;
  std::uint64_t step_;
  std::mutex mutex_;
  std::condition_variable changed_;
  // Under mutex_: the first byte not yet freed, the first not yet spent,
  // and the two flags.
  std::uint64_t punched_;
  std::uint64_t spent_ = 0;
  bool finishing_ = false;
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace platform
