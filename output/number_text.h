// Decimal text of a single-precision value: at most seven significant digits,
// a sign position in front, fixed notation unless more than seven places
// stand before or behind the point, and no 0 in front of the point.
//
// The STR form is what names are built from; the print form is the STR form
// plus one blank, the form every number of the work file takes. The input is
// always finite. The run writes them with formatStr, which allocates nothing;
// the string forms for tests are in number_forms_test_support.h.
#pragma once

namespace output {

// Long enough for the longest form, "-1.234568E+07 " (14 characters).
struct NumberBuffer {
  char text[16];
  unsigned char length;
};

// Writes the STR form into the buffer without allocating.
void formatStr(float value, NumberBuffer& out);

// The value of the print form as a reader of the text takes it: the double
// nearest to its seven digits (within a few ulps where the power of ten is
// beyond 10^22 either way, which only the far ends of the range need).
double printedValue(float value);

}  // namespace output
