// Feeds arbitrary bytes to the classes the client registers for strategy answers, as the answer
// decoder hands them a deciphered buffer: the first byte chooses the answer command (300 common
// strategy, 301 event strategy, 304 or 305 mix of strategies), the rest is its buffer. An event
// strategy either reads whole or keeps its defaults and is marked as not decoded. A common strategy either reads
// whole or is marked as not decoded with every field untouched; once repaired it is in range;
// a mix is routed to stand-in processers without ever touching anything but what it holds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "AnaEventStrategy.h"
#include "AnaLocalStrategy.h"
#include "AnaMixStrategyQueryHandler.h"
#include "AnaProtocolDataRegister.h"
#include "AnaStrategyProcessFactory.h"
#include "AnaStrategyProcesser.h"
#include "AnalyticsStrategyQueryHandler.h"
#include "NSMixPackage.h"
#include "QuellInputStream.h"
#include "r3aLog.h"

namespace {

const int32_t kStrategyFuzzCommands[] = {300, 301, 304, 305};

// Checks every common strategy it is handed instead of applying it.
class StrategyFuzzProcesser : public AnaStrategyProcesser {
public:
    explicit StrategyFuzzProcesser(int32_t key) : mKey(key) {}
    int32_t getProcesserKey() const override { return mKey; }
    bool processStrategy(const std::shared_ptr<AnaObject>& object) override {
        if (auto strategy = std::dynamic_pointer_cast<AnaLocalStrategy>(object)) {
            CheckStrategy(*strategy);
        }
        return true;
    }

    static void CheckStrategy(AnaLocalStrategy& strategy) {
        if (strategy.decodeFailed()) {
            // Nothing of a body that did not decode is taken.
            if (!strategy.moduleStrategys().empty() || strategy.queryInterval() != 6 ||
                strategy.uploadStrategy() != 3) {
                abort();
            }
            return;
        }
        strategy.checkSafe();
        if ((strategy.zipAlg() != 2 && strategy.zipAlg() != -1) || (strategy.encAlg() != 1 && strategy.encAlg() != -1) ||
            strategy.uploadStrategy() < 0 || strategy.uploadStrategy() > 3 || !strategy.encKey() ||
            !strategy.encPubKey()) {
            abort();
        }
        for (const auto& [key, module] : strategy.moduleStrategys()) {
            if (!module || module->moduleKey() != key) {
                abort();
            }
        }
    }

private:
    int32_t mKey;
};

void StrategyFuzzQuiet(const char*, void*) {}

void StrategyFuzzSetUp() {
    static const bool ready = [] {
        r3a::LogSetSink(&StrategyFuzzQuiet, nullptr);
        AnaProtocolDataRegister& registry = AnaProtocolDataRegister::sharedInstance();
        registry.registResponseObjectType<AnaLocalStrategy>(300);
        registry.registResponseObjectType<AnaEventStrategy>(301);
        registry.registResponseObjectType<NSMixPackage>(304);
        registry.registResponseObjectType<NSMixPackage>(305);
        for (int32_t key : {300, 301, 302, 303}) {
            AnaStrategyProcessFactory::sharedInstance().registProcesser(new StrategyFuzzProcesser(key));
        }
        return true;
    }();
    (void)ready;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StrategyFuzzSetUp();
    if (size == 0) {
        return 0;
    }
    const int32_t cmd = kStrategyFuzzCommands[data[0] % 4];
    AnaProtocolDataRegister::Factory factory = AnaProtocolDataRegister::sharedInstance().getResponseObjectType(cmd);
    std::shared_ptr<AnaObject> object = factory();
    auto* reader = dynamic_cast<AnaLocalObjInitWithPovaProtocol*>(object.get());
    analyticsvmr::QuellInputStream in(data + 1, size - 1);
    try {
        reader->initLocalObjWithPovaBuffer(&in);
    } catch (const std::exception&) {
        // The answer decoder drops the whole answer then.
        return 0;
    }
    if (auto strategy = std::dynamic_pointer_cast<AnaLocalStrategy>(object)) {
        StrategyFuzzProcesser::CheckStrategy(*strategy);
    } else if (auto event = std::dynamic_pointer_cast<AnaEventStrategy>(object)) {
        if (event->decodeFailed() && (event->maxSize() != 50 || event->realDelay() != 1 || event->realMax() != 10)) {
            abort();
        }
    } else if (auto mix = std::dynamic_pointer_cast<NSMixPackage>(object)) {
        // Both routes: every entry by its processer, and the 301/303 entries of a module answer.
        AnalyticsStrategyQueryHandler handler;
        handler.processMixStrategy(mix);
        AnaMixApplyModuleStrategies(mix, "");
    }
    return 0;
}
