#include "control/texture_step.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <system_error>

#include "control/painting_line.h"
#include "paint/texture_painting.h"
#include "paint/world_table.h"
#include "platform/files/side_thread.h"
#include "platform/files/whole_file.h"
#include "platform/process/usable_cores.h"

namespace control {
namespace {

// Each painting thread holds a map and its encoder's state, some 7 MiB
// for a planet: four keep the painting within 64 MiB whatever the machine.
constexpr unsigned kMostPainters = 4;

// The textures painted beside the run: thread t of n paints the names t,
// t + n, t + 2n ..., so the file of name k is ready once its thread has got
// on by k / n + 1. A thread stops between bands when the painters go.
class Painters {
 public:
  explicit Painters(const std::vector<std::string>& names) : names_(names), files_(names.size()) {
    const auto count = static_cast<unsigned>(
        std::min<std::size_t>({platform::usableCores(), kMostPainters, names.size()}));
    for (unsigned t = 0; t < count; ++t) {
      try {
        threads_.push_back(std::make_unique<platform::SideThread>(
            "paint", [this, t, count](platform::SideThread& self) {
              for (std::size_t k = t; k < names_.size(); k += count) {
                files_[k] = paint::paintedFile(names_[k], stop_);
                if (stop_.load()) {
                  return;
                }
                self.progress(1);
              }
            }));
      } catch (const std::system_error&) {
        // Not every thread to be had: the run paints the names itself.
        stop_ = true;
        threads_.clear();
        stop_ = false;
        break;
      }
    }
  }
  ~Painters() { stop_ = true; }
  Painters(const Painters&) = delete;
  Painters& operator=(const Painters&) = delete;

  // The file of name `k`, once painted.
  std::string take(std::size_t k, platform::DescriptorWatch* keys) {
    if (threads_.empty()) {
      return paint::paintedFile(names_[k], stop_);
    }
    platform::SideThread& thread = *threads_[k % threads_.size()];
    const std::uint64_t needed = k / threads_.size() + 1;
    for (std::uint64_t seen = thread.progressed(); seen < needed; seen = thread.progressed()) {
      if (thread.ended()) {
        // It failed: its error ends the run as it would have here.
        thread.join();
      }
      thread.waitForProgress(seen, keys);
    }
    return std::move(files_[k]);
  }

 private:
  const std::vector<std::string>& names_;
  std::vector<std::string> files_;  // each written by its thread before its progress
  std::atomic<bool> stop_ = false;
  // Last, so the threads are joined before what they use goes.
  std::vector<std::unique_ptr<platform::SideThread>> threads_;
};

}  // namespace

std::string texturesFolderOf(const std::string& catalogPath) {
  const std::size_t slash = catalogPath.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "." : catalogPath.substr(0, slash);
  return folder + "/textures/medres";
}

PaintedTextures paintTextures(const std::string& folder, const std::vector<std::string>& names,
                              platform::Console& console, platform::Clock& clock,
                              std::chrono::nanoseconds since) {
  PaintedTextures textures{folder, {}, {}};
  platform::makeFolders(folder);
  std::vector<std::string> missing;
  for (const std::string& name : names) {
    // The records name textures of ours alone; any other is not painted.
    if (!paint::lookOf(name)) {
      continue;
    }
    std::string path = folder;
    path.append("/").append(name);
    if (platform::nameTaken(path)) {
      textures.kept.push_back(name);
    } else {
      missing.push_back(name);
    }
  }
  if (missing.empty()) {
    return textures;
  }
  PaintingLine line(console, clock, since, missing.size());
  line.show(0);
  Painters painters(missing);
  for (std::size_t k = 0; k < missing.size(); ++k) {
    const std::string file = painters.take(k, line.keysWatch());
    platform::WholeFile texture(folder + "/" + missing[k], "the texture");
    texture.write(file);
    if (texture.keepNew()) {
      textures.painted.push_back(missing[k]);
    } else {
      // Put there while it was painted: the newcomer stays.
      textures.kept.push_back(missing[k]);
    }
    line.show(k + 1);
  }
  return textures;
}

std::optional<std::string> keptTexturesLine(const PaintedTextures& textures) {
  if (textures.kept.empty()) {
    return std::nullopt;
  }
  std::string line = "vornhelm: ";
  line.append(textures.folder).append(" holds ");
  for (std::size_t k = 0; k < textures.kept.size(); ++k) {
    line.append(k == 0 ? "" : ", ").append(textures.kept[k]);
  }
  line.append(textures.kept.size() == 1 ? " already, which was kept as it is"
                                        : " already, which were kept as they are");
  line.append("; remove a file to have it painted");
  return line;
}

}  // namespace control
