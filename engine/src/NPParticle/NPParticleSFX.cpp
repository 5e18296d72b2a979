/*
 * Plays a particle effect by passing each call on to an ordered list of owned sources and keeping
 * the flags that say whether it runs. A prototype is filled by LoadFromXML, or by LoadFromDocument
 * from a parsed document, and CreateInstance then builds idle copies from it. On a copy, Active
 * starts the sources, Update refreshes the transform and frame time before the sources advance,
 * and Render draws those still active. The run ends through an immediate Finish, through Delete,
 * or when Update finds no active source left.
 */
#include "NPParticleSFX.h"

#include <algorithm>
#include <cstring>

#include "NP2DSFileIO.h"
#include "NPMathWrap.h"
#include "NPParticleCommonSRC.h"
#include "NPParticleSpriteSRC.h"
#include "NPXmlHelper.h"
#include "r3aFile.h"
#include "r3aLog.h"

NP_IMPLEMENT_RTTI(NPParticleSFX, NPNode)

namespace {

/// A new source of the class a file element (or a type record) names; null for any other name.
std::unique_ptr<NPParticleCommonSRC> CreateSourceByName(const char* name) {
    // Sprite sources are the one class known here. A new source class needs its own branch, or
    // LoadFromDocument skips its elements and CreateInstance leaves it out of copies. The null
    // test comes first because strcmp must not get a null pointer.
    if (name != nullptr && std::strcmp(name, NPParticleSpriteSRC::sRTTI.GetName()) == 0) {
        return std::unique_ptr<NPParticleCommonSRC>(new NPParticleSpriteSRC());
    }
    return nullptr;
}

} // namespace

NPParticleSFX::NPParticleSFX() = default;

NPParticleSFX::~NPParticleSFX() {
    // Inside a destructor this call resolves to this class's Delete, so an override in a subclass
    // does not run here.
    Delete();
}

NPParticleSFX* NPParticleSFX::NewSameClass() const {
    return new NPParticleSFX();
}

void NPParticleSFX::Update(float seconds) {
    NPRenderObject::Update(seconds);

    // The rotation is built from the quaternion alone and just the translation is taken from the
    // final matrix, which keeps the node's scale out of the emission transform.
    mFinalRotation.ToRotationMatrix(mEmission);
    mEmission.m[12] = mFinalMatrix.m[12];
    mEmission.m[13] = mFinalMatrix.m[13];
    mEmission.m[14] = mFinalMatrix.m[14];

    // For a unit quaternion turning about z, w is the cosine of half the angle: w = 0.7071 gives 2
    // * 45 = 90 degrees. The cosine loses the direction, which the sign of z restores, so z =
    // -0.7071 makes it -90.
    float degrees = 2.0f * NPMathWrap::ACos(mFinalRotation.w) * (180.0f / NPMathWrap::PI);
    if (!(mFinalRotation.z > 0.0f)) {
        degrees = -degrees;
    }
    mEffectAngle = degrees;

    mFrameTime = seconds;

    if (mActiveFlag) {
        bool any = false;
        for (const std::unique_ptr<NPParticleCommonSRC>& source : mSources) {
            // Runs for every source, even after an active one was found, and before the test, so a
            // source that ended in this step no longer counts. An effect without sources turns
            // idle on its first Update.
            source->Update();
            any = any || source->IsActive();
        }
        mActiveFlag = any;
    }
}

void NPParticleSFX::Render() {
    if (!mActiveFlag) {
        return;
    }
    for (const std::unique_ptr<NPParticleCommonSRC>& source : mSources) {
        if (source->IsActive()) {
            source->Render();
        }
    }
}

void NPParticleSFX::Finish(bool immediate) {
    if (!mActiveFlag) {
        return;
    }
    for (const std::unique_ptr<NPParticleCommonSRC>& source : mSources) {
        source->Finish(immediate);
    }
    if (immediate) {
        mActiveFlag = false;
        mFinishing = false;
    } else {
        mFinishing = true;
    }
}

void NPParticleSFX::Active() {
    for (const std::unique_ptr<NPParticleCommonSRC>& source : mSources) {
        source->Active();
    }
    mFrameTime = 0.0f;
    mFinishing = false;
    mActiveFlag = true;
}

bool NPParticleSFX::Attach(std::unique_ptr<NPParticleCommonSRC> source, int32_t position) {
    if (source == nullptr) {
        return false;
    }
    source->SetEffect(this);
    if (position >= 0 && static_cast<size_t>(position) < mSources.size()) {
        mSources.insert(mSources.begin() + position, std::move(source));
    } else {
        mSources.push_back(std::move(source));
    }
    return true;
}

std::unique_ptr<NPParticleCommonSRC> NPParticleSFX::Detach(NPParticleCommonSRC* source) {
    auto it = std::find_if(
        mSources.begin(), mSources.end(),
        [source](const std::unique_ptr<NPParticleCommonSRC>& held) { return held.get() == source; });
    if (it == mSources.end()) {
        return nullptr;
    }
    // Moved out before the erase, which would otherwise destroy the source along with its slot.
    std::unique_ptr<NPParticleCommonSRC> out = std::move(*it);
    mSources.erase(it);
    out->SetEffect(nullptr);
    return out;
}

void NPParticleSFX::Delete() {
    mActiveFlag = false;
    mFinishing = false;
    mLoaded = false;
    mSources.clear();
}

bool NPParticleSFX::SaveIntoXML(const std::string& path) {
    return NP2DSFileIO::SaveDocument(*SaveIntoDocument(), path);
}

std::unique_ptr<TiXmlDocument> NPParticleSFX::SaveIntoDocument() const {
    std::unique_ptr<TiXmlDocument> doc = NPXmlHelper::NewDocument();
    doc->InsertEndChild(doc->NewDeclaration("xml version=\"1.0\" encoding=\"UTF8\""));
    for (const std::unique_ptr<NPParticleCommonSRC>& source : mSources) {
        TiXmlElement* element = doc->NewElement(source->GetRTTI()->GetName());
        doc->InsertEndChild(element);
        source->SaveIntoXML(element);
    }
    return doc;
}

bool NPParticleSFX::LoadFromXML(const std::string& path) {
    Delete();
    std::unique_ptr<TiXmlDocument> doc = NPXmlHelper::LoadDocument(path, R3A_UPDATE_FOLDER);
    if (doc == nullptr) {
        r3aLog("NPParticleSFX: %s cannot be read", path.c_str());
        return false;
    }
    return LoadFromDocument(*doc, path);
}

bool NPParticleSFX::LoadFromDocument(TiXmlDocument& doc, const std::string& name) {
    Delete();
    for (TiXmlElement* element = doc.FirstChildElement(); element != nullptr;
         element = element->NextSiblingElement()) {
        std::unique_ptr<NPParticleCommonSRC> created = CreateSourceByName(element->Name());
        if (created == nullptr) {
            // Not a source class: editors may keep notes of their own beside the sources.
            r3aLog("NPParticleSFX: %s: skipping element %s", name.c_str(), element->Name());
            continue;
        }
        // The raw pointer stays valid after the move: Attach takes over ownership without
        // relocating the source.
        NPParticleCommonSRC* source = created.get();
        // Attached first: a source reads differently inside a sub-effect.
        Attach(std::move(created), -1);
        if (!source->LoadFromXML(element)) {
            r3aLog("NPParticleSFX: %s: a source failed to load", name.c_str());
            Delete();
            return false;
        }
    }
    // Also reached when no element named a source class, so such a document counts as loaded with
    // an empty list.
    mLoaded = true;
    mFileName = name;
    return true;
}

NPParticleSFX* NPParticleSFX::CreateInstance() const {
    if (!mLoaded) {
        return nullptr;
    }
    // mLoaded is not passed on, so CreateInstance called on a copy returns null.
    NPParticleSFX* copy = NewSameClass();
    copy->mFileName = mFileName;
    for (const std::unique_ptr<NPParticleCommonSRC>& source : mSources) {
        std::unique_ptr<NPParticleCommonSRC> created = CreateSourceByName(source->GetRTTI()->GetName());
        if (created == nullptr) {
            continue;
        }
        NPParticleCommonSRC* raw = created.get();
        copy->Attach(std::move(created), -1);
        raw->Clone(source.get());
    }
    return copy;
}

void NPParticleSFX::Prefetch() {
    for (const std::unique_ptr<NPParticleCommonSRC>& source : mSources) {
        source->Prefetch();
    }
}
