#pragma once

#include <cstdint>
#include <map>

#include "PkgCS.h"
#include "SerializableObject.h"

namespace HalvornGame {

// The pet catalogue: one configuration record per pet type, as the server sends them.
class PetModel : public SerializableObject {
public:
    PetModel();
    ~PetModel() override;

    // Null when the catalogue has no such pet; valid until that record is replaced or reloaded.
    const PkgCS::PetConfig* GetPetDataByType(uint32_t petType) const;
    // Adds the record, replacing one of the same pet type.
    void InsertInfo(const PkgCS::PetConfig& record);
    size_t GetCount() const { return mPets.size(); }
    // Every record, by ascending pet type.
    const std::map<uint32_t, PkgCS::PetConfig>& GetPets() const { return mPets; }

    // u32 count; per pet {u32 type, the record's fields in order: 4-byte fields as they are, texts
    // as a u32 length and the bytes, arrays as their 12 values}. A read replaces the whole map.
    bool DoSerialization(NPBinaryStream* stream, bool read) override;

private:
    std::map<uint32_t, PkgCS::PetConfig> mPets;
};

} // namespace HalvornGame
