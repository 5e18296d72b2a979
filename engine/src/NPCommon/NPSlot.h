#pragma once

#include <memory>

// Callbacks by number of arguments. Whoever asks a service for a callback creates a slot and hands
// it over; from then on the service owns it: it invokes the slot when the awaited thing happens and
// destroys it through the virtual destructor (after invoking it, or when it drops it). The creator
// never frees a slot it has handed over. A service can drop every slot bound to an object by
// comparing GetThis with that object.

/// Callback taking one argument.
template <class A> class NPSlotBase1 {
public:
    virtual ~NPSlotBase1() = default;
    virtual void Invoke(A a) = 0;
    /// The bound object, untyped.
    virtual void* GetThis() const = 0;
};

/// Callback taking two arguments.
template <class A, class B> class NPSlotBase2 {
public:
    virtual ~NPSlotBase2() = default;
    virtual void Invoke(A a, B b) = 0;
    virtual void* GetThis() const = 0;
};

/// Callback taking three arguments.
template <class A, class B, class C> class NPSlotBase3 {
public:
    virtual ~NPSlotBase3() = default;
    virtual void Invoke(A a, B b, C c) = 0;
    virtual void* GetThis() const = 0;
};

/// Calls a member function of T (virtual ones dispatch through the object) with one argument.
template <class T, class A> class NPMemberSlot1 : public NPSlotBase1<A> {
public:
    using Method = void (T::*)(A);
    NPMemberSlot1(T* object, Method method) : mMethod(method), mObject(object) {}
    void Invoke(A a) override { (mObject->*mMethod)(a); }
    void* GetThis() const override { return static_cast<void*>(mObject); }

private:
    Method mMethod;
    T* mObject; // not owned
};

/// Calls a member function of T with two arguments.
template <class T, class A, class B> class NPMemberSlot2 : public NPSlotBase2<A, B> {
public:
    using Method = void (T::*)(A, B);
    NPMemberSlot2(T* object, Method method) : mMethod(method), mObject(object) {}
    void Invoke(A a, B b) override { (mObject->*mMethod)(a, b); }
    void* GetThis() const override { return static_cast<void*>(mObject); }

private:
    Method mMethod;
    T* mObject; // not owned
};

/// Calls a member function of T with three arguments.
template <class T, class A, class B, class C> class NPMemberSlot3 : public NPSlotBase3<A, B, C> {
public:
    using Method = void (T::*)(A, B, C);
    NPMemberSlot3(T* object, Method method) : mMethod(method), mObject(object) {}
    void Invoke(A a, B b, C c) override { (mObject->*mMethod)(a, b, c); }
    void* GetThis() const override { return static_cast<void*>(mObject); }

private:
    Method mMethod;
    T* mObject; // not owned
};

/// A member slot for `object` and `method`, ready to hand to a service (`release()` it when the
/// service takes a raw pointer). `method` may be declared in a base class of the object's class.
template <class T, class Cls, class A>
std::unique_ptr<NPSlotBase1<A>> NPMakeSlot(T* object, void (Cls::*method)(A)) {
    return std::make_unique<NPMemberSlot1<Cls, A>>(object, method);
}

template <class T, class Cls, class A, class B>
std::unique_ptr<NPSlotBase2<A, B>> NPMakeSlot(T* object, void (Cls::*method)(A, B)) {
    return std::make_unique<NPMemberSlot2<Cls, A, B>>(object, method);
}

template <class T, class Cls, class A, class B, class C>
std::unique_ptr<NPSlotBase3<A, B, C>> NPMakeSlot(T* object, void (Cls::*method)(A, B, C)) {
    return std::make_unique<NPMemberSlot3<Cls, A, B, C>>(object, method);
}
