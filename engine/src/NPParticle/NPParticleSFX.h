#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "NPMatrix4x4.h"
#include "NPNode.h"
#include "NPXmlNode.h"

class NPParticleCommonSRC;

/// A particle effect: a render node holding an ordered list of particle sources that it owns.
/// A ".particle" file is loaded once into a prototype; effects are played by copies made with
/// CreateInstance, placed through their transform, started with Active and driven by their owner
/// with Update and Render every frame (not through the render-object tree).
class NPParticleSFX : public NPNode {
public:
    NP_DECLARE_RTTI

    NPParticleSFX();
    /// Deletes the sources, then the node part.
    ~NPParticleSFX() override;

    /// Node transforms, emission transform and effect angle; then, when active, every source's
    /// Update. The effect stays active while at least one source is.
    void Update(float seconds) override;
    /// When active, every active source draws, in list order.
    void Render() override;
    /// Nothing unless active. Immediate: every particle vanishes and the effect is idle at once.
    /// Soft: sources stop spawning; the effect turns idle when their last particle has died.
    virtual void Finish(bool immediate);
    /// (Re)starts every source; frame time 0.
    virtual void Active();
    /// Inserts before `position` (-1, or the source count, appends); the effect owns the source.
    /// Ignored (and false) for a null source. Other positions append.
    virtual bool Attach(std::unique_ptr<NPParticleCommonSRC> source, int32_t position);
    /// Takes the source out; the caller owns it again. Null when it is not in the list.
    virtual std::unique_ptr<NPParticleCommonSRC> Detach(NPParticleCommonSRC* source);
    /// Clears every flag and deletes every source.
    virtual void Delete();
    /// Writes the ".particle" file: one element per source, named by the source's class.
    virtual bool SaveIntoXML(const std::string& path);
    /// Empties the effect and reads a ".particle" file through the engine file layer. False (the
    /// effect left empty) when the file cannot be read or a source fails to load. Not started.
    virtual bool LoadFromXML(const std::string& path);

    /// The document SaveIntoXML writes.
    std::unique_ptr<TiXmlDocument> SaveIntoDocument() const;
    /// LoadFromXML's reading of a parsed document; name becomes the effect's file name.
    bool LoadFromDocument(TiXmlDocument& doc, const std::string& name);

    /// A new idle copy (same class, same file name, clones of the sources that share the child
    /// effect prototypes), owned by the caller; null when this effect was not loaded from a file.
    /// The prototype must outlive its copies.
    NPParticleSFX* CreateInstance() const;
    /// Builds every source's pool, child effects and texture while the effect stays idle.
    void Prefetch();

    bool IsActive() const { return mActiveFlag; }
    bool IsFinishing() const { return mFinishing; }
    bool IsLoaded() const { return mLoaded; }
    const std::string& GetFileName() const { return mFileName; }
    /// Time step of the current Update, seconds; 0 after Active.
    float GetFrameTime() const { return mFrameTime; }
    /// World rotation and translation of the node (no scale), recomputed by every Update.
    const NPMatrix4x4& GetEmissionTransform() const { return mEmission; }
    /// Degrees, clockwise on screen, from the world rotation; recomputed by every Update.
    float GetEffectAngle() const { return mEffectAngle; }

    uint32_t GetSourceCount() const { return static_cast<uint32_t>(mSources.size()); }
    NPParticleCommonSRC* GetSource(uint32_t i) const {
        return i < mSources.size() ? mSources[i].get() : nullptr;
    }

protected:
    /// A new empty effect of this object's class (for CreateInstance).
    virtual NPParticleSFX* NewSameClass() const;

    float mFrameTime = 0.0f;
    bool mActiveFlag = false;
    bool mFinishing = false;
    bool mLoaded = false;
    std::vector<std::unique_ptr<NPParticleCommonSRC>> mSources;
    std::string mFileName;
    NPMatrix4x4 mEmission;
    float mEffectAngle = 0.0f;
};
