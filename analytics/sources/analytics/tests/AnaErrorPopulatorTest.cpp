/*
 * Checks that a null out-location yields false, while a real one yields true and receives the
 * domain, the description and the numeric code, kStoreNotOpen arriving as 3.
 */
#include <gtest/gtest.h>

#include "AnaErrorPopulator.h"

namespace AnaErrorPopulatorTestCases {

TEST(AnaErrorPopulatorTest, FillsAnOutLocationInTheClientsDomainAndTellsWhetherItDid) {
    EXPECT_FALSE(AnaErrorPopulator::populateError(nullptr, AnaErrorCode::kInvalidArgument, "no path"));
    AnaError error;
    EXPECT_TRUE(AnaErrorPopulator::populateError(&error, AnaErrorCode::kStoreNotOpen, "db not open"));
    EXPECT_EQ(error.domain, "AnalyticsErrorDomain");
    EXPECT_EQ(error.code, 3);
    EXPECT_EQ(error.description, "db not open");
}

} // namespace AnaErrorPopulatorTestCases
