#pragma once

/// Start-up, reload and shutdown of the whole 2D sprite library: the draw utilities, the batcher,
/// the four file registries and the texture table.
class NP2DSLib {
public:
    /// Creates everything and fills the registries from NPConfig::m2DSResourceMeta +
    /// "2DSResource.meta" (sections "Module", "Sprite", "Action"; a missing file leaves them empty).
    /// Needs a current GL context.
    static void Init();
    /// Loads the image file of every art font listed in NPConfig::mArtFontVec. The start calls it
    /// once the first frame is out; a font drawn before then loads its own file.
    static void LoadArtFonts();
    /// Reads the meta file again and appends the files it lists that are new (by Guid).
    static void Reload();
    static void ShutDown();
};
