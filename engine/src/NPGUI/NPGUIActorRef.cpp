#include "NPGUIActorRef.h"

NP_IMPLEMENT_RTTI(NPGUIActorRef, NP2DSActorRef)

NPGUIActorRef::NPGUIActorRef(uint32_t actorFileID, uint32_t actorID, uint32_t fireEvent, bool drawFrame)
    : NP2DSActorRef(actorFileID, actorID, nullptr), mFireEvent(fireEvent), mDrawFrame(drawFrame) {}

NPGUIActorRef::~NPGUIActorRef() = default;
