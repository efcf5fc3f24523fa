// The portable extended arithmetic against the x87, on many more operands
// than the unit tests take: `extended_sweep [COUNT]` compares COUNT random
// operand sets (10^8 by default) for each operation and prints how many it
// compared and how many differed. Exits 1 if any did.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "generation/x87_comparison_test_support.h"

int main(int argc, char** argv) {
#ifdef VORNHELM_X87_AT_HAND
  using generation::ExtendedOperation;
  const std::uint64_t count = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 100'000'000ULL;
  bool allAgree = true;
  std::uint64_t seed = 0x5EED0000;
  for (const ExtendedOperation operation :
       {ExtendedOperation::Add, ExtendedOperation::Subtract, ExtendedOperation::Multiply,
        ExtendedOperation::Divide, ExtendedOperation::Floor, ExtendedOperation::FromSingle,
        ExtendedOperation::ToSingle}) {
    const generation::ComparisonCount result =
        generation::compareWithTheX87(operation, count, ++seed);
    std::printf("%-10s %llu compared, %llu differ%s%s\n",
                std::string{generation::nameOf(operation)}.c_str(),
                static_cast<unsigned long long>(result.compared),
                static_cast<unsigned long long>(result.differing),
                result.differing != 0 ? ": first " : "", result.firstDisagreement.c_str());
    allAgree = allAgree && result.differing == 0;
  }
  return allAgree ? 0 : 1;
#else
  (void)argc;
  (void)argv;
  std::puts("extended_sweep: long double is not the x87 format here; nothing to compare with");
  return 77;
#endif
}
