#pragma once

#include <cstdint>

#include "NPBase.h"
#include "NPRTTI.h"

/// Base of engine heap objects: a type record and a single owner. The counter is set to 1 by
/// construction and lowered by destruction; nothing raises it, so it is no sharing mechanism.
/// The owner ends the object with `delete` or `DeleteThis`.
class NPObjectRef : public NPBase {
public:
    static const NPRTTI sRTTI;

    NPObjectRef();
    /// A copy is a new object with its own single owner.
    NPObjectRef(const NPObjectRef&);
    NPObjectRef& operator=(const NPObjectRef&) { return *this; }

    /// The record of the most derived class that declares one.
    virtual const NPRTTI* GetRTTI() const;
    virtual ~NPObjectRef();
    /// Destroys and frees this object through the virtual destructor.
    virtual void DeleteThis();

    /// True when the object's class is `type` or derives from it; false for a null object. Inline:
    /// the sprites ask it of every node they draw, every frame.
    static bool IsSubKindOf(const NPRTTI* type, const NPObjectRef* object) {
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
    /// The object when IsSubKindOf answers true, else null (also for a null object).
    static NPObjectRef* DynamicCast(const NPRTTI* type, NPObjectRef* object) {
        return IsSubKindOf(type, object) ? object : nullptr;
    }
    static const NPObjectRef* DynamicCast(const NPRTTI* type, const NPObjectRef* object) {
        return IsSubKindOf(type, object) ? object : nullptr;
    }

    int32_t GetRefCount() const { return mRefCount; }

private:
    int32_t mRefCount;
};

/// `DeleteThis` that accepts a null object (a member call through null is not allowed in C++).
inline void NPDeleteThis(NPObjectRef* object) {
    if (object != nullptr) {
        object->DeleteThis();
    }
}

/// DynamicCast to a class through its `sRTTI`; null when the object is null or of another kind.
template <class T> T* NPDynamicCast(NPObjectRef* object) {
    return static_cast<T*>(NPObjectRef::DynamicCast(&T::sRTTI, object));
}

template <class T> const T* NPDynamicCast(const NPObjectRef* object) {
    return static_cast<const T*>(NPObjectRef::DynamicCast(&T::sRTTI, object));
}
