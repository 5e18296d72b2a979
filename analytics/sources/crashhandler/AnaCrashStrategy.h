#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "AnaLocalObjInitWithPovaProtocol.h"
#include "AnalyticsPersistObject.h"
#include "QuellStructBase.h"

namespace analyticsvmr {
class QuellInputStream;
} // namespace analyticsvmr

namespace strategy {

/// The crash strategy as the server sends it (answer 302): whether repeated crashes are merged
/// (tag 0, any non-zero byte meaning yes) and a map of further values (tag 1, optional) that this
/// client keeps but does not act on.
struct CrashStrategy : analyticsvmr::QuellStructBase {
    int8_t isMerge = 1;
    std::map<std::string, std::vector<uint8_t>> valueMap;

    void readFrom(analyticsvmr::QuellInputStream& in);
};

} // namespace strategy

/// How the server steers the crash module: whether crashes are merged into counted records that
/// stay stored once uploaded (merge mode, taken by the crash reporter while the common strategy
/// says useServer 1). One copy is kept in the record store (persist type 203) as a keyed archive
/// holding "isMerge" and, when set, "valueMap".
class AnaCrashStrategy : public AnalyticsPersistObject, public AnaLocalObjInitWithPovaProtocol {
public:
    static constexpr int32_t kPersistType = 203;
    /// The answer command that carries it.
    static constexpr int32_t kAnswerCmd = 302;
    using ValueMap = std::map<std::string, std::vector<uint8_t>>;

    /// Not merging, no value map; type 203.
    AnaCrashStrategy();

    /// Lets the store rebuild the stored strategy (once per process is enough; later calls are
    /// harmless).
    static void registerPersistType();

    /// Reads the wire form. A body that does not decode is logged and leaves the fields as they
    /// were, with decodeFailed set: such a strategy is never applied, since its "not merging"
    /// would only be the absence of the server's word.
    void initLocalObjWithPovaBuffer(analyticsvmr::QuellInputStream* in) override;
    bool decodeFailed() const;

    std::optional<std::vector<uint8_t>> encodeData() override;
    /// False for empty bytes and bytes that are no archive; otherwise takes "isMerge" and
    /// "valueMap" where the archive holds them and answers true.
    bool setEncodeData(const std::vector<uint8_t>& data) override;

    bool isMerge() const;
    void setIsMerge(bool isMerge);
    /// None until a strategy carrying a map is read or loaded.
    std::optional<ValueMap> valueMap() const;
    void setValueMap(std::optional<ValueMap> valueMap);

private:
    // Read by the reporter's merge decision while an answer thread may still hold it.
    mutable std::mutex mMutex;
    bool mIsMerge = false;
    std::optional<ValueMap> mValueMap;
    bool mDecodeFailed = false;
};
