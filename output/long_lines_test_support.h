// For tests, fuzz targets and benchmarks of the catalog scan: long lines
// read again from work bytes in memory, their catalog bytes appended to a
// string, as the rewrite does through its channels.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "output/long_line.h"

namespace output {

class InMemoryLongLines final : public LongLines {
 public:
  InMemoryLongLines(std::string_view work, std::string& catalog) : work_(work), catalog_(catalog) {}

  std::size_t readAgain(std::uint64_t offset, char* into, std::size_t size) override {
    if (offset >= work_.size()) {
      return 0;
    }
    const std::size_t count = std::min<std::size_t>(size, work_.size() - offset);
    std::memcpy(into, work_.data() + offset, count);
    ++readsAgain;
    return count;
  }
  void put(std::string_view catalogBytes) override { catalog_ += catalogBytes; }

  // How many times the work bytes were read again.
  int readsAgain = 0;

 private:
  std::string_view work_;
  std::string& catalog_;
};

}  // namespace output
