// The content build's tables and integrity lists, as the game reads them at start-up.

#include "E2ESupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace TableContentE2ETestCases {

namespace {

TEST(TableContent, ShippedListsAcceptTheShippedTables) {
    testsupport::TempDir dir;
    const e2e::RunResult run =
        e2e::RunHalvorn(dir, e2e::With({"--headless", "--fixed-step", "16", "--frames", "30"}));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(e2e::CountLines(run.err, "integrity lists missing"), 0u) << run.err;
    EXPECT_EQ(e2e::CountLines(run.err, "DataEncryptor: table"), 0u) << run.err;
    EXPECT_EQ(e2e::CountLines(run.err, "SormBinLoader:"), 0u) << run.err;
}

} // namespace

} // namespace TableContentE2ETestCases
