/*
 * Packs several typed objects into one map from type number to bytes and unpacks such a map again.
 * For an upload, addUploadElements makes a package from each suitable registered request class and
 * offers it the whole record array; setDataToBuffer then has the elements serialise themselves and
 * writes the map. For an answer, the class registered for each number decodes its own bytes. Both
 * directions meet in mixMap, whose elements are probed by dynamic_cast for the protocol a step
 * needs.
 */
#include "NSMixPackage.h"

#include <stdexcept>

#include "AnaPkgElementsProtocol.h"
#include "AnaProtocolDataRegister.h"
#include "QuellInputStream.h"
#include "QuellOutputStream.h"
#include "r3aLog.h"

namespace {

// Mix answers being read on this thread, one inside the other.
thread_local int gNesting = 0;

// The destructor takes the level off again, so the count is restored when a reader throws as well
// as on a normal return. Copying is barred because a copy would take off a level it never added.
class NestingGuard {
public:
    NestingGuard() { ++gNesting; }
    ~NestingGuard() { --gNesting; }
    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;
};

} // namespace

void NSMixPackage::setDataToBuffer(analyticsvmr::QuellOutputStream* out) {
    if (out == nullptr) {
        r3aLog("ERROR: setDataToBuffer meet nil qout");
        return;
    }
    std::map<int32_t, std::vector<uint8_t>> model;
    createPOVAModle(&model);
    out->write(model, 0);
}

void NSMixPackage::createPOVAModle(std::map<int32_t, std::vector<uint8_t>>* model) const {
    for (const auto& entry : mixMap) {
        auto* writer = dynamic_cast<AnaNSObjTransToQuellBufferProtocol*>(entry.second.get());
        if (writer == nullptr) {
            r3aLog("ERROR: mix data element did not implement protocol AnaNSObjTransToQuellBufferProtocol");
            continue;
        }
        analyticsvmr::QuellOutputStream out;
        writer->setDataToBuffer(&out);
        (*model)[entry.first] = out.getBytes();
    }
}

void NSMixPackage::initLocalObjWithPovaBuffer(analyticsvmr::QuellInputStream* in) {
    // Counted before the check, so the outermost answer is level 1 and a fifth level (5 > 4)
    // throws. That throw ends in the catch below, so only the too-deep package stays unread and
    // the levels around it carry on.
    NestingGuard guard;
    try {
        if (gNesting > kMaxNesting) {
            throw std::runtime_error("mix answers nested too deep");
        }
        std::map<int32_t, std::vector<uint8_t>> model;
        in->read(model, 0, true);
        initWithMXPOVAModel(model);
    } catch (const std::exception& e) {
        r3aLog("ERROR: got AnaCommonStrategyProcesser processResponse exception %s", e.what());
    }
}

void NSMixPackage::initWithMXPOVAModel(const std::map<int32_t, std::vector<uint8_t>>& model) {
    // Collected aside and moved in at the end, so a factory or reader that throws leaves mixMap
    // with its earlier content.
    std::map<int32_t, std::shared_ptr<AnaObject>> objects;
    for (const auto& entry : model) {
        AnaProtocolDataRegister::Factory factory =
            AnaProtocolDataRegister::sharedInstance().getResponseObjectType(entry.first);
        if (!factory) {
            continue;
        }
        std::shared_ptr<AnaObject> object = factory();
        auto* reader = dynamic_cast<AnaLocalObjInitWithPovaProtocol*>(object.get());
        if (reader == nullptr) {
            r3aLog("ERROR: mix data element did not implement protocol AnaLocalObjInitWithPovaProtocol");
            continue;
        }
        analyticsvmr::QuellInputStream in(entry.second.data(), entry.second.size());
        reader->initLocalObjWithPovaBuffer(&in);
        objects[entry.first] = std::move(object);
    }
    mixMap = std::move(objects);
}

void NSMixPackage::addUploadElements(const std::vector<std::shared_ptr<AnaObject>>& records) {
    if (records.empty()) {
        return;
    }
    const AnaProtocolDataRegister& registry = AnaProtocolDataRegister::sharedInstance();
    for (int32_t key : registry.getRequestObjectTypeKeys()) {
        AnaProtocolDataRegister::Factory factory = registry.getRequestObjectType(key);
        std::shared_ptr<AnaObject> object = factory ? factory() : nullptr;
        // A null object casts to null, so a missing factory and a class without the record
        // protocol are both skipped here. A package is kept even if it takes no records, and it
        // replaces an earlier one under the same key.
        auto* package = dynamic_cast<AnaPkgElementsProtocol*>(object.get());
        if (package != nullptr) {
            package->addPkgElements(records);
            mixMap[key] = std::move(object);
        }
    }
}

std::vector<std::shared_ptr<AnaObject>> NSMixPackage::getUploadElements() const {
    // Joined in ascending type number, the order of the map, not in the order the records were
    // added.
    std::vector<std::shared_ptr<AnaObject>> all;
    for (const auto& entry : mixMap) {
        const auto* package = dynamic_cast<const AnaPkgElementsProtocol*>(entry.second.get());
        if (package == nullptr) {
            continue;
        }
        std::vector<std::shared_ptr<AnaObject>> records = package->getPkgElements();
        all.insert(all.end(), records.begin(), records.end());
    }
    return all;
}
