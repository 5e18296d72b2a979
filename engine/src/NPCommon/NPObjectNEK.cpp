/*
 * Constructs named objects, whose id stays kInvalidID until one is given.
 */
#include "NPObjectNEK.h"

NP_IMPLEMENT_RTTI(NPObjectNEK, NPObjectRef)

NPObjectNEK::NPObjectNEK() : mID(kInvalidID) {}

NPObjectNEK::NPObjectNEK(uint32_t id, const std::string& name) : mID(id), mName(name) {}

NPObjectNEK::~NPObjectNEK() = default;
