/*
 * Supplies the shared half of every module: default operations that do nothing, and XML code that
 * handles the common attributes before handing the element to the class's own settings methods.
 */
#include "NPParticleMOD.h"

#include "NPXmlHelper.h"

const NPRTTI NPParticleMOD::sRTTI("NPParticleMOD", nullptr);

// HasBorn and HasTick compare against these two addresses, so a class without an operation must
// install NoBorn or NoTick, not an empty method of its own.
NPParticleMOD::NPParticleMOD() : mBorn(&NPParticleMOD::NoBorn), mTick(&NPParticleMOD::NoTick) {}

NPParticleMOD::~NPParticleMOD() = default;

void NPParticleMOD::Reset() {}

bool NPParticleMOD::SaveIntoXML(TiXmlNode* node) const {
    TiXmlElement* element = node != nullptr ? node->ToElement() : nullptr;
    if (element == nullptr) {
        return false;
    }
    NPXmlHelper::ExportAttri(element, "Type", GetRTTI()->GetName());
    NPXmlHelper::ExportAttri(element, "Hash", GetTypeHash());
    if (!mName.empty()) {
        NPXmlHelper::ExportAttri(element, "Name", mName);
    }
    SaveSettings(element);
    return true;
}

// Neither "Type" nor "Hash" is checked here, so the caller must already have built the matching
// class.
bool NPParticleMOD::LoadFromXML(TiXmlNode* node) {
    TiXmlElement* element = node != nullptr ? node->ToElement() : nullptr;
    if (element == nullptr) {
        return false;
    }
    NPXmlHelper::ImportAttri(element, "Name", mName);
    LoadSettings(element);
    return true;
}

void NPParticleMOD::NoBorn(NPCommonParticle*, NPParticleCommonSRC*) {}

void NPParticleMOD::NoTick(NPCommonParticle*, NPParticleCommonSRC*, NPVector2&) {}
