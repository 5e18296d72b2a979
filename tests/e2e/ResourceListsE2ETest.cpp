// The content's resource lists, as the game reads them at start-up.

#include "E2ESupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace ResourceListsE2ETestCases {

namespace {

TEST(ResourceListsContent, ShippedListsLoadWithTheirGlobalTextures) {
    testsupport::TempDir dir;
    const e2e::RunResult run =
        e2e::RunHalvorn(dir, e2e::With({"--headless", "--fixed-step", "16", "--frames", "10"}));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(e2e::CountLines(run.err, "ResManager:"), 0u) << run.err;
    // A global texture that cannot be read would say so as it loads.
    EXPECT_EQ(e2e::CountLines(run.err, "NPSourceTexture: \"Texture/"), 0u) << run.err;
}

} // namespace

} // namespace ResourceListsE2ETestCases
