/*
 * Turns a 32-bit type hash into a new module through one constant table. Each row ties a class's
 * hash and type record to a function that builds it, and Create scans the rows in order until a
 * hash matches. The base class's CreateByTypeHash ends up in the same scan, so both entry points
 * recognise the same classes. Entries and EntryCount expose the table itself for callers that want
 * to walk it.
 */
#include "NPParticleMODFactory.h"

#include <iterator>

#include "NPParticleAttractAccelMOD.h"
#include "NPParticleAttractVelocityMOD.h"
#include "NPParticleCircleSpawnMOD.h"
#include "NPParticleCurvedAlphaMOD.h"
#include "NPParticleCurvedColorMOD.h"
#include "NPParticleCurvedSizeMOD.h"
#include "NPParticleCurvedUniformSizeMOD.h"
#include "NPParticleDampingAccelMOD.h"
#include "NPParticleEllipseSpawnMod.h"
#include "NPParticleFixedColorMOD.h"
#include "NPParticleFlipbookUVMOD.h"
#include "NPParticleHorizontalStopMOD.h"
#include "NPParticleOrbitLocationMOD.h"
#include "NPParticleOverLifeColorMOD.h"
#include "NPParticleOverLifeSizeMOD.h"
#include "NPParticleScrollAnimMOD.h"
#include "NPParticleSeedAccelMOD.h"
#include "NPParticleSeedColorMOD.h"
#include "NPParticleSeedLifetimeMOD.h"
#include "NPParticleSeedLocationMOD.h"
#include "NPParticleSeedRotation2DMOD.h"
#include "NPParticleSeedSizeMOD.h"
#include "NPParticleSeedVelocityMOD.h"
#include "NPParticleSineAccelMOD.h"
#include "NPParticleTileSubTexMOD.h"
#include "NPParticleUniformOverLifeSizeMOD.h"
#include "NPParticleUniformSeedSizeMOD.h"

namespace {

// Gives every class a builder with one common signature, so that its address fits the create
// field. T must be a concrete class with a public default constructor; the object comes back owned
// by the caller, with the defaults from its member initialisers.
template <class T> std::unique_ptr<NPParticleMOD> Make() {
    return std::make_unique<T>();
}

// To register a class, include its header and add a row here; without a row its hash yields null
// even though the class compiles. All three fields of a row must name the same class, since
// nothing cross-checks them. The rows hold just constants and addresses, so the table is ready
// before any dynamic initialisation runs, though the type records it points to may not be
// constructed yet at that stage.
const NPParticleMODFactory::Entry kEntries[] = {
    {NPParticleSeedLocationMOD::kTypeHash, &NPParticleSeedLocationMOD::sRTTI,
     &Make<NPParticleSeedLocationMOD>},
    {NPParticleOrbitLocationMOD::kTypeHash, &NPParticleOrbitLocationMOD::sRTTI,
     &Make<NPParticleOrbitLocationMOD>},
    {NPParticleCircleSpawnMOD::kTypeHash, &NPParticleCircleSpawnMOD::sRTTI, &Make<NPParticleCircleSpawnMOD>},
    {NPParticleEllipseSpawnMod::kTypeHash, &NPParticleEllipseSpawnMod::sRTTI,
     &Make<NPParticleEllipseSpawnMod>},
    {NPParticleSeedVelocityMOD::kTypeHash, &NPParticleSeedVelocityMOD::sRTTI,
     &Make<NPParticleSeedVelocityMOD>},
    {NPParticleAttractVelocityMOD::kTypeHash, &NPParticleAttractVelocityMOD::sRTTI,
     &Make<NPParticleAttractVelocityMOD>},
    {NPParticleHorizontalStopMOD::kTypeHash, &NPParticleHorizontalStopMOD::sRTTI,
     &Make<NPParticleHorizontalStopMOD>},
    {NPParticleSeedAccelMOD::kTypeHash, &NPParticleSeedAccelMOD::sRTTI, &Make<NPParticleSeedAccelMOD>},
    {NPParticleAttractAccelMOD::kTypeHash, &NPParticleAttractAccelMOD::sRTTI,
     &Make<NPParticleAttractAccelMOD>},
    {NPParticleSineAccelMOD::kTypeHash, &NPParticleSineAccelMOD::sRTTI, &Make<NPParticleSineAccelMOD>},
    {NPParticleDampingAccelMOD::kTypeHash, &NPParticleDampingAccelMOD::sRTTI,
     &Make<NPParticleDampingAccelMOD>},
    {NPParticleSeedLifetimeMOD::kTypeHash, &NPParticleSeedLifetimeMOD::sRTTI,
     &Make<NPParticleSeedLifetimeMOD>},
    {NPParticleSeedRotation2DMOD::kTypeHash, &NPParticleSeedRotation2DMOD::sRTTI,
     &Make<NPParticleSeedRotation2DMOD>},
    {NPParticleFixedColorMOD::kTypeHash, &NPParticleFixedColorMOD::sRTTI, &Make<NPParticleFixedColorMOD>},
    {NPParticleSeedColorMOD::kTypeHash, &NPParticleSeedColorMOD::sRTTI, &Make<NPParticleSeedColorMOD>},
    {NPParticleOverLifeColorMOD::kTypeHash, &NPParticleOverLifeColorMOD::sRTTI,
     &Make<NPParticleOverLifeColorMOD>},
    {NPParticleCurvedColorMOD::kTypeHash, &NPParticleCurvedColorMOD::sRTTI, &Make<NPParticleCurvedColorMOD>},
    {NPParticleCurvedAlphaMOD::kTypeHash, &NPParticleCurvedAlphaMOD::sRTTI, &Make<NPParticleCurvedAlphaMOD>},
    {NPParticleSeedSizeMOD::kTypeHash, &NPParticleSeedSizeMOD::sRTTI, &Make<NPParticleSeedSizeMOD>},
    {NPParticleUniformSeedSizeMOD::kTypeHash, &NPParticleUniformSeedSizeMOD::sRTTI,
     &Make<NPParticleUniformSeedSizeMOD>},
    {NPParticleOverLifeSizeMOD::kTypeHash, &NPParticleOverLifeSizeMOD::sRTTI,
     &Make<NPParticleOverLifeSizeMOD>},
    {NPParticleUniformOverLifeSizeMOD::kTypeHash, &NPParticleUniformOverLifeSizeMOD::sRTTI,
     &Make<NPParticleUniformOverLifeSizeMOD>},
    {NPParticleCurvedSizeMOD::kTypeHash, &NPParticleCurvedSizeMOD::sRTTI, &Make<NPParticleCurvedSizeMOD>},
    {NPParticleCurvedUniformSizeMOD::kTypeHash, &NPParticleCurvedUniformSizeMOD::sRTTI,
     &Make<NPParticleCurvedUniformSizeMOD>},
    {NPParticleTileSubTexMOD::kTypeHash, &NPParticleTileSubTexMOD::sRTTI, &Make<NPParticleTileSubTexMOD>},
    {NPParticleFlipbookUVMOD::kTypeHash, &NPParticleFlipbookUVMOD::sRTTI, &Make<NPParticleFlipbookUVMOD>},
    {NPParticleScrollAnimMOD::kTypeHash, &NPParticleScrollAnimMOD::sRTTI, &Make<NPParticleScrollAnimMOD>},
};

} // namespace

std::unique_ptr<NPParticleMOD> NPParticleMODFactory::Create(uint32_t typeHash) {
    // The first match wins, so hashes must be unique: a later row with a repeated hash could never
    // be built. For example, 0x6629E4C8 stops at the NPParticleHorizontalStopMOD row and returns a
    // fresh instance from its builder.
    for (const Entry& entry : kEntries) {
        if (entry.typeHash == typeHash) {
            return entry.create();
        }
    }
    return nullptr;
}

// Points at the first row of static storage, so callers must not free it and must bound their walk
// with EntryCount; there is no terminating row.
const NPParticleMODFactory::Entry* NPParticleMODFactory::Entries() {
    return kEntries;
}

// Taken from the array's own size, so it follows the table when rows are added or removed.
size_t NPParticleMODFactory::EntryCount() {
    return std::size(kEntries);
}

// Defined beside the table, which keeps the base class's source independent of the concrete module
// headers.
std::unique_ptr<NPParticleMOD> NPParticleMOD::CreateByTypeHash(uint32_t typeHash) {
    return NPParticleMODFactory::Create(typeHash);
}
