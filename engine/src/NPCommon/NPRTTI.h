#pragma once

/// Static type record of an engine class: its name and its parent's record (null for a root).
/// Records are compared by address. Every record is constant-initialised, so it is usable from any
/// other static initialiser.
class NPRTTI {
public:
    constexpr NPRTTI(const char* name, const NPRTTI* parent) : mName(name), mParent(parent) {}
    NPRTTI(const NPRTTI&) = delete;
    NPRTTI& operator=(const NPRTTI&) = delete;

    /// The class name exactly as written in code; file formats and factories use it as a key.
    const char* GetName() const { return mName; }
    const NPRTTI* GetParent() const { return mParent; }

private:
    const char* mName;
    const NPRTTI* mParent;
};

/// In a public section of a class derived from NPObjectRef: the class's record and its GetRTTI.
#define NP_DECLARE_RTTI                                                                                      \
    static const NPRTTI sRTTI;                                                                               \
    const NPRTTI* GetRTTI() const override {                                                                 \
        return &sRTTI;                                                                                       \
    }

/// In the class's source file: defines the record with the class name and the parent's record.
#define NP_IMPLEMENT_RTTI(ClassName, ParentName)                                                             \
    const NPRTTI ClassName::sRTTI(#ClassName, &ParentName::sRTTI);
