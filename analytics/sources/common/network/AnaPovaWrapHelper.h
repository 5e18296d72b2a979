#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "AnaErrorPopulator.h"

class NSRequestPackage;
class NSResponsePackage;
namespace common {
struct ResponsePackage;
}

/// Turns request models into envelope bytes and answer bytes back into models. Nothing it does
/// throws: every failure is told through the error out-location (codes 5, 7 and 8). Null texts
/// stand for absent ones. Safe to use from several threads, one object per exchange.
class AnaPovaWrapHelper {
public:
    /// The compression and cipher numbers; -1 asks for the default (gzip; DES with the upload key).
    static constexpr int32_t kZipGzip = 2;
    static constexpr int32_t kEncDes = 1;
    static constexpr int32_t kDefault = -1;

    /// The envelope of request under attribute reqKey: its buffer gzip'd, then enciphered. nullopt
    /// with the error on failure; a failed request gives no bytes.
    std::optional<std::vector<uint8_t>> createReqData(const NSRequestPackage* request, const char* reqKey,
                                                      const char* reqServant, const char* reqFunc,
                                                      int32_t zipAlg, int32_t encAlg, const char* encKey,
                                                      AnaError* error);

    /// The envelope of an upload a host takes and sends itself ("detail", "upload", "access";
    /// gzip, then DES with the upload key). On failure it is logged and error gets errorCode with
    /// "getUploadData meet crash " and the reason; nullopt.
    static std::optional<std::vector<uint8_t>> createHostUploadData(const NSRequestPackage* request,
                                                                    int32_t errorCode, AnaError* error);

    /// Fills package from answer bytes, deciphering its buffer with encPubKey (null: the store
    /// key) and inflating it. 0, or -1 with the error; a 0 may still come with an error (code 5).
    int32_t createRespPkg(common::ResponsePackage* package, const std::vector<uint8_t>& data,
                          const char* rspKey, const char* encPubKey, AnaError* error);

    /// The answer's model, also when decoding failed (then with the package's defaults and the
    /// error set); null only when building the model failed.
    std::shared_ptr<NSResponsePackage> createRspData(const std::vector<uint8_t>& data, const char* rspKey,
                                                     const char* encPubKey, AnaError* error);
};
