/*
 * Turns file and asset names into numeric ids, uses them to build, switch and play sprite
 * references, and reads or flags the layers of an actor's animation. A path and file name go to
 * the actor or frame registry for a file id, and that id with an asset name then gives the index
 * the references take. A failed lookup travels down this chain as kNone rather than as an error,
 * so a creating call still returns an object. Playing state and layer flags live in the references
 * passed in, not here.
 */
#include "ActorAssistant.h"

#include "NP2DSActor.h"
#include "NP2DSActorFile.h"
#include "NP2DSActorFileMgr.h"
#include "NP2DSActorRef.h"
#include "NP2DSCollider.h"
#include "NP2DSFrame.h"
#include "NP2DSFrameFile.h"
#include "NP2DSFrameFileMgr.h"
#include "NP2DSFrameRef.h"
#include "NP2DSLayer.h"
#include "NPGUIActorRef.h"
#include "NPGUIControl.h"
#include "NPGUIEvent.h"
#include "NPGUIFrameRef.h"

namespace HalvornGame {

const std::string ActorAssistant::STR_NOL = "NOL";

namespace {

// Stands for a missing registry, file or asset alike, so the id alone does not tell which step of
// a lookup failed.
constexpr uint32_t kNone = 0xFFFFFFFFu;

// Actor and frame lookups share this path; the true passed to GetFileID is the load flag.
uint32_t LoadFile(NP2DSAssetFileMgr* registry, const std::string& path, const std::string& file) {
    return registry != nullptr ? registry->GetFileID(path, file, true) : kNone;
}

uint32_t ActorFileID(const std::string& path, const std::string& file) {
    return LoadFile(NP2DSActorFileMgr::sInstance, path, file);
}

uint32_t FrameFileID(const std::string& path, const std::string& file) {
    return LoadFile(NP2DSFrameFileMgr::sInstance, path, file);
}

// The index of a named asset in a file of the registry; none when the file or name is unknown.
uint32_t AssetID(NP2DSAssetFileMgr* registry, uint32_t fileID, const std::string& name) {
    // A failed file lookup ends here, which lets callers pass the result of ActorFileID or
    // FrameFileID straight in without checking it.
    if (registry == nullptr || fileID == kNone) {
        return kNone;
    }
    NP2DSAssetFile* file = registry->GetAssetFile(fileID);
    return file != nullptr ? file->GetAssetID(name) : kNone;
}

// Calls visit with the index of every layer of the actor's animation whose name holds part.
template <class Visit> void ForLayersNamed(NP2DSActorRef* actor, const std::string& part, Visit visit) {
    NP2DSActor* anim = actor != nullptr ? actor->GetActor() : nullptr;
    if (anim == nullptr) {
        return;
    }
    // The index counts skipped layers too, so the i given to visit is the layer's position in the
    // animation and can be used with the actor's per-layer flags.
    for (uint32_t i = 0; i < anim->GetLayerCount(); ++i) {
        NP2DSLayer* layer = anim->GetLayerAt(i);
        // A case-sensitive substring match: "NOL" finds "armNOL2" but not "armNol". An empty part
        // matches every layer.
        if (layer != nullptr && layer->GetName().find(part) != std::string::npos) {
            visit(i);
        }
    }
}

} // namespace

NP2DSActorRef* ActorAssistant::CreateActorRef(const std::string& path, const std::string& file,
                                              const std::string& actorName) {
    return CreateActorRef(ActorFileID(path, file), actorName);
}

NP2DSActorRef* ActorAssistant::CreateActorRef(uint32_t fileID, const std::string& actorName) {
    // The reference is built even when the lookup gave kNone, so a non-null result does not prove
    // that the animation exists; HasActor answers that.
    return new NP2DSActorRef(fileID, AssetID(NP2DSActorFileMgr::sInstance, fileID, actorName), nullptr);
}

void ActorAssistant::SetActorRef(NP2DSActorRef* actor, uint32_t fileID, const std::string& actorName) {
    if (actor != nullptr) {
        actor->SetActor(fileID, AssetID(NP2DSActorFileMgr::sInstance, fileID, actorName));
    }
}

void ActorAssistant::ReserveActorRef(NP2DSActorRef* actor, uint32_t fileID, const std::string& actorName) {
    if (actor != nullptr) {
        actor->ReserveFor(fileID, AssetID(NP2DSActorFileMgr::sInstance, fileID, actorName));
    }
}

void ActorAssistant::ReserveFrameRef(NP2DSFrameRef* frame, uint32_t fileID, const std::string& frameName) {
    if (frame != nullptr) {
        frame->ReserveFor(fileID, AssetID(NP2DSFrameFileMgr::sInstance, fileID, frameName));
    }
}

void ActorAssistant::SetActorRef(NP2DSActorRef* actor, const std::string& path, const std::string& file,
                                 const std::string& actorName) {
    // The file is looked up before the other overload tests actor for null, so a null actor still
    // causes the file to be requested. SetFrameRef tests first and requests nothing.
    SetActorRef(actor, ActorFileID(path, file), actorName);
}

bool ActorAssistant::HasActor(const std::string& path, const std::string& file,
                              const std::string& actorName) {
    return AssetID(NP2DSActorFileMgr::sInstance, ActorFileID(path, file), actorName) != kNone;
}

bool ActorAssistant::PrepareActorFile(const std::string& path, const std::string& file) {
    const uint32_t fileID = ActorFileID(path, file);
    // An id other than kNone can only have come from an existing registry, so the first test also
    // guards the use of sInstance.
    return fileID != kNone && NP2DSActorFileMgr::sInstance->GetLoadedFile(fileID) != nullptr;
}

NP2DSFrameRef* ActorAssistant::CreateFrameRef(const std::string& path, const std::string& file,
                                              const std::string& frameName) {
    const uint32_t fileID = FrameFileID(path, file);
    auto* frame = new NP2DSFrameRef(nullptr);
    frame->SetFrame(fileID, AssetID(NP2DSFrameFileMgr::sInstance, fileID, frameName));
    return frame;
}

void ActorAssistant::SetFrameRef(NP2DSFrameRef* frame, const std::string& path, const std::string& file,
                                 const std::string& frameName) {
    if (frame != nullptr) {
        const uint32_t fileID = FrameFileID(path, file);
        frame->SetFrame(fileID, AssetID(NP2DSFrameFileMgr::sInstance, fileID, frameName));
    }
}

NPGUIFrameRef* ActorAssistant::CreateGUIFrameRef(const std::string& path, const std::string& file,
                                                 const std::string& frameName) {
    const uint32_t fileID = FrameFileID(path, file);
    return new NPGUIFrameRef(fileID, AssetID(NP2DSFrameFileMgr::sInstance, fileID, frameName));
}

NPGUIActorRef* ActorAssistant::CreateGUIActorRef(const std::string& path, const std::string& file,
                                                 const std::string& actorName, uint32_t fireEvent,
                                                 bool drawFrame) {
    const uint32_t fileID = ActorFileID(path, file);
    return new NPGUIActorRef(fileID, AssetID(NP2DSActorFileMgr::sInstance, fileID, actorName), fireEvent,
                             drawFrame);
}

bool ActorAssistant::PlayActorAnim(NP2DSActorRef* actor, bool loop) {
    // Refusing a player that is already playing lets this be called repeatedly without restarting
    // the animation. The loop argument is ignored then too; to change it, call StopActorAnim
    // first.
    if (actor == nullptr || actor->mPlaying) {
        return false;
    }
    NP2DSActor* anim = actor->GetActor();
    if (anim == nullptr) {
        return false;
    }
    actor->SetVisible(true);
    anim->SetLoop(loop);
    actor->Reset();
    actor->mPlaying = true;
    return true;
}

bool ActorAssistant::StopActorAnim(NP2DSActorRef* actor, bool visible) {
    if (actor == nullptr) {
        return false;
    }
    // Clearing the flag is what lets the next PlayActorAnim through. The animation is not rewound
    // here, since PlayActorAnim does that when it starts.
    actor->mPlaying = false;
    actor->SetVisible(visible);
    return true;
}

NPRect ActorAssistant::GetActorCollisionNPRect(NP2DSActorRef* actor, const std::string& layerName,
                                               int32_t index) {
    // Each step passes null on to the next, so a missing actor, animation, layer or key all end as
    // a null frame, which GetFrameCollisionNPRect turns into the empty rectangle.
    NP2DSActor* anim = actor != nullptr ? actor->GetActor() : nullptr;
    NP2DSLayer* layer = anim != nullptr ? anim->GetLayer(layerName) : nullptr;
    NP2DSFrameRef* key = layer != nullptr ? layer->GetKey(0) : nullptr;
    return GetFrameCollisionNPRect(key != nullptr ? key->GetFrame() : nullptr, index);
}

NPRect ActorAssistant::GetFrameCollisionNPRect(const NP2DSFrame* frame, int32_t index) {
    // With two colliders, indexes 0 and 1 pass while -1 and 2 give the empty rectangle. The sign
    // is tested before the cast to unsigned.
    if (frame == nullptr || index < 0 || static_cast<uint32_t>(index) >= frame->GetColliderCount()) {
        return NPRect::Empty;
    }
    const NP2DSCollider* collider = frame->GetCollider(static_cast<uint32_t>(index));
    return collider != nullptr ? collider->GetRect() : NPRect::Empty;
}

Zudad::ORect<float> ActorAssistant::GetActorCollisionRect(NP2DSActorRef* actor, const std::string& layerName,
                                                          int32_t index) {
    // A miss arrives as the empty rectangle and is converted like any other, so callers cannot
    // tell it from a real rectangle of zeros.
    const NPRect rect = GetActorCollisionNPRect(actor, layerName, index);
    return Zudad::ORect<float>(static_cast<float>(rect.left), static_cast<float>(rect.top),
                               static_cast<float>(rect.right), static_cast<float>(rect.bottom));
}

void ActorAssistant::InitActorLayerWithNOL(NP2DSActorRef* actor) {
    ForLayersNamed(actor, STR_NOL, [actor](uint32_t i) {
        // Layers beyond the end of the flag array are skipped, not added. Flags are only ever set
        // here, so layers that do not match keep what they had.
        if (i < actor->mLayerNoOutline.size()) {
            actor->mLayerNoOutline[i] = 1;
        }
    });
}

void ActorAssistant::ShowActorLayer(NP2DSActorRef* actor, const std::string& name, bool show) {
    ForLayersNamed(actor, name, [actor, show](uint32_t i) {
        // The same bound as for the outline flags; layers whose names do not match keep their
        // visibility.
        if (i < actor->mLayerVisible.size()) {
            actor->mLayerVisible[i] = show;
        }
    });
}

void ActorAssistant::SetGUICtrlShowAnim(NPGUIControl* control, NPGUIActorRef* anim) {
    if (control == nullptr) {
        return;
    }
    // The old list goes first, so that the new animation is the only one left. With a null control
    // this point is not reached and anim stays with the caller.
    control->DelFireAnimList();
    control->AddFireAnim(anim);
}

void ActorAssistant::GiveOneShotShowAnim(NPGUIControl* control, const std::string& path,
                                         const std::string& file, const std::string& actorName) {
    // The order matters for cost: HasActor requests the file, so it runs last and a control that
    // already has an animation causes no lookup.
    if (control == nullptr || !control->GetFireAnimList().empty() || !HasActor(path, file, actorName)) {
        return;
    }
    NPGUIActorRef* anim = CreateGUIActorRef(path, file, actorName, NPGUIEventType::Show, true);
    if (anim == nullptr) {
        return;
    }
    if (NP2DSActor* actor = anim->GetActor()) {
        // Looping is turned off before the control receives the animation, so it is already set to
        // play once at the first show.
        actor->SetLoop(false);
    }
    SetGUICtrlShowAnim(control, anim);
}

} // namespace HalvornGame
