/*
 * Turns a request model into envelope bytes and answer bytes back into a model. On the way out the
 * model's buffer is compressed, then enciphered, and the package goes under a named attribute into
 * a numbered packet; on the way in the packet is opened first and its buffer is then unwrapped as
 * the two tags in the answer say. Failures are logged or written to the caller's error slot
 * instead of being thrown. The request counter is the one piece of state kept here between calls,
 * so the methods need no order among themselves.
 */
#include "AnaPovaWrapHelper.h"

#include <atomic>
#include <exception>
#include <string>

#include "AnaCipherKeys.h"
#include "AnaEncrypt.h"
#include "AnaEncryptUtil.h"
#include "AnaErrorPopulator.h"
#include "AnaZip.h"
#include "AnaZipUtil.h"
#include "NSRequestPackage.h"
#include "NSResponsePackage.h"
#include "PovaPacket.h"
#include "RequestPackage.h"
#include "ResponsePackage.h"
#include "r3aLog.h"

namespace {

// Request ids of this process: 0 first, one up per packet built, never shared by two requests.
std::atomic<uint32_t> gNextRequestId{0};

} // namespace

// Works in two stages that share the local package: the model fills it and its buffer is wrapped,
// then the packet takes it under reqKey and is encoded. The three names are checked first, so a
// missing one costs no compression and no request id.
std::optional<std::vector<uint8_t>>
AnaPovaWrapHelper::createReqData(const NSRequestPackage* request, const char* reqKey, const char* reqServant,
                                 const char* reqFunc, int32_t zipAlg, int32_t encAlg, const char* encKey,
                                 AnaError* error) {
    if (reqKey == nullptr) {
        AnaErrorPopulator::populateError(error, 8, "error requestKey is nil ");
        return std::nullopt;
    }
    if (reqServant == nullptr) {
        AnaErrorPopulator::populateError(error, 8, "error requestServant is nil ");
        return std::nullopt;
    }
    if (reqFunc == nullptr) {
        AnaErrorPopulator::populateError(error, 8, "error requestFunc is nil ");
        return std::nullopt;
    }
    // A null request is no error: the package then goes out with its default values.
    common::RequestPackage package;
    try {
        if (request != nullptr) {
            request->createPOVAModel(&package);
        }
    } catch (const std::exception& e) {
        r3aLog("ERROR: create pova request protocol meet crash %s", e.what());
        AnaErrorPopulator::populateError(error, 7, std::string("error create req pova model ") + e.what());
        return std::nullopt;
    }
    // An empty buffer skips both codecs, so zipType and encryType keep the values the package came
    // with.
    if (!package.sBuffer.empty()) {
        // Each number falls back on its own. With zipAlg -1 and encAlg -1 the result is gzip (2),
        // DES (1) and the upload key, and a given encKey is ignored; with encAlg 1 the cipher is
        // the same but the key is encKey.
        const int32_t zipType = zipAlg == kDefault ? kZipGzip : zipAlg;
        const int32_t encType = encAlg == kDefault ? kEncDes : encAlg;
        // An explicit cipher without a key text fails in the cipher, as a short key does.
        const std::string key = encAlg == kDefault  ? AnaCipherKeys::UploadKey()
                                : encKey != nullptr ? encKey
                                                    : "";
        const AnaZip* zip = AnaZipUtil::getAnaZipUtil(zipType);
        if (zip == nullptr) {
            AnaErrorPopulator::populateError(error, 5, "error got zip util");
            return std::nullopt;
        }
        std::optional<std::vector<uint8_t>> data = zip->zip(package.sBuffer);
        package.zipType = static_cast<int8_t>(zipType);
        const AnaEncrypt* cipher = AnaEncryptUtil::getEncrypt(encType);
        if (cipher == nullptr) {
            AnaErrorPopulator::populateError(error, 5, "error got encrypt util");
            return std::nullopt;
        }
        // A buffer that did not compress is not sent at all: raw bytes under tag 10's "gzip"
        // would be unreadable to the server.
        if (data) {
            // Compression has to come before the cipher, because enciphered bytes look random and
            // hardly shrink. createRespPkg undoes the steps in the opposite order.
            data = cipher->encrypt(*data, key);
        }
        package.encryType = static_cast<int8_t>(encType);
        if (!data) {
            r3aLog("ERROR: error encrypt or zip data");
            AnaErrorPopulator::populateError(error, 5, "error encrypt or zip data");
            return std::nullopt;
        }
        package.sBuffer = std::move(*data);
    }
    try {
        analyticspova::PovaPacket packet;
        // The id is drawn after the buffer is wrapped, so a request that fails in a codec uses
        // none. The atomic add gives two threads different numbers without a lock.
        packet.iRequestId = static_cast<int32_t>(gNextRequestId.fetch_add(1));
        packet.sServantName = reqServant;
        packet.sFuncName = reqFunc;
        packet.put(reqKey, package);
        return packet.encode();
    } catch (const std::exception& e) {
        r3aLog("ERROR: create pova request protocol meet crash %s", e.what());
        AnaErrorPopulator::populateError(error, 7, std::string("error encode req packet ") + e.what());
        return std::nullopt;
    }
}

// Opens the packet, copies the attribute rspKey into package and then unwraps its buffer in place.
// A bad packet or an unknown codec number gives -1; callers that need to know whether the buffer
// was really unwrapped must look at error as well as at the return value.
int32_t AnaPovaWrapHelper::createRespPkg(common::ResponsePackage* package, const std::vector<uint8_t>& data,
                                         const char* rspKey, const char* encPubKey, AnaError* error) {
    if (rspKey == nullptr) {
        AnaErrorPopulator::populateError(error, 8, "error requestKey is nil ");
        return -1;
    }
    try {
        analyticspova::PovaPacket packet;
        packet.decode(data.data(), data.size());
        packet.get(rspKey, *package);
    } catch (const std::exception& e) {
        r3aLog("ERROR: create pova response protocol meet crash %s", e.what());
        AnaErrorPopulator::populateError(error, 7, std::string("error decode rsp packet ") + e.what());
        return -1;
    }
    // An answer without a buffer is complete as it stands, so its tags are not looked at.
    if (package->sBuffer.empty()) {
        return 0;
    }
    const std::string key = encPubKey != nullptr ? encPubKey : AnaCipherKeys::StoreKey();
    std::optional<std::vector<uint8_t>> plain;
    // The tag -1 means that this step was not applied. With both tags at -1 plain stays unset, and
    // the buffer is left exactly as it arrived, without an error.
    if (package->encryType != -1) {
        const AnaEncrypt* cipher = AnaEncryptUtil::getEncrypt(package->encryType);
        if (cipher == nullptr) {
            AnaErrorPopulator::populateError(error, 5, "error got encrypt util");
            return -1;
        }
        plain = cipher->decrypt(package->sBuffer, key);
    }
    if (package->zipType != -1) {
        if (!plain) {
            plain = package->sBuffer;
        }
        const AnaZip* zip = AnaZipUtil::getAnaZipUtil(package->zipType);
        if (zip == nullptr) {
            AnaErrorPopulator::populateError(error, 5, "error got zip util");
            return -1;
        }
        plain = zip->unzip(*plain);
    }
    if (plain) {
        package->sBuffer = std::move(*plain);
    } else if (package->encryType != -1 || package->zipType != -1) {
        r3aLog("ERROR: error decrypt or unzip data");
        AnaErrorPopulator::populateError(error, 5, "error encrypt or zip data");
    }
    return 0;
}

std::shared_ptr<NSResponsePackage> AnaPovaWrapHelper::createRspData(const std::vector<uint8_t>& data,
                                                                    const char* rspKey, const char* encPubKey,
                                                                    AnaError* error) {
    common::ResponsePackage package;
    // The return value is dropped on purpose of the contract: error already carries the failure,
    // and the package, filled or still at its defaults, is turned into a model either way.
    createRespPkg(&package, data, rspKey, encPubKey, error);
    try {
        return NSResponsePackage::initWithPOVAModel(&package);
    } catch (const std::exception& e) {
        r3aLog("ERROR: create pova response protocol meet crash %s", e.what());
        AnaErrorPopulator::populateError(error, 7, std::string("error create rsp local model ") + e.what());
        return nullptr;
    }
}

// Runs createReqData with fixed names and codecs. The inner code (5, 7 or 8) is replaced by
// errorCode, but its text is kept: a missing codec reads "getUploadData meet crash error got zip
// util".
std::optional<std::vector<uint8_t>>
AnaPovaWrapHelper::createHostUploadData(const NSRequestPackage* request, int32_t errorCode, AnaError* error) {
    AnaPovaWrapHelper helper;
    AnaError wrapError;
    const std::string key = AnaCipherKeys::UploadKey();
    std::optional<std::vector<uint8_t>> bytes = helper.createReqData(
        request, "detail", "upload", "access", kZipGzip, kEncDes, key.c_str(), &wrapError);
    if (!bytes) {
        r3aLog("ERROR: create pova request protocol meet crash %s", wrapError.description.c_str());
        AnaErrorPopulator::populateError(error, errorCode,
                                         "getUploadData meet crash " + wrapError.description);
    }
    return bytes;
}
