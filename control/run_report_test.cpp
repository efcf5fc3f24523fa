/*
 * Compares the whole line for a catalog with several bodies and for one with a single body.
 */
#include "control/run_report.h"

#include <gtest/gtest.h>

namespace control {
namespace {

TEST(RunReport, OneLineWithEveryCount) {
  EXPECT_EQ(reportLine({"/tmp/x/vega.ssc", 6123, {1, 2, 0}, 22756}),
            "vornhelm: /tmp/x/vega.ssc: 3 bodies (1 planet, 2 moons, 0 asteroids), grew by 6123 "
            "bytes, seed 22756");
  // One body and one byte take the singular, while the zero counts stay plural.
  EXPECT_EQ(reportLine({"/r.ssc", 1, {0, 0, 1}, 0}),
            "vornhelm: /r.ssc: 1 body (0 planets, 0 moons, 1 asteroid), grew by 1 byte, seed 0");
}

}  // namespace
}  // namespace control
