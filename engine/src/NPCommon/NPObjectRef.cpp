/*
 * Gives each new or copied object its own count of 1 and roots the type records' parent chain.
 */
#include "NPObjectRef.h"

const NPRTTI NPObjectRef::sRTTI("NPObjectRef", nullptr);

NPObjectRef::NPObjectRef() : mRefCount(1) {}

NPObjectRef::NPObjectRef(const NPObjectRef&) : NPBase(), mRefCount(1) {}

const NPRTTI* NPObjectRef::GetRTTI() const {
    return &sRTTI;
}

NPObjectRef::~NPObjectRef() {
    --mRefCount;
}

void NPObjectRef::DeleteThis() {
    delete this;
}
