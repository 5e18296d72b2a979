#pragma once

#include <cstdint>

#include "NP2DSActorRef.h"
#include "NPGUIEvent.h"
#include "NPXmlNode.h"

class NPStream;

/// A fire animation: a sprite actor attached to a control and started by one of the control's GUI
/// events, with the value the control's DrawFrame takes while it plays. In a layout it is one
/// element (all values attributes) or four binary values.
class NPGUIActorRef : public NP2DSActorRef {
public:
    NP_DECLARE_RTTI

    /// No actor, started by Show, back frames drawn.
    NPGUIActorRef() = default;
    /// Binds the actor at once.
    NPGUIActorRef(uint32_t actorFileID, uint32_t actorID, uint32_t fireEvent, bool drawFrame);
    ~NPGUIActorRef() override;

    /// The GUI event type that starts the animation.
    uint32_t GetFireEvent() const { return mFireEvent; }
    void SetFireEvent(uint32_t type) { mFireEvent = type; }
    /// The value the control's DrawFrame takes while this animation plays.
    bool GetDrawFrame() const { return mDrawFrame; }
    void SetDrawFrame(bool drawFrame) { mDrawFrame = drawFrame; }

    /// A new idle animation of the same actor, trigger and draw-frame value.
    NPGUIActorRef* CloneRef() const;

    /// From the attributes of node (and the older child value "FrameUse"): the actor by "Path" and
    /// "File" with "ID", then by "Resfile" (the actor file's Guid) and "Actorid", which win;
    /// "FireEvent", "DrawFrame". Absent values keep the current ones; then the actor is bound.
    void LoadXml(TiXmlNode* node) override;
    /// "Resfile", "Actorid", "FireEvent", "DrawFrame" as attributes of node.
    void SaveXml(TiXmlNode* node) const override;
    /// Actor file Guid, actor id, trigger (tagged unsigned 32-bit each), draw-frame (tagged bool).
    bool SaveBin(NPStream* stream) const override;
    /// The same four values, then the actor is bound. False when the stream ended inside them.
    bool LoadBin(NPStream* stream) override;

private:
    uint32_t mFireEvent = NPGUIEventType::Show;
    bool mDrawFrame = true;
};
