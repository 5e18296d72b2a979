// Feeds arbitrary bytes to the analytics answer decoder. The first byte chooses the target: the
// rest as a whole answer envelope, or the rest as the buffer of a well-formed uncoded mix answer
// (so that the mix package and its entries' readers see arbitrary bytes past the envelope). Every
// outcome must be a model or an error, never a read past the input or an exhausted stack.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "AnaLocalObjInitWithPovaProtocol.h"
#include "AnaPovaWrapHelper.h"
#include "AnaProtocolDataRegister.h"
#include "NSMixPackage.h"
#include "NSResponsePackage.h"
#include "PovaPacket.h"
#include "QuellInputStream.h"
#include "ResponsePackage.h"
#include "r3aLog.h"

namespace {

// An answer object reading one field of each kind a strategy has.
class FuzzAnswer : public AnaLocalObjInitWithPovaProtocol {
public:
    void initLocalObjWithPovaBuffer(analyticsvmr::QuellInputStream* in) override {
        in->read(number, 0, true);
        in->read(text, 1, false);
        in->read(list, 2, false);
        in->read(map, 3, false);
    }

    int32_t number = 0;
    std::string text;
    std::vector<int64_t> list;
    std::map<std::string, std::string> map;
};

void Silence(const char*, void*) {}

void SetUp() {
    static const bool ready = [] {
        r3a::LogSetSink(&Silence, nullptr);
        AnaProtocolDataRegister& registry = AnaProtocolDataRegister::sharedInstance();
        registry.registResponseObjectType<FuzzAnswer>(300);
        registry.registResponseObjectType<NSMixPackage>(304);
        registry.registResponseObjectType<NSMixPackage>(305);
        return true;
    }();
    (void)ready;
}

std::vector<uint8_t> Wrapped(const uint8_t* data, size_t size) {
    common::ResponsePackage package;
    package.cmd = 304;
    package.sBuffer.assign(data, data + size);
    package.encryType = -1;
    package.zipType = -1;
    analyticspova::PovaPacket packet;
    packet.sServantName = "upload";
    packet.sFuncName = "access";
    packet.put("detail", package);
    return packet.encode();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) {
        return 0;
    }
    SetUp();
    const std::vector<uint8_t> answer =
        (data[0] & 1) == 0 ? std::vector<uint8_t>(data + 1, data + size) : Wrapped(data + 1, size - 1);
    AnaError error;
    AnaPovaWrapHelper helper;
    helper.createRspData(answer, "detail", nullptr, &error);
    return 0;
}
