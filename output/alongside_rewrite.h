// The catalog rewrite done while the work file is still being written: the
// catalog opens as the generation begins, and a thread of its own reads the
// work file behind its writer (platform TailReader), converts it as
// rewriteCatalog does and appends it to the catalog, so that the two
// files' blocks go to the disk at the same time. The run's thread only
// generates.
//
// What the user sees stays as in the rewrite after the work file: a
// failure of the generation or of the work file ends the run first, at its
// own place, and whatever the converting thread met (a full disk under the
// catalog, a read that failed, a signal its write raised) is raised where
// the rewrite would have met it, once the work file is complete, with the
// same message and place. When the catalog cannot be opened as the
// generation begins, nothing is begun: the rewrite then runs after the
// work file and gives the catalog's message there, as always.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "output/catalog_rewrite.h"
#include "output/work_file_writer.h"
#include "output/writing_observer.h"
#include "platform/files/descriptor_watch.h"
#include "platform/files/file_layer.h"
#include "platform/files/side_thread.h"

namespace output {

// A run of fewer bodies than this writes a few dozen blocks: starting the
// threads would cost about what rewriting alongside saves.
inline constexpr std::uint64_t kBodiesWorthFollowing = 64;

// Whether rewriting alongside the generation pays: with a core each for the
// run's thread, the converting one and at least one of the two that write
// the files' blocks, and a run of at least kBodiesWorthFollowing bodies.
[[nodiscard]] bool followingPays(std::uint64_t plannedBodies, unsigned usableCores);

class AlongsideRewrite final : public CatalogWatched {
 public:
  // Right after openWorkFile. When `wanted`, and the work file can be
  // followed, the catalog opened and a thread started, the rewrite begins;
  // otherwise nothing is opened or started and finish() is rewriteCatalog.
  AlongsideRewrite(WorkFileWriter& writer, platform::FileLayer& files, std::string_view catalogName,
                   bool wanted);
  // Stops the converting thread, if it still runs, and leaves both files as
  // they are, for the run's end to take back.
  ~AlongsideRewrite() override;
  AlongsideRewrite(const AlongsideRewrite&) = delete;
  AlongsideRewrite& operator=(const AlongsideRewrite&) = delete;

  [[nodiscard]] bool following() const { return converting_.has_value(); }

  // While following: the bytes converted so far, of those the work file
  // holds; both 0 otherwise.
  [[nodiscard]] CatalogSoFar catalogSoFar() const override;

  // Once the trailer is written: rewriteCatalog's result, postcondition and
  // failures. The work file is closed (its failure raised first), then the
  // conversion caught up with: `watch` hears how far it is, and `keys`,
  // when given, is watched meanwhile (descriptor_watch.h); then the catalog is
  // closed.
  platform::Appended finish(WritingObserver* watch, platform::DescriptorWatch* keys = nullptr);

 private:
  // The converting thread's work; it counts its progress in work-file
  // bytes.
  void convert(platform::SideThread& thread);

  // A long line read again through the follower, which has given every
  // byte of it by the time its end is found, its catalog bytes to the
  // catalog.
  class FollowedLongLines final : public LongLines {
   public:
    explicit FollowedLongLines(AlongsideRewrite& owner) : owner_(owner) {}
    std::size_t readAgain(std::uint64_t offset, char* into, std::size_t size) override;
    void put(std::string_view catalogBytes) override;

   private:
    AlongsideRewrite& owner_;
  };

  WorkFileWriter& writer_;
  platform::FileLayer& files_;
  std::string catalogName_;
  std::unique_ptr<platform::TailReader> follower_;
  FollowedLongLines longLines_{*this};
  CatalogScan scan_{longLines_};
  // Last: it goes first, before what its work uses.
  std::optional<platform::SideThread> converting_;
};

}  // namespace output
