/*
 * Holds a request's values until it is sent and copies them into the wire struct. The payload
 * stays an object until createPOVAModel has it serialise itself, so changes made to it before that
 * call are still sent.
 */
#include "NSRequestPackage.h"

#include "AnaNSObjTransToQuellBufferProtocol.h"
#include "QuellOutputStream.h"
#include "RequestPackage.h"

std::shared_ptr<NSRequestPackage> NSRequestPackage::initWithData(const std::string& productId,
                                                                 const std::string& prodVersion,
                                                                 const std::string& sdkId,
                                                                 const std::string& sdkVer, int32_t cmd,
                                                                 std::shared_ptr<AnaObject> sBuffer) {
    auto model = std::make_shared<NSRequestPackage>();
    model->platformId = 2;
    model->productId = productId;
    model->productVersion = prodVersion;
    model->sdkId = sdkId;
    model->sdkVersion = sdkVer;
    model->cmd = cmd;
    model->sBuffer = std::move(sBuffer);
    return model;
}

// encryType and zipType are only copied as labels; the buffer bytes stored here are exactly what
// the payload wrote, neither ciphered nor compressed.
void NSRequestPackage::createPOVAModel(common::RequestPackage* package) const {
    package->platformId = platformId;
    package->cmd = cmd;
    package->encryType = encryType;
    package->zipType = zipType;
    package->productId = productId;
    package->productVersion = productVersion;
    package->sdkId = sdkId;
    package->sdkVersion = sdkVersion;
    package->appVerBuild = appVerBuild;
    package->hardwareOs = hardwareOs;
    package->qua = qua;
    package->reserved = reserved;
    package->bundleId = bundleId;
    // The cast gives null both for no payload and for one that cannot write itself.
    // package->sBuffer is then not touched, so pass a fresh struct to be sure of an empty buffer.
    auto* writer = dynamic_cast<AnaNSObjTransToQuellBufferProtocol*>(sBuffer.get());
    if (writer != nullptr) {
        analyticsvmr::QuellOutputStream out;
        writer->setDataToBuffer(&out);
        package->sBuffer = out.getBytes();
    }
}
