#include "AnalyticsPeerEvents.h"

#include <stdexcept>

#include "AnalyticsPeerReader.h"

namespace testpeers {

namespace {

constexpr uint8_t kPeerEventList = 9;
constexpr uint8_t kPeerEventStruct = 10;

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
        if (AnalyticsPeerReader::Find(f, 8) != nullptr) {
            event.eventType = AnalyticsPeerReader::IntegerAt(f, 8);
        }
        events.push_back(std::move(event));
    }
    return events;
}

} // namespace testpeers
