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

bool NPObjectRef::IsSubKindOf(const NPRTTI* type, const NPObjectRef* object) {
    if (object == nullptr) {
        return false;
    }
    for (const NPRTTI* record = object->GetRTTI(); record != nullptr; record = record->GetParent()) {
        if (record == type) {
            return true;
        }
    }
    return false;
}

NPObjectRef* NPObjectRef::DynamicCast(const NPRTTI* type, NPObjectRef* object) {
    return IsSubKindOf(type, object) ? object : nullptr;
}

const NPObjectRef* NPObjectRef::DynamicCast(const NPRTTI* type, const NPObjectRef* object) {
    return IsSubKindOf(type, object) ? object : nullptr;
}
