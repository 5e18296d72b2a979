#include "PetModel.h"

#include "RecordStream.h"

namespace HalvornGame {

namespace {

// The smallest cached record: every number and array, every text empty.
constexpr uint32_t kMinRecordBytes = 4 * 30 + 4 * 48 + 4 * 9;

template <size_t N> void Values(RecordStream& io, uint32_t (&values)[N]) {
    for (uint32_t& value : values) {
        io.U32(value);
    }
}

template <size_t N> void Text(RecordStream& io, char (&field)[N]) {
    io.Text(field, static_cast<uint32_t>(N));
}

void StreamPet(RecordStream& io, PkgCS::PetConfig& c) {
    io.U32(c.petId);
    Text(io, c.text1);
    io.U32(c.value1);
    io.U32(c.value2);
    for (float* value : {&c.value3, &c.value4, &c.value5, &c.value6, &c.value7}) {
        io.F32(*value);
    }
    io.U32(c.value8);
    for (float* value : {&c.value9, &c.value10, &c.value11, &c.value12, &c.value13}) {
        io.F32(*value);
    }
    io.U32(c.value14);
    Text(io, c.text2);
    Text(io, c.text3);
    io.U32(c.value15);
    io.U32(c.value16);
    Text(io, c.text4);
    io.U32(c.value17);
    io.U32(c.value18);
    Text(io, c.text5);
    Values(io, c.values1);
    Text(io, c.text6);
    Values(io, c.values2);
    for (uint32_t* value : {&c.value19, &c.value20, &c.value21, &c.value22}) {
        io.U32(*value);
    }
    Text(io, c.text7);
    Values(io, c.values3);
    Text(io, c.text8);
    Values(io, c.values4);
    for (uint32_t* value : {&c.value23, &c.value24, &c.value25, &c.value26, &c.value27, &c.value28}) {
        io.U32(*value);
    }
    Text(io, c.text9);
    io.U32(c.value29);
}

} // namespace

PetModel::PetModel() = default;

PetModel::~PetModel() = default;

const PkgCS::PetConfig* PetModel::GetPetDataByType(uint32_t petType) const {
    auto it = mPets.find(petType);
    return it != mPets.end() ? &it->second : nullptr;
}

void PetModel::InsertInfo(const PkgCS::PetConfig& record) {
    mPets[record.petId] = record;
}

bool PetModel::DoSerialization(NPBinaryStream* stream, bool read) {
    return RecordStream::Map(stream, read, mPets, 4 + kMinRecordBytes, StreamPet);
}

} // namespace HalvornGame
