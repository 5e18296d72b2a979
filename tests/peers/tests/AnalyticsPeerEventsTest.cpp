#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "AnalyticsPeerEnvelope.h"
#include "AnalyticsPeerEvents.h"
#include "AnalyticsPeerTestBytes.h"

namespace AnalyticsPeerEventsTestCases {

using testpeers::AnalyticsPeerEvent;
using testpeers::AnalyticsPeerEventStrategy;
using testpeers::AnalyticsPeerRequest;
using testpeers::AnalyticsPeerTestBytes;

// One record struct at tag 0: "WiFi", "", "e", success 1, size and elapse 0 (zero heads),
// "A1=10000&", time 1700000000000 (8 bytes), type 0; 38 bytes.
const std::string kPeerEventsRecord = "0A 06 04 57 69 46 69 16 00 26 01 65 30 01 4C 5C "
                                      "66 09 41 31 3D 31 30 30 30 30 26 "
                                      "73 00 00 01 8B CF E5 68 00 8C 0B ";
// The list of that one record at tag 0; 41 (0x29) bytes.
const std::string kPeerEventsList = "09 00 01 " + kPeerEventsRecord;

// The records of each kind of upload, read from buffers written out field by field.
TEST(AnalyticsPeerEventsTest, UploadsGiveTheirEventRecords) {
    const struct {
        const char* name;
        int64_t cmd;
        std::string buffer;
        std::vector<std::string> names; // the records' names
        const char* problem;            // null: the buffer reads
    } cases[] = {
        {"real-time list", 11, kPeerEventsList, {"e"}, nullptr},
        {"stored-record list", 1, kPeerEventsList, {"e"}, nullptr},
        // map of 2: key 1 -> the list as a byte array of 0x29 bytes, key 2 -> AB CD
        {"mix with the event package",
         207,
         "08 00 02 00 01 1D 00 00 29 " + kPeerEventsList + "00 02 1D 00 00 02 AB CD",
         {"e"},
         nullptr},
        {"mix without one", 207, "08 00 01 00 02 1D 00 00 02 AB CD", {}, nullptr},
        // key 1's value as a list of three int8 fields holding an empty list (09 0C)
        {"mix value as int8 list", 207, "08 00 01 00 01 19 00 02 00 09 00 0C", {}, nullptr},
        {"empty list", 11, "09 0C", {}, nullptr},
        {"strategy query", 201, "", {}, nullptr},
        {"mix cut inside the list", 207, "08 00 01 00 01 1D 00 00 29 09 00 01 0A 06 04", {}, "past the end"},
        {"mix whose key is a string", 207, "08 00 01 06 01 31 1D 00 00 00", {}, "not an integer"},
        {"list element not a struct", 1, "09 00 01 00 05", {}, "not a struct"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AnalyticsPeerRequest request;
        request.cmd = c.cmd;
        request.buffer = AnalyticsPeerTestBytes(c.buffer);
        if (c.problem != nullptr) {
            try {
                testpeers::AnalyticsPeerUploadEvents(request);
                ADD_FAILURE() << "read";
            } catch (const std::runtime_error& e) {
                EXPECT_NE(std::string(e.what()).find(c.problem), std::string::npos) << e.what();
            }
            continue;
        }
        const std::vector<AnalyticsPeerEvent> events = testpeers::AnalyticsPeerUploadEvents(request);
        std::vector<std::string> names;
        for (const AnalyticsPeerEvent& event : events) {
            names.push_back(event.eventName);
        }
        EXPECT_EQ(names, c.names);
        if (!events.empty()) {
            const AnalyticsPeerEvent& e = events[0];
            EXPECT_EQ(e.apn, "WiFi");
            EXPECT_EQ(e.srcIp, "");
            EXPECT_EQ(e.isSuccess, 1);
            EXPECT_EQ(e.packageSize, 0);
            EXPECT_EQ(e.elapse, 0);
            EXPECT_EQ(e.eventValue, "A1=10000&");
            EXPECT_EQ(e.eventTime, 1700000000000);
            EXPECT_EQ(e.eventType, 0);
        }
    }
}

// The strategy answers as the client reads them: the bare event strategy (301) and a mix (304)
// holding it beside another entry.
TEST(AnalyticsPeerEventsTest, StrategyAnswersAreWrittenFieldByField) {
    const struct {
        AnalyticsPeerEventStrategy strategy;
        const char* expected;
    } strategies[] = {
        {{20, 1, 5}, "00 14 10 01 20 05"},
        {{100, 10, 50}, "00 64 10 0A 20 32"},
        {{0, -1, 1000}, "0C 10 FF 21 03 E8"},
    };
    for (const auto& s : strategies) {
        SCOPED_TRACE(s.expected);
        EXPECT_EQ(testpeers::BuildAnalyticsPeerEventStrategy(s.strategy), AnalyticsPeerTestBytes(s.expected));
    }

    const std::map<int64_t, std::string> entries = {
        {303, AnalyticsPeerTestBytes("AB")},
        {301, testpeers::BuildAnalyticsPeerEventStrategy({20, 1, 5})},
    };
    // map of 2 in ascending key order: 301 (int16) -> 6 bytes, 303 -> 1 byte
    const std::string mix = AnalyticsPeerTestBytes("08 00 02 01 01 2D 1D 00 00 06 00 14 10 01 20 05 "
                                                   "01 01 2F 1D 00 00 01 AB");
    EXPECT_EQ(testpeers::BuildAnalyticsPeerMix(entries), mix);
    EXPECT_EQ(testpeers::DecodeAnalyticsPeerMix(mix), entries);
    // A repeated key keeps its first value.
    EXPECT_EQ(testpeers::DecodeAnalyticsPeerMix(
                  AnalyticsPeerTestBytes("08 00 02 00 05 1D 00 00 01 01 00 05 1D 00 00 01 02")),
              (std::map<int64_t, std::string>{{5, AnalyticsPeerTestBytes("01")}}));
}

} // namespace AnalyticsPeerEventsTestCases
