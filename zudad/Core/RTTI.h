#pragma once

namespace Zudad {

// Type record of a framework class: its name and its parent's record (null for a root). Each
// class builds one as a static; records are compared by identity.
class RTTI {
public:
    RTTI(const char* className, const RTTI* parent);
    RTTI(const RTTI&) = delete;
    RTTI& operator=(const RTTI&) = delete;

    const char* GetName() const { return mName; }
    const RTTI* GetParent() const { return mParent; }
    // True when this record is the given one or one of its descendants.
    bool IsKindOf(const RTTI* other) const;

private:
    const char* mName;
    const RTTI* mParent;
};

} // namespace Zudad
