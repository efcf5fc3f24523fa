/*
 * Cuts a piece too long for the channel's buffer into blocks: with 500 bytes held, 600 more go in
 * as 12, 512 and 76.
 */
#include "platform/files/file_layer.h"

#include <algorithm>

namespace platform {

void FileLayer::writeAcrossBlocks(Channel channel, std::string_view bytes) {
  AppendBuffer& buffer = bufferOf(channel);
  while (!bytes.empty()) {
    if (buffer.used == kBlockSize) {
      writeBlock(channel);
    }
    const std::size_t piece = std::min(bytes.size(), kBlockSize - buffer.used);
    std::copy_n(bytes.begin(), piece, buffer.bytes.data() + buffer.used);
    buffer.used += piece;
    bytes.remove_prefix(piece);
  }
}

}  // namespace platform
