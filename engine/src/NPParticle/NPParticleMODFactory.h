#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "NPParticleMOD.h"

/// The module factory by class name hash: the file format names each module class by a fixed
/// 32-bit type hash. NPParticleMOD::CreateByTypeHash forwards here.
class NPParticleMODFactory {
public:
    /// One module class: its type hash, its type record and how to build it with its defaults.
    struct Entry {
        uint32_t typeHash;
        const NPRTTI* rtti;
        std::unique_ptr<NPParticleMOD> (*create)();
    };

    /// A new module of the class whose type hash is given; null for an unknown hash.
    static std::unique_ptr<NPParticleMOD> Create(uint32_t typeHash);

    /// Every registered class, in a fixed order.
    static const Entry* Entries();
    static size_t EntryCount();
};
