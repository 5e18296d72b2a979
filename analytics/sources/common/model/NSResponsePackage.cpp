/*
 * Turns a decoded answer package into the client's model: plain values are copied first, then the
 * class registered for cmd reads the buffer into an answer object.
 */
#include "NSResponsePackage.h"

#include "AnaLocalObjInitWithPovaProtocol.h"
#include "AnaProtocolDataRegister.h"
#include "QuellInputStream.h"
#include "ResponsePackage.h"
#include "r3aLog.h"

std::shared_ptr<NSResponsePackage>
NSResponsePackage::initWithPOVAModel(const common::ResponsePackage* package) {
    auto model = std::make_shared<NSResponsePackage>();
    model->cmd = package->cmd;
    model->result = package->result;
    model->encryType = package->encryType;
    model->zipType = package->zipType;
    model->serverTime = package->serverTime;
    model->gateWayIp = package->gateWayIp;
    // Leaves before the lookup, so an answer of type 0 is not logged as unregistered.
    if (package->cmd == 0) {
        return model;
    }
    AnaProtocolDataRegister::Factory factory =
        AnaProtocolDataRegister::sharedInstance().getResponseObjectType(package->cmd);
    if (!factory) {
        r3aLog("ERROR: SDK internal err, not regist response analyze for type %d", package->cmd);
        return model;
    }
    std::shared_ptr<AnaObject> object = factory();
    auto* reader = dynamic_cast<AnaLocalObjInitWithPovaProtocol*>(object.get());
    if (reader == nullptr) {
        r3aLog("ERROR: mix data element did not implement protocol AnaLocalObjInitWithPovaProtocol");
        return model;
    }
    analyticsvmr::QuellInputStream in(package->sBuffer.data(), package->sBuffer.size());
    // The object is attached only after its reader returns. An exception from the reader leaves
    // this method and the caller gets no model, not even the copied values.
    reader->initLocalObjWithPovaBuffer(&in);
    model->sBuffer = std::move(object);
    return model;
}
