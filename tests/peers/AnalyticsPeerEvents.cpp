/*
 * Reads event records out of upload buffers and writes the mixes and strategies for answers. A
 * request is routed by its command: a plain event upload is decoded directly, while a mix is first
 * split into its entries and the event entry then goes through the same record decoder. Decoding
 * parses a buffer into a field tree and copies the values out, so the results don't depend on the
 * tree.
 */
#include "AnalyticsPeerEvents.h"

#include <stdexcept>

#include "AnalyticsPeerEnvelope.h"
#include "AnalyticsPeerReader.h"
#include "AnalyticsPeerWriter.h"

namespace testpeers {

namespace {

// The first four values are wire types, compared with AnalyticsPeerField::type; the last three are
// commands, compared with a request's cmd.
constexpr uint8_t kPeerEventMap = 8;
constexpr uint8_t kPeerEventList = 9;
constexpr uint8_t kPeerEventStruct = 10;
constexpr uint8_t kPeerEventByteArray = 13;
constexpr int64_t kPeerEventUpload = 1;
constexpr int64_t kPeerEventRealTimeUpload = 11;
constexpr int64_t kPeerEventMixUpload = 207;

// A byte array, or the list of int8 fields the same bytes may travel as.
std::string PeerEventMixValue(const AnalyticsPeerField& field) {
    if (field.type == kPeerEventByteArray) {
        return field.bytes;
    }
    if (field.type != kPeerEventList) {
        throw std::runtime_error("a mix value is not bytes");
    }
    std::string bytes;
    for (const AnalyticsPeerField& element : field.children) {
        // Type 0 is an int8 and 12 a zero head, the short form of the value 0. Both must pass, or
        // bytes containing zeros would be refused.
        if (element.type != 0 && element.type != 12) {
            throw std::runtime_error("a mix value's list holds more than int8 fields");
        }
        bytes.push_back(static_cast<char>(element.integer));
    }
    return bytes;
}

} // namespace

std::vector<AnalyticsPeerEvent> DecodeAnalyticsPeerEvents(const std::string& buffer) {
    const std::vector<AnalyticsPeerField> fields = AnalyticsPeerReader::ParseAll(buffer);
    const AnalyticsPeerField* list = AnalyticsPeerReader::Find(fields, 0);
    if (list == nullptr || list->type != kPeerEventList) {
        throw std::runtime_error("no record list at tag 0");
    }
    std::vector<AnalyticsPeerEvent> events;
    for (const AnalyticsPeerField& element : list->children) {
        if (element.type != kPeerEventStruct) {
            throw std::runtime_error("a list element is not a struct");
        }
        // Tags are looked up within this record's own children, so the same tag numbers repeat in
        // each record without clashing.
        const std::vector<AnalyticsPeerField>& f = element.children;
        AnalyticsPeerEvent event;
        event.apn = AnalyticsPeerReader::BytesAt(f, 0);
        event.srcIp = AnalyticsPeerReader::BytesAt(f, 1);
        event.eventName = AnalyticsPeerReader::BytesAt(f, 2);
        event.isSuccess = AnalyticsPeerReader::IntegerAt(f, 3);
        event.packageSize = AnalyticsPeerReader::IntegerAt(f, 4);
        event.elapse = AnalyticsPeerReader::IntegerAt(f, 5);
        event.eventValue = AnalyticsPeerReader::BytesAt(f, 6);
        event.eventTime = AnalyticsPeerReader::IntegerAt(f, 7);
        // The one field with a fallback: without tag 8 the type keeps its default of 0.
        if (AnalyticsPeerReader::Find(f, 8) != nullptr) {
            event.eventType = AnalyticsPeerReader::IntegerAt(f, 8);
        }
        events.push_back(std::move(event));
    }
    return events;
}

std::map<int64_t, std::string> DecodeAnalyticsPeerMix(const std::string& buffer) {
    const std::vector<AnalyticsPeerField> fields = AnalyticsPeerReader::ParseAll(buffer);
    const AnalyticsPeerField* map = AnalyticsPeerReader::Find(fields, 0);
    if (map == nullptr || map->type != kPeerEventMap) {
        throw std::runtime_error("no mix map at tag 0");
    }
    std::map<int64_t, std::string> entries;
    // Children alternate between key and value, so two entries are read at i = 0 and i = 2. The
    // bound keeps i + 1 within range.
    for (size_t i = 0; i + 1 < map->children.size(); i += 2) {
        const AnalyticsPeerField& key = map->children[i];
        // Integer types 0 to 2 and the zero head are accepted as keys; type 3 and above, apart
        // from 12, is refused.
        if (key.type > 2 && key.type != 12) {
            throw std::runtime_error("a mix key is not an integer");
        }
        // The first value of a repeated key wins, as the client reads it.
        entries.emplace(key.integer, PeerEventMixValue(map->children[i + 1]));
    }
    return entries;
}

// Writes the form DecodeAnalyticsPeerMix reads, with values as byte arrays. No entries still give
// a map head with count 0, which the decoder accepts as an empty mix.
std::string BuildAnalyticsPeerMix(const std::map<int64_t, std::string>& entries) {
    AnalyticsPeerWriter out;
    out.MapHead(0, static_cast<int32_t>(entries.size()));
    for (const auto& entry : entries) {
        out.Integer(0, entry.first);
        out.Bytes(1, entry.second);
    }
    return out.Bytes();
}

std::vector<AnalyticsPeerEvent> AnalyticsPeerUploadEvents(const AnalyticsPeerRequest& request) {
    if (request.cmd == kPeerEventUpload || request.cmd == kPeerEventRealTimeUpload) {
        return DecodeAnalyticsPeerEvents(request.buffer);
    }
    if (request.cmd == kPeerEventMixUpload) {
        const std::map<int64_t, std::string> mix = DecodeAnalyticsPeerMix(request.buffer);
        // A mix is keyed by command number, so the events sit under 1, the plain upload's command.
        // That entry has the same layout as a plain upload's buffer and needs no decoder of its
        // own.
        auto events = mix.find(kPeerEventUpload);
        return events != mix.end() ? DecodeAnalyticsPeerEvents(events->second)
                                   : std::vector<AnalyticsPeerEvent>();
    }
    return {};
}

std::string BuildAnalyticsPeerEventStrategy(const AnalyticsPeerEventStrategy& strategy) {
    // No StructBegin or StructEnd is written, so the three integers stand at the top level of the
    // buffer.
    AnalyticsPeerWriter out;
    out.Integer(0, strategy.maxSize);
    out.Integer(1, strategy.realDelay);
    out.Integer(2, strategy.realMax);
    return out.Bytes();
}

} // namespace testpeers
