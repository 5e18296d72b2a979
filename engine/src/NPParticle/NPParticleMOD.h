#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "NPRTTI.h"
#include "NPXmlNode.h"

class NPCommonParticle;
class NPParticleCommonSRC;
class NPVector2;

/// One behaviour a particle source applies to its particles: once at birth (Born), every frame
/// while a particle lives (Tick), or both. Modules are named in particle files by their 32-bit
/// type hash; CreateByTypeHash builds the class a hash names.
///
/// Each concrete class installs its two operations when constructed, so a source calls them
/// through one stored member reference without a virtual dispatch per particle.
class NPParticleMOD {
public:
    static const NPRTTI sRTTI;

    using BornOperation = void (NPParticleMOD::*)(NPCommonParticle*, NPParticleCommonSRC*);
    using TickOperation = void (NPParticleMOD::*)(NPCommonParticle*, NPParticleCommonSRC*, NPVector2&);

    NPParticleMOD& operator=(const NPParticleMOD&) = delete;
    virtual ~NPParticleMOD();

    virtual const NPRTTI* GetRTTI() const { return &sRTTI; }
    /// The class's type hash, the "Hash" attribute of its "MOD" element.
    virtual uint32_t GetTypeHash() const = 0;
    /// Editor hook; no class draws anything.
    virtual void DrawWidget() = 0;
    /// A new module of the same class with the same settings, an empty name and its per-source
    /// state (the spawn angle) back at its start value.
    virtual std::unique_ptr<NPParticleMOD> Clone() const = 0;
    /// Restarts the state a module keeps between particles; called by every Active of the source.
    virtual void Reset();
    /// Writes "Type", "Hash" and (when set) "Name" onto element, then every setting as a child
    /// element. Returns false only when element is not an element.
    virtual bool SaveIntoXML(TiXmlNode* element) const;
    /// Reads "Name" and every setting key present; absent keys keep their values.
    virtual bool LoadFromXML(TiXmlNode* element);

    /// A new module of the class whose type hash is given, with its defaults; null for an unknown
    /// hash.
    static std::unique_ptr<NPParticleMOD> CreateByTypeHash(uint32_t typeHash);

    /// Birth operation: once for each new particle, after its record is cleared and before it is
    /// moved into world space.
    void Born(NPCommonParticle* particle, NPParticleCommonSRC* source) { (this->*mBorn)(particle, source); }
    /// Per-frame operation: every frame for each living particle; `accel` is the frame's working
    /// acceleration, which the module may change.
    void Tick(NPCommonParticle* particle, NPParticleCommonSRC* source, NPVector2& accel) {
        (this->*mTick)(particle, source, accel);
    }

    /// Whether the class has something to do at birth / every frame (a source may skip the rest).
    bool HasBorn() const { return mBorn != &NPParticleMOD::NoBorn; }
    bool HasTick() const { return mTick != &NPParticleMOD::NoTick; }

    const std::wstring& GetName() const { return mName; }
    void SetName(const std::wstring& name) { mName = name; }

protected:
    NPParticleMOD();
    // Copies are made only through Clone.
    NPParticleMOD(const NPParticleMOD&) = default;

    /// What Clone answers for class T: the same settings, an empty name and the state back at its
    /// start (Reset).
    template <class T>
    static std::unique_ptr<NPParticleMOD> CopyOf(const T& source) {
        auto copy = std::make_unique<T>(source);
        copy->SetName(std::wstring());
        copy->Reset();
        return copy;
    }

    /// Installs the class's operations; a derived member function is passed as
    /// static_cast<BornOperation>(&Derived::Method).
    void InstallOperations(BornOperation born, TickOperation tick) {
        mBorn = born;
        mTick = tick;
    }

    /// The settings of the class, in the order of its keys. The base parts (attributes) are
    /// handled by SaveIntoXML/LoadFromXML.
    virtual void SaveSettings(TiXmlElement* element) const = 0;
    virtual void LoadSettings(TiXmlElement* element) = 0;

    void NoBorn(NPCommonParticle* particle, NPParticleCommonSRC* source);
    void NoTick(NPCommonParticle* particle, NPParticleCommonSRC* source, NPVector2& accel);

private:
    std::wstring mName;
    BornOperation mBorn;
    TickOperation mTick;
};
