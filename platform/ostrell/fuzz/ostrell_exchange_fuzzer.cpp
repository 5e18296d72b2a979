// Feeds arbitrary bytes to the reader of the Ostrell app's exchange: what another application left
// on a pasteboard, decoded as the game decodes it. Nothing may be read past the end, and a record
// the codec takes must decode to its objects without fault.
#include <cstddef>
#include <cstdint>
#include <string>

#include "AppCommunicateData.h"
#include "OstrellTransport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::optional<host::PlistValue> all = ostrell::OstrellApiUtil::propertyListFromData(bytes);
    if (!all || all->AsDict() == nullptr) {
        return 0;
    }
    for (const auto& [appID, entry] : *all->AsDict()) {
        if (entry.AsDict() == nullptr) {
            continue;
        }
        for (const bool version7 : {false, true}) {
            ostrell::AppCommunicateData record =
                ostrell::AppCommunicateData::FromPropertyList(*entry.AsDict(), version7);
            record.fileData = appID;
            record.DataToReq();
            record.DataToResp();
            record.mediaMessage();
            record.textMessage();
            record.authRequest();
            record.authResp();
            record.mediaInternalMessage();
        }
    }
    return 0;
}
