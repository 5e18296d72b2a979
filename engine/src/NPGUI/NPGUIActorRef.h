#pragma once

#include <cstdint>

#include "NP2DSActorRef.h"
#include "NPGUIEvent.h"

/// A fire animation: a sprite actor attached to a control and started by one of the control's GUI
/// events. Its layout form (XML and binary) comes with the control properties; this holds what
/// event delivery needs.
class NPGUIActorRef : public NP2DSActorRef {
public:
    NP_DECLARE_RTTI

    NPGUIActorRef() = default;
    NPGUIActorRef(uint32_t actorFileID, uint32_t actorID, uint32_t fireEvent, bool drawFrame);
    ~NPGUIActorRef() override;

    /// The GUI event type that starts the animation.
    uint32_t GetFireEvent() const { return mFireEvent; }
    void SetFireEvent(uint32_t type) { mFireEvent = type; }
    /// The value the control's DrawFrame takes while this animation plays.
    bool GetDrawFrame() const { return mDrawFrame; }
    void SetDrawFrame(bool drawFrame) { mDrawFrame = drawFrame; }

private:
    uint32_t mFireEvent = NPGUIEventType::Show;
    bool mDrawFrame = true;
};
