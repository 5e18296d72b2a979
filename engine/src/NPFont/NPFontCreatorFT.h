#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "NPObjectRef.h"
#include "NPXmlNode.h"

class NPFontInfo;

/// Turns a character of a system font (NPConfig::mSysFontVec[face]) into an 8-bit coverage
/// bitmap with its placement metrics, plain or with an outline. Font files are read through the
/// file layer with the update folder, so a downloaded font replaces the shipped one. Faces are
/// opened once and shared by every size. Main thread only.
///
/// A font file that cannot be opened is logged once and yields no glyphs: CreateFont and
/// CreateChar answer null, the metric getters 0.
class NPFontCreatorFT : public NPObjectRef {
public:
    /// Each of the two glyph buffers of a font record holds at most this many bytes; a glyph whose
    /// bitmap would be larger comes back blank (width and height 0) with its advance kept.
    static constexpr uint32_t kBufferSize = 65536;
    /// Faces are rasterised at this resolution (points to pixels).
    static constexpr uint32_t kDpi = 96;

    /// One record per font key, overwritten by every glyph request of that font: a returned
    /// record is valid until the next request.
    struct FTInfo {
        int32_t mLineHeight = 0;             // pixels
        int32_t mAscender = 0;               // pixels
        std::unique_ptr<uint8_t[]> mGlyph;   // kBufferSize bytes, width x height used
        std::unique_ptr<uint8_t[]> mOutline; // kBufferSize bytes, width x height used
        int32_t mWidth = 0;
        int32_t mHeight = 0;
        int32_t mBearingX = 0; // pen to the bitmap's left edge
        int32_t mBearingY = 0; // baseline up to the bitmap's top edge
        int32_t mAdvance = 0;
    };

    /// One horizontal run of coverage from the rasteriser (y grows upward).
    struct Span {
        int32_t x;
        int32_t y;
        int32_t length;
        int32_t coverage;
    };

    NPFontCreatorFT();
    /// DeleteFont, then the FreeType library is released.
    ~NPFontCreatorFT() override;
    NPFontCreatorFT(const NPFontCreatorFT&) = delete;
    NPFontCreatorFT& operator=(const NPFontCreatorFT&) = delete;

    /// (face << 24) | (size << 16) | (outline << 8), each field truncated to its byte.
    static uint32_t GetFontKey(const NPFontInfo& font);
    /// The character height asked of FreeType in 1/64 point: 64 x size, less 2 x outline with
    /// an outline.
    static int32_t GetCharHeight26_6(const NPFontInfo& font);

    /// Makes sure the font's record and face exist and sets the face's size; null when the face
    /// cannot be opened or the size cannot be set.
    FTInfo* CreateFont(const NPFontInfo& font);
    /// The record filled with the glyph of character (outlined when font.outline > 0); null when
    /// the font cannot be opened. A character the font lacks is drawn as U+25A1 (plain fonts). An
    /// outlined blank (the space) has no texels and advances by its own advance plus 2 x outline.
    FTInfo* CreateChar(const NPFontInfo& font, uint32_t character);
    /// For an art font its size; otherwise the font's line height in pixels (0 without a face).
    int32_t GetLineHeight(const NPFontInfo& font);
    /// For an art font 0; otherwise the ascender in pixels (0 without a face).
    int32_t GetLineAscender(const NPFontInfo& font);
    /// Opens the face now when it is not open yet (the first glyph request of a font of it opens it
    /// otherwise); false when it cannot be opened.
    bool OpenFace(uint32_t face);
    /// Whether FreeType reads the file at path (through the update folder) as a font face, as a
    /// face of the renderer opens it: a file that opens but is no font draws no text. Logs nothing.
    static bool IsReadableFont(const std::string& path);
    /// NPConfig's judge of an update-folder configuration: every system font it names must be a
    /// font FreeType reads.
    static std::string JudgeConfig(TiXmlNode* top);
    /// Frees every font record and closes every face; a face that failed to open may be tried
    /// again afterwards.
    void DeleteFont();

private:
    struct Face; // FreeType face with the file layer stream it reads from

    /// Face opened from path (through the update folder) with library; null, with a log line when
    /// quiet is false, when it does not open or FreeType cannot read it.
    static std::unique_ptr<Face> OpenFaceFile(void* library, const std::string& path, uint32_t faceNumber,
                                              bool quiet);
    Face* GetFace(uint32_t face);
    FTInfo* CreateCharRG(const NPFontInfo& font, uint32_t character);
    FTInfo* CreateCharOL(const NPFontInfo& font, uint32_t character);

    void* mLibrary = nullptr; // FT_Library
    std::map<uint32_t, std::unique_ptr<FTInfo>> mFonts;
    std::map<uint32_t, std::unique_ptr<Face>> mFaces;
    std::set<uint32_t> mFailedFaces; // logged once, not retried until DeleteFont
};
