#pragma once

#include "NPBase.h"
#include "NPGUIEvent.h"

/// A callable taking GUI event arguments. Whoever stores a handler owns and deletes it.
class NPGUIEventHandler : public NPBase {
public:
    NPGUIEventHandler() = default;
    virtual ~NPGUIEventHandler() = default;
    NPGUIEventHandler(const NPGUIEventHandler&) = delete;
    NPGUIEventHandler& operator=(const NPGUIEventHandler&) = delete;

    virtual void operator()(NPGUIEventArgs& args) { (void)args; }
};

/// A handler bound to an object and one of its member functions; calling it does nothing while
/// either is unset.
template <class T> class NPGUIEventHandlerMem : public NPGUIEventHandler {
public:
    using Method = void (T::*)(NPGUIEventArgs&);

    NPGUIEventHandlerMem() = default;
    NPGUIEventHandlerMem(T* object, Method method) : mObject(object), mMethod(method) {}

    void Bind(T* object, Method method) {
        mObject = object;
        mMethod = method;
    }
    T* GetObject() const { return mObject; }
    Method GetMethod() const { return mMethod; }

    void operator()(NPGUIEventArgs& args) override {
        if (mObject != nullptr && mMethod != nullptr) {
            (mObject->*mMethod)(args);
        }
    }

private:
    T* mObject = nullptr; // not owned
    Method mMethod = nullptr;
};
