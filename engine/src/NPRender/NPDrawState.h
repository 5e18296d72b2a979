#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

/// The parts of a draw that decide which code the GL driver runs for it: program, texture format
/// and sampling, blending, depth test, primitive and target. A software rasteriser compiles a
/// new variant (milliseconds and hundreds of allocations) the first time a combination is drawn,
/// so the renderer records every combination it draws and can draw a scene's list of them ahead
/// of time, while the scene loads. 16 bytes, compared as bytes (every member is set).
struct NPDrawState {
    enum Primitive : uint8_t {
        Lines = 0,
        Triangles = 1,
    };

    uint8_t primitive = Triangles;
    /// The batcher's texture mode, which picks its program.
    uint8_t texMode = 0;
    uint8_t depthTest = 1;
    uint8_t blend = 0;
    /// GL blend factors; both 0 when blending is off.
    uint16_t blendSrc = 0;
    uint16_t blendDst = 0;
    /// NPPixelFormat code of the texture; 0 and no sampling fields for a draw without one.
    uint16_t format = 0;
    uint8_t mipmaps = 0;
    /// NPPropertyT filter and wrap codes.
    uint8_t filter = 0;
    uint8_t wrap = 0;
    /// Drawn into a framebuffer other than the window's.
    uint8_t offscreen = 0;
    uint8_t reserved[2] = {};

    bool operator==(const NPDrawState& other) const;
    bool operator!=(const NPDrawState& other) const { return !(*this == other); }

    /// The line form of a list file: "triangles mode=1 depth=1 blend=off format=7 mipmaps=0
    /// filter=1 wrap=1", with blend=SRC/DST as GL factors in hex when blending is on, and
    /// "offscreen" at the end for another target.
    std::string ToLine() const;
    /// Reads one line of that form; false (state untouched) for anything else.
    static bool FromLine(const char* line, size_t length, NPDrawState& state);
    /// The states of a list file's text, one a line; blank lines and lines starting with '#'
    /// are skipped, and a line that is not a state is counted in `rejected`. At most
    /// `maxStates` are read.
    static std::vector<NPDrawState> ParseList(const std::string& text, size_t maxStates, uint32_t* rejected);
};

static_assert(sizeof(NPDrawState) == 16, "draw states are compared as 16 bytes");

/// The draw states seen so far, in a fixed table: recording a frame's draws never allocates.
class NPDrawStateSet {
public:
    static constexpr uint32_t kCapacity = 256;

    bool Contains(const NPDrawState& state) const;
    /// True when the state is new and now recorded; a full set refuses it and counts it.
    bool Insert(const NPDrawState& state);
    uint32_t GetCount() const { return mCount; }
    uint32_t GetRefused() const { return mRefused; }
    const NPDrawState& Get(uint32_t index) const { return mStates[index]; }
    void Clear();

private:
    NPDrawState mStates[kCapacity];
    uint32_t mCount = 0;
    uint32_t mRefused = 0;
};
