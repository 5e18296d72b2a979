#pragma once

#include <cstdint>
#include <string>

#include "NPObjectRef.h"

/// Base of named engine resources: an id (all bits set when unset) and a name. The meaning of the
/// id belongs to the subclass (a texture-table slot, a control id, ...).
class NPObjectNEK : public NPObjectRef {
public:
    NP_DECLARE_RTTI

    static constexpr uint32_t kInvalidID = 0xFFFFFFFFu;

    NPObjectNEK();
    NPObjectNEK(uint32_t id, const std::string& name);
    ~NPObjectNEK() override;

    uint32_t GetID() const { return mID; }
    void SetID(uint32_t id) { mID = id; }
    const std::string& GetName() const { return mName; }
    void SetName(const std::string& name) { mName = name; }

protected:
    uint32_t mID;
    std::string mName;
};
