#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "NPColor.h"
#include "NPFontTexture.h"
#include "NPMatrix4x4.h"
#include "NPObjectRef.h"
#include "NPRect.h"
#include "NPVector2.h"

class NPFontCreatorFT;
class NPFontDraw;
class NPFontInfo;
class NPFontLayout;
class NPFontTextureArt;
class NPFontTextureSys;

/// Measures and draws wide-character text in system fonts (glyph pages over the FreeType
/// rasteriser) and art fonts (the images of a sprite image file). Every glyph is one blended quad
/// through the draw utilities, so text obeys their clip rectangle and render pools.
///
/// Positions and rectangles are screen pixels, y down. Alignment codes are row x 3 + column:
/// rows top, middle, bottom; columns left, centre, right; codes above 8 mean top-left.
/// Shadow directions (ShadowOrien; offset of the i-th copy): 0 (+i, +i), 1 (+i, -i), 2 (-i, +i),
/// 3 (-i, -i), 4 (-i, 0), 5 (0, -i), 6 (+i, 0), 7 (0, +i); other values (0, 0).
///
/// The measuring and drawing operations measure nothing and draw nothing while the font list of
/// the font's kind is empty. Glyph records are created on first use and kept until shutdown.
/// Main thread only.
class NPFontImpl : public NPObjectRef {
public:
    using CharInfo = NPFontTexture::CharInfo;

    static NPFontImpl* sInstance;
    /// Creates the single instance (once).
    static void Init();
    /// Deletes the instance with its glyph pages, art sets and rasteriser.
    static void ShutDown();

    NPFontImpl();
    ~NPFontImpl() override;
    NPFontImpl(const NPFontImpl&) = delete;
    NPFontImpl& operator=(const NPFontImpl&) = delete;

    /// The glyph of character in font, created on first use; null when no page or art set can give
    /// one (an art face outside the list, no texture table). The first digit a system font draws
    /// brings the other nine with it: a score or a countdown then shows each new digit without
    /// rasterising it in the middle of play.
    CharInfo* GetCharInfo(const NPFontInfo& font, wchar_t character);
    /// Makes the art set of every registered art face that has none yet, with spare room for the
    /// glyphs met later, and tops up the last glyph page's spare room: a run's numbers, hints and
    /// names then draw without allocating.
    void PrepareRunGlyphs();
    /// Before the first system-font glyph: makes the rasteriser, opens the system face and makes the
    /// first glyph page with its texture, so that the first text drawn only rasterises its glyphs.
    /// Does nothing once a page exists.
    void PrepareFirstSysPage(uint32_t face);
    /// The rasteriser, created on first use.
    NPFontCreatorFT* GetFontCreator();

    /// Width of the text as one line.
    int32_t MearsureSizeW(const std::wstring& text, const NPFontInfo& font, const NPFontDraw& draw);
    /// Height of the text laid out in rect: one line step for a single line, else one per line of
    /// the wrapped layout; 0 for an empty rect.
    int32_t MearsureSizeH(const std::wstring& text, const NPFontInfo& font, const NPFontDraw& draw,
                          const NPRect& rect, bool singleLine);
    /// The rectangle the text occupies in rect with the alignment code. Text on one line is
    /// aligned both ways; wrapped text keeps the full width and is aligned vertically only.
    NPRect MearsureRect(const std::wstring& text, const NPFontInfo& font, const NPFontDraw& draw,
                        const NPRect& rect, bool singleLine, uint8_t align);
    /// Index of the character under pixel offset x of a one-line text.
    uint32_t GetCharIndex(const std::wstring& text, const NPFontInfo& font, const NPFontDraw& draw,
                          int32_t x);
    /// Width of the first word that fits into maxWidth (a space is a word of its own; a longer
    /// word is cut), stored in word.
    int32_t GetWordInfo(const std::wstring& text, const NPFontInfo& font, const NPFontDraw& draw,
                        int32_t maxWidth, std::wstring& word);
    /// The leading whole words that fit into one line of maxWidth.
    std::wstring GetWidthText(const std::wstring& text, const NPFontInfo& font, const NPFontDraw& draw,
                              int32_t maxWidth);

    /// One line with its top-left at pos; the pen after it (same y).
    NPVector2 DrawLine(const std::wstring& text, const NPFontInfo& font, const NPFontDraw& draw,
                       const NPVector2& pos);
    /// One line under an extra matrix; the pen after it.
    NPVector2 DrawLineTrans(const std::wstring& text, const NPFontInfo& font, const NPFontDraw& draw,
                            const NPVector2& pos, const NPMatrix4x4& matrix);
    /// One line scaled per axis (art glyphs are not normalised to the font size); no underline.
    NPVector2 DrawLineScale(const std::wstring& text, const NPFontInfo& font, const NPFontDraw& draw,
                            const NPVector2& pos, const NPVector2& scale);
    /// The text in rect, on one line or wrapped, from rect's top-left or (fromPos) from pos; the
    /// pen after the text: after the last line drawn, or at the start of the next line when the
    /// text ended a line.
    NPVector2 DrawTextW(const std::wstring& text, const NPFontInfo& font, const NPFontDraw& draw,
                        const NPRect& rect, bool singleLine, bool fromPos, const NPVector2& pos);
    /// DrawTextW of a UTF-8 text.
    NPVector2 DrawTextA(const std::string& text, const NPFontInfo& font, const NPFontDraw& draw,
                        const NPRect& rect, bool singleLine, bool fromPos, const NPVector2& pos);
    /// DrawTextW from rect's top-left under an extra matrix.
    void DrawTextTrans(const std::wstring& text, const NPFontInfo& font, const NPFontDraw& draw,
                       const NPRect& rect, bool singleLine, const NPMatrix4x4& matrix);
    /// DrawLineScale of a non-empty text.
    void DrawTextScale(const std::wstring& text, const NPFontInfo& font, const NPFontDraw& draw,
                       const NPVector2& pos, const NPVector2& scale);

    /// One glyph quad: the texels glyph of texture texID, top-left at (x, y), scaled per axis.
    static void DrawChar(uint32_t texID, const NPRect& glyph, float x, float y, const NPColor& color,
                         uint32_t texMode, uint32_t filter, const NPVector2& scale);
    /// One glyph quad under matrix x (uniform scale, translation (x, y)).
    static void DrawCharTrans(uint32_t texID, const NPRect& glyph, float x, float y, float scale,
                              const NPColor& color, uint32_t texMode, uint32_t filter,
                              const NPMatrix4x4& matrix);

    /// Offset of the index-th shadow copy in direction orien.
    static NPVector2 ShadowOffset(uint32_t orien, int32_t index);
    /// The spacing after each character: HorzGrap at the adapter scale, truncated toward zero.
    static int32_t Spacing(const NPFontDraw& draw);
    /// Scale of a glyph to the font: size over the glyph's height for an art font, else 1.
    static float GlyphScale(const NPFontInfo& font, const CharInfo& glyph);
    /// Line height of the font plus VertGrap.
    int32_t LineStep(const NPFontInfo& font, const NPFontDraw& draw);
    /// The rasteriser's ascender of a system font; 0 for an art font.
    int32_t Ascender(const NPFontInfo& font);

    size_t GetSysPageCount() const { return mSysPages.size(); }
    /// The system-font glyphs rasterised so far, on all pages.
    size_t GetSysGlyphCount() const;

private:
    enum class LineMode { Plain, Trans, Scale };
    struct LineArgs;

    static bool FontListEmpty(const NPFontInfo& font);
    /// The system-font glyph already on a page, or null.
    CharInfo* FindSysGlyph(const NPFontInfo& font, uint32_t code) const;
    /// Rasterises a system-font glyph onto the last page, or onto a new one when it is full.
    CharInfo* AddSysGlyph(const NPFontInfo& font, uint32_t code);
    /// The art set of face, made on first use; null for a face outside the list.
    NPFontTextureArt* ArtSet(uint32_t face);
    /// The layout fed with this font's glyph widths; it keeps a reference to font, so it must not
    /// outlive it.
    NPFontLayout MakeLayout(const NPFontInfo& font, const NPFontDraw& draw);
    NPVector2 DrawLineImpl(const std::wstring& text, size_t begin, size_t end, const NPFontInfo& font,
                           const NPFontDraw& draw, const NPVector2& pos, const LineArgs& args);
    /// The wrapped (or single-line) text, each line drawn by the mode of args.
    NPVector2 DrawTextImpl(const std::wstring& text, const NPFontInfo& font, const NPFontDraw& draw,
                           const NPRect& rect, bool singleLine, bool fromPos, const NPVector2& pos,
                           const LineArgs& args);

    std::unique_ptr<NPFontCreatorFT> mCreator;
    std::vector<std::unique_ptr<NPFontTextureSys>> mSysPages; // in creation order
    std::unique_ptr<NPFontTextureSys> mFirstSysPage;          // made ahead, empty until its first glyph
    std::vector<std::unique_ptr<NPFontTextureArt>> mArtSets;  // by art face, null until used
};
