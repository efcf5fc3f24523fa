/*
 * Keeps files as strings in a map keyed by host path, so that code written for a FileLayer can run
 * without a disk. Opening goes through openable(), which raises the refusals, and then ties a
 * channel to a shared file and a position. Appended bytes gather in the channel's buffer until
 * writeBlock() or close() sends them through writeOut(), which also plays out refused writes and a
 * full disk. A write that fails closes its channel before it raises.
 */
#include "platform/files/memory_files_test_support.h"

#include <algorithm>
#include <cassert>

#include "platform/files/append_start.h"
#include "platform/files/file_errors.h"
#include "platform/paths/file_names.h"

namespace platform {

using base::ErrorCode;

// The layer's own folder has to be registered, or openable() would raise PathNotFound for every
// plain name.
MemoryFiles::MemoryFiles(std::string folder) : folder_(std::move(folder)) {
  folders_.insert(folder_);
}

std::string MemoryFiles::pathOf(std::string_view name) const {
  return hostPathIn(folder_, name);
}

// Puts a new file in place of an old one, with no writes recorded. A channel that has the old one
// open keeps it and goes on using it, unseen by read().
void MemoryFiles::put(std::string_view name, std::string_view bytes) {
  files_[pathOf(name)] = std::make_shared<File>(File{std::string(bytes), {}});
}

// A missing file reads as empty; exists() tells the two apart.
std::string MemoryFiles::read(std::string_view name) const {
  const auto file = files_.find(pathOf(name));
  return file == files_.end() ? std::string() : file->second->bytes;
}

bool MemoryFiles::exists(std::string_view name) const {
  return files_.count(pathOf(name)) > 0;
}

void MemoryFiles::remove(std::string_view name) {
  files_.erase(pathOf(name));
}

void MemoryFiles::makeFolder(std::string_view name) {
  folders_.insert(pathOf(name));
}

std::vector<std::size_t> MemoryFiles::writesTo(std::string_view name) const {
  const auto file = files_.find(pathOf(name));
  return file == files_.end() ? std::vector<std::size_t>() : file->second->writes;
}

// Looked up at each write, so it also strikes a channel that is already open.
void MemoryFiles::refuseWrites(std::string_view name, ErrorCode code) {
  refusedWrites_[pathOf(name)] = code;
}

void MemoryFiles::refuseOpening(std::string_view name, ErrorCode code) {
  refusedOpenings_[pathOf(name)] = code;
}

// A set refusal comes before the other checks, so it is raised even when the folder is missing. A
// missing file passes, since only openInput() minds that.
std::string MemoryFiles::openable(std::string_view typedName) const {
  std::string path = pathOf(typedName);
  if (const auto refused = refusedOpenings_.find(path); refused != refusedOpenings_.end()) {
    base::raise(refused->second);
  }
  if (folders_.count(path.substr(0, path.rfind('/'))) == 0) {
    base::raise(ErrorCode::PathNotFound);
  }
  if (folders_.count(path) > 0) {
    base::raise(ErrorCode::PathFileAccessError);  // a folder named as a file
  }
  if (const auto file = files_.find(path); file != files_.end()) {
    for (const Open& other : open_) {
      if (other.mode != Mode::Closed && other.file == file->second) {
        base::raise(ErrorCode::PathFileAccessError);
      }
    }
  }
  return path;
}

void MemoryFiles::openAppend(Channel channel, std::string_view typedName,
                             LeftoverCheck keepsLeftover) {
  Open& open = open_[indexOf(channel)];
  assert(open.mode == Mode::Closed);
  std::string path = openable(typedName);
  std::shared_ptr<File>& file = files_[path];
  if (!file) {
    file = std::make_shared<File>();
  }
  const std::string_view bytes = file->bytes;
  // The minimum keeps a file shorter than the window from wrapping below zero. For 321 bytes and a
  // window of 128 the tail starts at 193, and a Ctrl-Z at 107 within it gives a start of 300.
  const std::size_t tailStart = bytes.size() - std::min(bytes.size(), kCtrlZWindow);
  const std::size_t start = tailStart + appendStartIn(bytes.substr(tailStart));
  const std::size_t lastFrom = start - std::min(start, kLeftoverTail);
  // The check sees only the last bytes before the start. When it turns them down, the start is
  // kept for appended() to report; otherwise, or with nothing before it, 0 is kept.
  const bool passedOver = keepsLeftover != nullptr && start > 0 &&
                          !keepsLeftover(bytes.substr(lastFrom, start - lastFrom));
  open = {Mode::Append, std::move(path),       file, start, bytes.size(),
          nullptr,      passedOver ? start : 0};
}

void MemoryFiles::openInput(Channel channel, std::string_view typedName, ReadProgress* progress,
                            std::uint64_t from) {
  Open& open = open_[indexOf(channel)];
  assert(open.mode == Mode::Closed);
  std::string path = openable(typedName);
  const auto file = files_.find(path);
  if (file == files_.end()) {
    base::raise(ErrorCode::FileNotFound);
  }
  open = {Mode::Input, std::move(path), file->second, from, file->second->bytes.size(), progress};
}

std::size_t MemoryFiles::readAgain(Channel channel, std::uint64_t offset, char* into,
                                   std::size_t size) {
  const Open& open = open_[indexOf(channel)];
  assert(open.mode == Mode::Input);
  const std::string& bytes = open.file->bytes;
  // Also keeps the subtraction below from wrapping.
  if (offset >= bytes.size()) {
    return 0;
  }
  const std::size_t count = std::min<std::size_t>(size, bytes.size() - offset);
  std::copy_n(bytes.data() + offset, count, into);
  return count;
}

std::string_view MemoryFiles::readBlock(Channel channel) {
  Open& open = open_[indexOf(channel)];
  assert(open.mode == Mode::Input);
  const std::string& bytes = open.file->bytes;
  // The position is held to the length because substr throws past the end, and `from` may lie
  // there. The view points into the file's own bytes, so a write that resizes them would leave it
  // dangling.
  const std::string_view block =
      std::string_view(bytes).substr(std::min<std::uint64_t>(open.at, bytes.size()), kBlockSize);
  open.at += block.size();
  if (open.progress != nullptr && !block.empty()) {
    open.progress->blockRead(open.at, open.sizeAtOpen);
  }
  return block;
}

void MemoryFiles::writeBlock(Channel channel) {
  assert(open_[indexOf(channel)].mode == Mode::Append);
  writeOut(channel);
}

void MemoryFiles::writeOut(Channel channel) {
  Open& open = open_[indexOf(channel)];
  AppendBuffer& buffer = bufferOf(channel);
  File& file = *open.file;
  if (const auto refused = refusedWrites_.find(open.path); refused != refusedWrites_.end()) {
    const ErrorCode code = refused->second;
    release(channel);
    base::raise(code);
  }
  // Records the size asked for, even when less is stored below.
  file.writes.push_back(buffer.used);
  // Bytes written over take no room; only those past the end do.
  const std::uint64_t end = open.at + buffer.used;
  // Writing 512 bytes at 300 into a 321-byte file ends at 812 and grows it by 491. With room for
  // 100, 512 - 391 = 121 are stored: 21 over old bytes and 100 past the end.
  const std::uint64_t growth = end > file.bytes.size() ? end - file.bytes.size() : 0;
  std::size_t stored = buffer.used;
  if (room_ && growth > *room_) {
    stored = buffer.used - static_cast<std::size_t>(growth - *room_);
  }
  // Only ever lengthens: a write that ends before the old end leaves the bytes after it.
  if (file.bytes.size() < open.at + stored) {
    file.bytes.resize(open.at + stored);
  }
  std::copy_n(buffer.bytes.data(), stored,
              file.bytes.begin() + static_cast<std::ptrdiff_t>(open.at));
  open.at += stored;
  if (room_) {
    *room_ -= std::min(*room_, growth);
  }
  // What fitted stays in the file; the rest is dropped with the buffer.
  if (stored < buffer.used) {
    release(channel);
    base::raise(kShortWrite);
  }
  buffer.used = 0;
}

void MemoryFiles::close(Channel channel) {
  Open& open = open_[indexOf(channel)];
  // An empty buffer is not written, so no write of size 0 is recorded.
  if (open.mode == Mode::Append && bufferOf(channel).used > 0) {
    writeOut(channel);
  }
  release(channel);
}

Appended MemoryFiles::appended(Channel channel) const {
  const Open& open = open_[indexOf(channel)];
  assert(open.mode == Mode::Append);
  // Counts the buffered bytes as if stored. An append that ends within the old length grew the
  // file by 0.
  const std::uint64_t end = open.at + bufferOf(channel).used;
  return {open.path, end > open.sizeAtOpen ? end - open.sizeAtOpen : 0, open.from};
}

bool MemoryFiles::isOpen(Channel channel) const {
  return open_[indexOf(channel)].mode != Mode::Closed;
}

// Drops buffered bytes unwritten; close() writes them out first.
void MemoryFiles::release(Channel channel) {
  open_[indexOf(channel)] = {};
  bufferOf(channel).used = 0;
}

}  // namespace platform
