// Runs a fuzz target without libFuzzer: every file of its seed corpus, then
// a fixed number of inputs made from the corpus by a fixed-seed generator
// (byte flips, insertions, deletions, splices and random bytes). A target
// reports a broken property by aborting, which fails the test.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

// Feeds the linked target in two passes: first the corpus files as they are, then mutants of them.
// main loads the corpus into memory once and hands one generator by reference to mutate, so a
// mutant depends on the draws before it and on the order of the corpus. The target's return value
// is ignored; the closing message is reached only when no call aborted.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

using Bytes = std::vector<std::uint8_t>;

std::vector<Bytes> readCorpus(const std::filesystem::path& folder) {
  std::vector<Bytes> corpus;
  // A missing folder gives an empty corpus, not an error; mutate then starts from empty inputs.
  if (!std::filesystem::is_directory(folder)) {
    return corpus;
  }
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.is_regular_file()) {
      files.push_back(entry.path());
    }
  }
  // directory_iterator promises no order, and mutate picks entries by index, so without the sort
  // the same seed could give other inputs on another machine.
  std::sort(files.begin(), files.end());
  for (const auto& file : files) {
    std::ifstream in(file, std::ios::binary);
    corpus.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return corpus;
}

Bytes mutate(const std::vector<Bytes>& corpus, std::mt19937_64& random) {
  Bytes input = corpus.empty() ? Bytes{} : corpus[random() % corpus.size()];
  const int edits = 1 + static_cast<int>(random() % 8);
  for (int i = 0; i < edits; ++i) {
    // The offset may equal the size: for a 3-byte input it runs from 0 to 3, where 3 makes an
    // insertion append, while a flip or deletion does nothing.
    const auto where = input.empty() ? 0 : random() % (input.size() + 1);
    switch (random() % 5) {
      case 0:
        if (!input.empty() && where < input.size()) {
          input[where] ^= static_cast<std::uint8_t>(1U << (random() % 8));
        }
        break;
      case 1:
        input.insert(input.begin() + static_cast<std::ptrdiff_t>(where),
                     static_cast<std::uint8_t>(random()));
        break;
      case 2:
        if (!input.empty() && where < input.size()) {
          input.erase(input.begin() + static_cast<std::ptrdiff_t>(where));
        }
        break;
      case 3:
        if (!corpus.empty()) {
          const Bytes& other = corpus[random() % corpus.size()];
          input.insert(input.begin() + static_cast<std::ptrdiff_t>(where), other.begin(),
                       other.end());
        }
        break;
      default:
        for (std::size_t n = random() % 300; n > 0; --n) {
          input.push_back(static_cast<std::uint8_t>(random()));
        }
        break;
    }
  }
  return input;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: " << argv[0] << " CORPUS-FOLDER [GENERATED-INPUTS]\n";
    return 2;
  }
  const std::vector<Bytes> corpus = readCorpus(argv[1]);
  // A count of zero or less runs the corpus alone; text that does not start with a number makes
  // std::stol throw.
  const long generated = argc > 2 ? std::stol(argv[2]) : 4000;
  for (const Bytes& input : corpus) {
    LLVMFuzzerTestOneInput(input.data(), input.size());
  }
  std::mt19937_64 random(0x5eed'7a11ULL);
  for (long i = 0; i < generated; ++i) {
    const Bytes input = mutate(corpus, random);
    LLVMFuzzerTestOneInput(input.data(), input.size());
  }
  std::cout << corpus.size() << " corpus inputs and " << generated << " generated inputs passed\n";
  return 0;
}
