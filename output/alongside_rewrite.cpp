#include "output/alongside_rewrite.h"

#include <cassert>
#include <system_error>

#include "base/error_code.h"

namespace output {
namespace {

using platform::Channel;

// The least a run needs so that rewriting alongside does not slow it: the
// run's thread, the converting one and one for the blocks.
constexpr unsigned kCoresWorthFollowing = 3;

}  // namespace

bool followingPays(std::uint64_t plannedBodies, unsigned usableCores) {
  return usableCores >= kCoresWorthFollowing && plannedBodies >= kBodiesWorthFollowing;
}

AlongsideRewrite::AlongsideRewrite(WorkFileWriter& writer, platform::FileLayer& files,
                                   std::string_view catalogName, bool wanted)
    : writer_(writer), files_(files), catalogName_(catalogName) {
  if (!wanted) {
    return;
  }
  std::unique_ptr<platform::TailReader> follower = files_.follow(Channel::Work);
  if (!follower) {
    return;
  }
  std::string catalogFileName = catalogName_;
  catalogFileName.append(".ssc");
  try {
    files_.openAppend(Channel::Catalog, catalogFileName);
  } catch (const base::RunTimeError&) {
    // Its message belongs after the work file: the rewrite opens it again
    // there, and fails there.
    return;
  }
  // A leftover cut short is passed over, as the rewrite after does.
  follower->startAt(writer_.readFrom());
  follower_ = std::move(follower);
  try {
    converting_.emplace("catalog-convert",
                        [this](platform::SideThread& thread) { convert(thread); });
  } catch (const std::system_error&) {
    // No thread to be had: nothing was written, and the rewrite runs after
    // the work file.
    follower_.reset();
    files_.close(Channel::Catalog);
  }
}

std::size_t AlongsideRewrite::FollowedLongLines::readAgain(std::uint64_t offset, char* into,
                                                           std::size_t size) {
  return owner_.follower_->readAgain(owner_.writer_.readFrom() + offset, into, size);
}

void AlongsideRewrite::FollowedLongLines::put(std::string_view catalogBytes) {
  owner_.files_.write(Channel::Catalog, catalogBytes);
}

AlongsideRewrite::~AlongsideRewrite() {
  if (converting_) {
    follower_->stop();
    converting_.reset();
  }
}

CatalogSoFar AlongsideRewrite::catalogSoFar() const {
  if (!following()) {
    return {};
  }
  return {converting_->progressed(), follower_->readable()};
}

void AlongsideRewrite::convert(platform::SideThread& thread) {
  while (!scan_.textEnded()) {
    std::string_view bytes = follower_->next();
    if (bytes.empty()) {
      // Cut short (the work file failed, or the run is ending), the text
      // has no end here.
      if (follower_->complete()) {
        files_.write(Channel::Catalog, scan_.finish());
        follower_->spentUpTo(writer_.readFrom() + scan_.settled());
        follower_->allSpent();
      }
      return;
    }
    const std::size_t size = bytes.size();
    // In blocks, as the rewrite after the work file reads them.
    while (!bytes.empty()) {
      const std::string_view block = bytes.substr(0, platform::kBlockSize);
      bytes.remove_prefix(block.size());
      files_.write(Channel::Catalog, scan_.feed(block));
    }
    // What the catalog channel has taken needs the work file no more: a run
    // that fails from here on, or is killed, takes both files back, and one
    // that completes has synced its catalog first.
    follower_->spentUpTo(writer_.readFrom() + scan_.settled());
    thread.progress(size);
  }
  // Ctrl-Z ended the text: what follows it is never read.
  follower_->spentUpTo(writer_.readFrom() + scan_.settled());
  follower_->allSpent();
}

platform::Appended AlongsideRewrite::finish(WritingObserver* watch,
                                            platform::DescriptorWatch* keys) {
  writer_.closeWorkFile();
  if (!following()) {
    return rewriteCatalog(writer_, files_, catalogName_, watch);
  }
  platform::SideThread& converting = *converting_;
  for (;;) {
    const bool ended = converting.ended();
    const CatalogSoFar soFar = catalogSoFar();
    if (watch != nullptr && soFar.converted > 0) {
      watch->blockRead(soFar.converted, soFar.workFile);
    }
    if (ended) {
      break;
    }
    converting.waitForProgress(soFar.converted, keys);
  }
  converting.join();
  converting_.reset();
  follower_.reset();
  assert(scan_.textEnded());
  platform::Appended catalog = files_.appended(Channel::Catalog);
  files_.close(Channel::Catalog);
  return catalog;
}

}  // namespace output
