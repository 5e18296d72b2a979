#pragma once

#include <cstdint>
#include <string>

#include "NPRect.h"
#include "ORect.h"

class NP2DSActorRef;
class NP2DSFrame;
class NP2DSFrameRef;
class NPGUIActorRef;
class NPGUIControl;
class NPGUIFrameRef;

namespace HalvornGame {

// Creating and driving 2D sprite references by file and asset name. "Loading" a file means asking
// its registry for the file id with the load flag set; an unknown file or name gives the none id,
// which the references treat as showing nothing.
class ActorAssistant {
public:
    // The marker in the names of the layers kept out of an actor's outline.
    static const std::string STR_NOL;

    // A new player of the named animation of the file (loaded first); the caller owns it.
    static NP2DSActorRef* CreateActorRef(const std::string& path, const std::string& file,
                                         const std::string& actorName);
    static NP2DSActorRef* CreateActorRef(uint32_t fileID, const std::string& actorName);
    static void SetActorRef(NP2DSActorRef* actor, uint32_t fileID, const std::string& actorName);
    // Room in actor for the named actor of the file, so that switching to it later allocates
    // nothing (for pooled objects that change their look mid-run).
    static void ReserveActorRef(NP2DSActorRef* actor, uint32_t fileID, const std::string& actorName);
    // The same for a frame node and a named frame of a frame file.
    static void ReserveFrameRef(NP2DSFrameRef* frame, uint32_t fileID, const std::string& frameName);
    static void SetActorRef(NP2DSActorRef* actor, const std::string& path, const std::string& file,
                            const std::string& actorName);
    // Whether the file (loaded first) holds the named animation.
    static bool HasActor(const std::string& path, const std::string& file, const std::string& actorName);
    // Loads an animation file ahead of the frame that first plays from it; false when it is not
    // registered or does not load.
    static bool PrepareActorFile(const std::string& path, const std::string& file);
    // A new node showing the named frame of the frame file (loaded first); the caller owns it.
    static NP2DSFrameRef* CreateFrameRef(const std::string& path, const std::string& file,
                                         const std::string& frameName);
    // Switches a frame node to the named frame of the frame file (loaded first).
    static void SetFrameRef(NP2DSFrameRef* frame, const std::string& path, const std::string& file,
                            const std::string& frameName);
    // The caller owns the results.
    static NPGUIFrameRef* CreateGUIFrameRef(const std::string& path, const std::string& file,
                                            const std::string& frameName);
    static NPGUIActorRef* CreateGUIActorRef(const std::string& path, const std::string& file,
                                            const std::string& actorName, uint32_t fireEvent, bool drawFrame);

    // False for null, a player already playing or one without an animation; otherwise shows it,
    // sets the animation's loop flag, rewinds and starts it.
    static bool PlayActorAnim(NP2DSActorRef* actor, bool loop);
    // False for null; otherwise stops it and sets its visible flag.
    static bool StopActorAnim(NP2DSActorRef* actor, bool visible);

    // Collision rectangle number index of the first key of the actor's layer layerName; all zero
    // when there is no such layer, key, frame or rectangle.
    static NPRect GetActorCollisionNPRect(NP2DSActorRef* actor, const std::string& layerName, int32_t index);
    static Zudad::ORect<float> GetActorCollisionRect(NP2DSActorRef* actor, const std::string& layerName,
                                                     int32_t index);
    // Collision rectangle number index of the frame; all zero when there is no frame or rectangle.
    static NPRect GetFrameCollisionNPRect(const NP2DSFrame* frame, int32_t index);
    // Keeps every layer whose name holds STR_NOL out of the outline passes.
    static void InitActorLayerWithNOL(NP2DSActorRef* actor);
    // Shows or hides every layer whose name holds name.
    static void ShowActorLayer(NP2DSActorRef* actor, const std::string& name, bool show);
    // Makes anim the control's only fire animation; the control takes it over.
    static void SetGUICtrlShowAnim(NPGUIControl* control, NPGUIActorRef* anim);
    // The camera flash of the photo pages (settlement, daily report, share), under
    // GameStrDef::LEVEL_ACTOR_FILEPATH.
    static constexpr const char* kCameraFlashFile = "Ui_Camera.npAction";
    static constexpr const char* kCameraFlashActor = "CameraFlash";
    // Gives a control that has no fire animation of its own the named animation, played once on
    // every show (a camera flash); nothing when the control has one or the animation is missing.
    static void GiveOneShotShowAnim(NPGUIControl* control, const std::string& path, const std::string& file,
                                    const std::string& actorName);
};

} // namespace HalvornGame
