// Whether a work file an earlier run left may be copied along. A leftover
// whose last system is whole (its header, then its records, then its
// trailer) is copied as the next run's work file begins, as it always was:
// a user may leave one on purpose. One that ends anywhere else was cut
// short by a run that was killed before it could take its work back (or by
// a program of old), and copying it would put a torn record in the catalog,
// which the reader rejects: it is not copied.
#pragma once

#include <string_view>

namespace output {

// `lastBytes` are the last bytes of the leftover's text, at least as many as
// a header with its answers and a trailer take (the channel hands over
// 32 KiB), or all of it. True when they end with a whole system's trailer: a
// rule line, a credit line, a rule line, after a record's last line (a
// moon's is empty, after the two comment lines that close it), or after the
// header of a system of no records whose credit line is the same.
bool endsWithWholeSystem(std::string_view lastBytes);

}  // namespace output
