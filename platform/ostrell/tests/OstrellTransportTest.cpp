/*
 * Drives the Ostrell transport end to end over the host's pasteboards: a request becomes a record
 * through ReqToData, SetAppCommunicateData writes it for an app id, and AppCommunicateDataForAppID
 * takes it back. Between those calls the tests look at the raw pasteboard content, so they check
 * what is left behind as well as what is returned. The pasteboards are state shared by writer and
 * reader, so each of these tests opens a Scene before touching them. The URL helpers are tested
 * last, as plain string functions without a Scene.
 */
#include "OstrellTransport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HostBinaryPlist.h"
#include "HostPasteboard.h"
#include "OstrellTestSupport.h"

namespace OstrellTransportTestCases {

namespace {

using host::PlistValue;
using namespace ostrell;
using namespace ostrelltest;

// The conversion is checked with EXPECT_TRUE because gtest's ASSERT macros need a function
// returning void, and this one returns the record.
AppCommunicateData LaunchRecord(bool version7, const std::string& openID) {
    LaunchFromOstrellReq req;
    req.openID = openID;
    AppCommunicateData record(version7);
    EXPECT_TRUE(record.ReqToData(req));
    return record;
}

} // namespace

TEST(OstrellTransport, AReadConsumesTheReadersEntryAndLeavesOtherAppsEntries) {
    for (const bool version7 : {false, true}) {
        SCOPED_TRACE(version7 ? "version 7" : "version 6");
        // Made anew in each pass, so the second version does not find the first one's pasteboards.
        // Here the system version agrees with the flag passed to the calls.
        Scene scene(version7 ? "7.0" : "6.1");
        const char* board = version7 ? "general" : "ostrell_data";
        // Another app's entry is already there: before version 7 the write keeps it, from
        // version 7 the general pasteboard holds the writer's entry alone.
        const PlistValue::Dict other = {{"command", PlistValue::String("2040")}};
        ASSERT_TRUE(host::SetPasteboardData(
            board, "content",
            *host::WriteBinaryPlist(PlistValue::MakeDict({{"B", PlistValue::MakeDict(other)}}))));
        ASSERT_TRUE(AppCommunicate::SetAppCommunicateData(LaunchRecord(version7, "o"), "A", version7));

        const std::optional<AppCommunicateData> first =
            AppCommunicate::AppCommunicateDataForAppID("A", version7);
        ASSERT_TRUE(first.has_value());
        EXPECT_EQ(first->command, 2040u);
        EXPECT_EQ(first->openID, "o");
        // The same call again must find nothing, which shows that the first read took the entry
        // rather than copying it.
        EXPECT_EQ(AppCommunicate::AppCommunicateDataForAppID("A", version7), std::nullopt);

        const std::optional<PlistValue::Dict> left = AppCommunicate::PropertyListForAllApp(version7);
        if (version7) {
            // The consumed item stays on the board as an empty string; an absent item would
            // compare as nullopt.
            EXPECT_EQ(host::PasteboardData(board, "content"), "");
        } else {
            ASSERT_TRUE(left.has_value());
            // A size of 1 shows that A's key itself is gone, not just its value emptied.
            EXPECT_EQ(left->size(), 1u);
            EXPECT_EQ(left->at("B"), PlistValue::MakeDict(other));
        }
    }
}

TEST(OstrellTransport, FileDataTravelsOnItsOwnPasteboardBeforeVersionSevenOnly) {
    for (const bool version7 : {false, true}) {
        SCOPED_TRACE(version7 ? "version 7" : "version 6");
        // Both passes run on the Scene's default system version, so only the version7 argument
        // selects the route.
        Scene scene;
        SendMessageToOstrellReq req;
        req.message = std::make_shared<OstrellMediaMessage>();
        auto image = std::make_shared<OstrellImageObject>();
        // The explicit length carries the string past its zero byte; built from the literal alone,
        // it would end after three bytes.
        image->imageData = std::string("\xFF\xD8\xFF\x00picture", 10);
        req.message->mediaObject = image;
        AppCommunicateData record(version7);
        ASSERT_TRUE(record.ReqToData(req));
        ASSERT_TRUE(AppCommunicate::SetAppCommunicateData(record, "A", version7));
        EXPECT_EQ(host::PasteboardData("ostrell_file", "content"),
                  version7 ? std::nullopt : std::optional<std::string>(*image->imageData));

        const std::optional<AppCommunicateData> read =
            AppCommunicate::AppCommunicateDataForAppID("A", version7);
        ASSERT_TRUE(read.has_value());
        // The reader gets the same bytes on both routes, although in the version 7 pass the file
        // pasteboard never held them.
        EXPECT_EQ(read->fileData, image->imageData);
        // The file pasteboard's raw bytes are consumed by their reader.
        EXPECT_EQ(host::PasteboardData("ostrell_file", "content"),
                  version7 ? std::nullopt : std::optional<std::string>(""));
    }
}

TEST(OstrellTransport, UndecodableContentCountsAsAbsentAndStays) {
    Scene scene;
    // The text starts with a binary list's header but is 16 bytes long, too short for the 32-byte
    // trailer that ends such a list.
    ASSERT_TRUE(host::SetPasteboardData("general", "content", "bplist00 damaged"));
    EXPECT_EQ(AppCommunicate::AppCommunicateDataForAppID("A", true), std::nullopt);
    EXPECT_EQ(host::PasteboardData("general", "content"), "bplist00 damaged");
}

// An exchange entry naming one list 16 times, the list naming 64 KiB of text or data 128 times: each
// level alone stays within a read's budget, the whole unfolds to four times it. The item is one
// read with one budget: it is refused whole with a log line, nothing is taken from it and it stays.
// The same shape named once is read.
TEST(OstrellTransport, AnEntryAndTheListsInsideItShareOneBudget) {
    for (const bool text : {false, true}) {
        SCOPED_TRACE(text ? "text" : "data");
        Scene scene;
        for (const size_t uses : {size_t(1), size_t(16)}) {
            // One use unfolds to 128 times 64 KiB, 8 MiB; sixteen uses make 128 MiB.
            const std::string bytes = NestedRepeatsBytes("A", "command", "2040", text, uses);
            ASSERT_TRUE(host::SetPasteboardData("general", "content", bytes));
            std::optional<AppCommunicateData> read;
            std::vector<std::string> said;
            {
                // The block limits the capture to the read. The constructor clears lines kept from
                // the pass before, and the copy is taken before the earlier sink returns.
                const HostLogLines log;
                read = AppCommunicate::AppCommunicateDataForAppID("A", true);
                said = HostLogLines::Lines();
            }
            if (uses == 1) {
                ASSERT_TRUE(read.has_value());
                EXPECT_EQ(read->command, 2040u);
                EXPECT_TRUE(said.empty()) << testing::PrintToString(said);
                continue;
            }
            EXPECT_EQ(read, std::nullopt);
            EXPECT_EQ(host::PasteboardData("general", "content"), bytes);
            // Must stop the test on failure, since the next line indexes the first log line.
            ASSERT_EQ(said.size(), 1u);
            EXPECT_NE(said[0].find("binary property list refused"), std::string::npos) << said[0];
        }
    }
}

TEST(OstrellTransport, UrlBuilders) {
    EXPECT_EQ(OstrellApiUtil::getOstrellUrl("X", "sendreq/?"), "ostrell://app/X/sendreq/?");
    EXPECT_EQ(OstrellApiUtil::getOstrellUrl("X"), "ostrell://app/X/");
    EXPECT_EQ(OstrellApiUtil::getOstrellUrl(""), std::nullopt);
    EXPECT_EQ(OstrellApiUtil::getAppUrl("X"), "X://");
    EXPECT_EQ(OstrellApiUtil::getAppUrlWithPlatformId("X"), "X://platformId=ostrell");
    const std::pair<const char*, bool> opens[] = {
        {"X://oauth?code=1", true},
        {"x://platformId=ostrell", true},
        {"Y://X", false},
        {"XY://oauth", false},
        {"X:/oauth", false},
        {"", false},
        {"ostrell://app/X/", false},
    };
    for (const auto& [url, isApp] : opens) {
        EXPECT_EQ(OstrellApiUtil::isAppOpenUrl(url, "X"), isApp) << url;
    }
    // With an empty id, a bare prefix comparison would accept "://", so this case has to be
    // refused separately.
    EXPECT_FALSE(OstrellApiUtil::isAppOpenUrl("://", ""));
}

} // namespace OstrellTransportTestCases
