#pragma once

#include "AllocObject.h"

namespace Zudad {

// One instance of T reached through Singleton<T>::self. Create builds it only when there is none;
// the owner deletes it and sets self back to null (DestroyInstance does both).
template <class T> class Singleton : public AllocObject<StdAlloc> {
public:
    static T* self;

    static void Create() {
        if (self == nullptr) {
            self = new T();
        }
    }

    // Deletes the instance, if any, then clears the pointer. The pointer stays valid while the
    // instance's destructor runs, because tear-down code may still reach the singleton through it.
    static void DestroyInstance() {
        if (self != nullptr) {
            delete self;
            self = nullptr;
        }
    }
};

template <class T> T* Singleton<T>::self = nullptr;

} // namespace Zudad
