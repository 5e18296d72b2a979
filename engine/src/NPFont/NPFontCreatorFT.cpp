#include "NPFontCreatorFT.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include <ft2build.h>
#include FT_BBOX_H
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_OUTLINE_H
#include FT_STROKER_H

#include "NPConfig.h"
#include "NPFontInfo.h"
#include "r3aFile.h"
#include "r3aLog.h"

namespace {

constexpr uint32_t kReplacementChar = 0x25A1; // white square

FT_Library Lib(void* library) {
    return static_cast<FT_Library>(library);
}

// FreeType reads the font through the file layer, so a font in the update folder wins. Each read
// names its offset: a glyph's few reads jump about the file, and a seek before each would drop the
// stream's buffer and cost a call more.
unsigned long StreamRead(FT_Stream stream, unsigned long offset, unsigned char* buffer, unsigned long count) {
    r3aFile* file = static_cast<r3aFile*>(stream->descriptor.pointer);
    if (count == 0) {
        // A seek: non-zero means failure. Reads name their offset, so only the offset is checked.
        return file == nullptr || offset > stream->size ? 1 : 0;
    }
    if (file == nullptr || offset > static_cast<unsigned long>(INT64_MAX)) {
        return 0;
    }
    return static_cast<unsigned long>(r3aFileReadAt(file, static_cast<int64_t>(offset), buffer, count));
}

void StreamClose(FT_Stream stream) {
    r3aFileClose(static_cast<r3aFile*>(stream->descriptor.pointer));
    stream->descriptor.pointer = nullptr;
}

void RasterSpans(int y, int count, const FT_Span* spans, void* user) {
    auto* list = static_cast<std::vector<NPFontCreatorFT::Span>*>(user);
    for (int i = 0; i < count; ++i) {
        list->push_back({spans[i].x, y, spans[i].len, spans[i].coverage});
    }
}

// Whether an outline's spans could still fit a glyph buffer. Direct rendering draws the whole
// outline whatever its size, so a font file whose glyph covers millions of pixels (a tiny em with
// huge coordinates) cost seconds and memory before the size check refused the glyph; its box tells
// the same first. A filled shape's spans reach to within a pixel of each side of its box.
bool MayFitBuffer(FT_Outline* outline) {
    FT_BBox box;
    if (FT_Outline_Get_BBox(outline, &box) != 0) {
        return false;
    }
    const int64_t width = (static_cast<int64_t>(box.xMax) - box.xMin) / 64 - 2;
    const int64_t height = (static_cast<int64_t>(box.yMax) - box.yMin) / 64 - 2;
    return std::max<int64_t>(width, 1) * std::max<int64_t>(height, 1) <=
           static_cast<int64_t>(NPFontCreatorFT::kBufferSize);
}

// The outline's spans; false, with none drawn, when they could not fit a glyph buffer.
bool RenderSpans(FT_Library library, FT_Outline* outline, std::vector<NPFontCreatorFT::Span>& spans) {
    if (!MayFitBuffer(outline)) {
        return false;
    }
    FT_Raster_Params params;
    std::memset(&params, 0, sizeof(params));
    params.flags = FT_RASTER_FLAG_AA | FT_RASTER_FLAG_DIRECT;
    params.gray_spans = RasterSpans;
    params.user = &spans;
    FT_Outline_Render(library, outline, &params);
    return true;
}

void SetBlank(NPFontCreatorFT::FTInfo& info, int32_t advance) {
    info.mWidth = 0;
    info.mHeight = 0;
    info.mBearingX = 0;
    info.mBearingY = 0;
    info.mAdvance = advance;
}

bool FitsBuffer(int64_t width, int64_t height) {
    return width >= 0 && height >= 0 && width * height <= static_cast<int64_t>(NPFontCreatorFT::kBufferSize);
}

} // namespace

struct NPFontCreatorFT::Face {
    FT_Face mFace = nullptr;
    FT_StreamRec mStream;

    Face() { std::memset(&mStream, 0, sizeof(mStream)); }
    ~Face() {
        if (mFace != nullptr) {
            FT_Done_Face(mFace); // closes the stream
        } else if (mStream.descriptor.pointer != nullptr) {
            StreamClose(&mStream);
        }
    }
};

NPFontCreatorFT::NPFontCreatorFT() {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) {
        r3aLog("NPFontCreatorFT: FreeType could not be initialised");
        library = nullptr;
    }
    mLibrary = library;
}

NPFontCreatorFT::~NPFontCreatorFT() {
    DeleteFont();
    if (mLibrary != nullptr) {
        FT_Done_FreeType(Lib(mLibrary));
    }
}

uint32_t NPFontCreatorFT::GetFontKey(const NPFontInfo& font) {
    return ((font.mFace & 0xFFu) << 24) | ((static_cast<uint32_t>(font.mSize) & 0xFFu) << 16) |
           ((static_cast<uint32_t>(font.mOutline) & 0xFFu) << 8);
}

int32_t NPFontCreatorFT::GetCharHeight26_6(const NPFontInfo& font) {
    int64_t height = 64 * static_cast<int64_t>(font.mSize);
    if (font.mOutline > 0) {
        height -= 2 * static_cast<int64_t>(font.mOutline);
    }
    return static_cast<int32_t>(std::clamp<int64_t>(height, INT32_MIN, INT32_MAX));
}

std::unique_ptr<NPFontCreatorFT::Face> NPFontCreatorFT::OpenFaceFile(void* library, const std::string& path,
                                                                      uint32_t faceNumber, bool quiet) {
    auto face = std::make_unique<Face>();
    r3aFile* file = path.empty() ? nullptr : r3aFileOpen(path.c_str(), "rb", R3A_UPDATE_FOLDER);
    if (file == nullptr) {
        if (!quiet) {
            r3aLog("NPFontCreatorFT: cannot open font file \"%s\" (face %u)", path.c_str(), faceNumber);
        }
        return nullptr;
    }
    const int64_t size = r3aFileGetSize(file);
    face->mStream.descriptor.pointer = file;
    face->mStream.size = static_cast<unsigned long>(size > 0 ? size : 0);
    face->mStream.read = StreamRead;
    face->mStream.close = StreamClose;

    FT_Open_Args args;
    std::memset(&args, 0, sizeof(args));
    args.flags = FT_OPEN_STREAM;
    args.stream = &face->mStream;
    if (FT_Open_Face(Lib(library), &args, 0, &face->mFace) != 0) {
        face->mFace = nullptr;
        if (!quiet) {
            r3aLog("NPFontCreatorFT: \"%s\" is not a font FreeType can read (face %u)", path.c_str(), faceNumber);
        }
        return nullptr;
    }
    return face;
}

bool NPFontCreatorFT::IsReadableFont(const std::string& path) {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) {
        return false;
    }
    // A downloaded font FreeType cannot read would give way to the shipped one at the renderer's
    // open too: it is refused here alike.
    const bool readable = r3a::ReadWithShippedFallback(path, "not a font FreeType can read", [library, &path] {
                              return OpenFaceFile(library, path, 0, true);
                          }) != nullptr;
    FT_Done_FreeType(library);
    return readable;
}

std::string NPFontCreatorFT::JudgeConfig(TiXmlNode* top) {
    for (const std::string& font : NPConfig::ReadFontList(top, "SysFontList")) {
        if (!IsReadableFont(font)) {
            return "its system font " + r3a::LoggedName(font) + " is not a font FreeType can read";
        }
    }
    return std::string();
}

NPFontCreatorFT::Face* NPFontCreatorFT::GetFace(uint32_t faceNumber) {
    auto found = mFaces.find(faceNumber);
    if (found != mFaces.end()) {
        return found->second.get();
    }
    if (mLibrary == nullptr || mFailedFaces.count(faceNumber) != 0) {
        return nullptr;
    }
    const std::string path =
        faceNumber < NPConfig::mSysFontVec.size() ? NPConfig::mSysFontVec[faceNumber] : "";
    // A downloaded font FreeType cannot read gives way to the shipped one.
    const auto openFace = [this, &path, faceNumber] { return OpenFaceFile(mLibrary, path, faceNumber, false); };
    std::unique_ptr<Face> face = r3a::ReadWithShippedFallback(path, "not a font FreeType can read", openFace);
    if (face == nullptr) {
        mFailedFaces.insert(faceNumber);
        return nullptr;
    }
    Face* result = face.get();
    mFaces[faceNumber] = std::move(face);
    return result;
}

bool NPFontCreatorFT::OpenFace(uint32_t face) {
    return GetFace(face) != nullptr;
}

NPFontCreatorFT::FTInfo* NPFontCreatorFT::CreateFont(const NPFontInfo& font) {
    Face* face = GetFace(font.mFace);
    if (face == nullptr) {
        return nullptr;
    }
    if (FT_Set_Char_Size(face->mFace, 0, GetCharHeight26_6(font), kDpi, kDpi) != 0) {
        return nullptr;
    }
    std::unique_ptr<FTInfo>& slot = mFonts[GetFontKey(font)];
    if (!slot) {
        slot = std::make_unique<FTInfo>();
        slot->mGlyph = std::make_unique<uint8_t[]>(kBufferSize);
        slot->mOutline = std::make_unique<uint8_t[]>(kBufferSize);
    }
    const FT_Size_Metrics& metrics = face->mFace->size->metrics;
    const int64_t extra = font.mOutline > 0 ? 128 * static_cast<int64_t>(font.mOutline) : 0;
    slot->mLineHeight = static_cast<int32_t>((static_cast<int64_t>(metrics.height) + extra) >> 6);
    slot->mAscender = static_cast<int32_t>((static_cast<int64_t>(metrics.ascender) + extra) >> 6);
    return slot.get();
}

NPFontCreatorFT::FTInfo* NPFontCreatorFT::CreateChar(const NPFontInfo& font, uint32_t character) {
    return font.mOutline > 0 ? CreateCharOL(font, character) : CreateCharRG(font, character);
}

NPFontCreatorFT::FTInfo* NPFontCreatorFT::CreateCharRG(const NPFontInfo& font, uint32_t character) {
    FTInfo* info = CreateFont(font);
    if (info == nullptr) {
        return nullptr;
    }
    FT_Face face = mFaces[font.mFace]->mFace;
    if (FT_Get_Char_Index(face, character) == 0) {
        character = kReplacementChar;
    }
    // Loaded first and drawn only when it may fit: FreeType draws a glyph's whole bitmap, up to
    // 32767 pixels a side, before the size check below could refuse it.
    if (FT_Load_Char(face, character, FT_LOAD_DEFAULT) != 0) {
        SetBlank(*info, 0);
        return info;
    }
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    info->mAdvance = static_cast<int32_t>(slot->metrics.horiAdvance / 64);
    info->mBearingX = static_cast<int32_t>(slot->metrics.horiBearingX / 64);
    info->mBearingY = static_cast<int32_t>(slot->metrics.horiBearingY / 64);
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE && !MayFitBuffer(&slot->outline)) {
        SetBlank(*info, info->mAdvance);
        return info;
    }
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) {
        SetBlank(*info, 0);
        return info;
    }
    const int32_t width = static_cast<int32_t>(bitmap.width);
    const int32_t height = static_cast<int32_t>(bitmap.rows);
    const bool known = bitmap.pixel_mode == FT_PIXEL_MODE_GRAY || bitmap.pixel_mode == FT_PIXEL_MODE_MONO;
    if (!known || !FitsBuffer(width, height) || (height > 0 && bitmap.buffer == nullptr)) {
        SetBlank(*info, info->mAdvance);
        return info;
    }
    info->mWidth = width;
    info->mHeight = height;
    const int32_t pitch = bitmap.pitch < 0 ? -bitmap.pitch : bitmap.pitch;
    for (int32_t row = 0; row < height; ++row) {
        // A negative pitch stores the rows bottom first.
        const int32_t stored = bitmap.pitch < 0 ? height - 1 - row : row;
        const uint8_t* src = bitmap.buffer + static_cast<ptrdiff_t>(stored) * pitch;
        uint8_t* dst = info->mGlyph.get() + static_cast<ptrdiff_t>(row) * width;
        if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
            std::memcpy(dst, src, static_cast<size_t>(width));
        } else {
            for (int32_t x = 0; x < width; ++x) {
                dst[x] = (src[x >> 3] & (0x80u >> (x & 7))) != 0 ? 255 : 0;
            }
        }
    }
    return info;
}

NPFontCreatorFT::FTInfo* NPFontCreatorFT::CreateCharOL(const NPFontInfo& font, uint32_t character) {
    FTInfo* info = CreateFont(font);
    if (info == nullptr) {
        return nullptr;
    }
    FT_Library library = Lib(mLibrary);
    FT_Face face = mFaces[font.mFace]->mFace;
    const int64_t outline = font.mOutline;
    if (FT_Load_Glyph(face, FT_Get_Char_Index(face, character), FT_LOAD_NO_BITMAP) != 0) {
        SetBlank(*info, 0);
        return info;
    }
    const FT_GlyphSlot slot = face->glyph;
    const int32_t advance = static_cast<int32_t>((slot->advance.x + 64 * outline) / 64);
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE) {
        // Only outlines can be stroked; such a glyph keeps its room but shows nothing.
        SetBlank(*info, advance);
        return info;
    }

    std::vector<Span> body;
    std::vector<Span> stroke;
    bool fits = RenderSpans(library, &slot->outline, body);

    FT_Stroker stroker = nullptr;
    if (fits && FT_Stroker_New(library, &stroker) == 0) {
        FT_Stroker_Set(stroker, static_cast<FT_Fixed>(64 * outline), FT_STROKER_LINECAP_ROUND,
                       FT_STROKER_LINEJOIN_ROUND, 0);
        FT_Glyph glyph = nullptr;
        if (FT_Get_Glyph(slot, &glyph) == 0) {
            if (FT_Glyph_StrokeBorder(&glyph, stroker, 0, 1) == 0 &&
                glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
                fits = RenderSpans(library, &reinterpret_cast<FT_OutlineGlyph>(glyph)->outline, stroke);
            }
            FT_Done_Glyph(glyph);
        }
        FT_Stroker_Done(stroker);
    }

    info->mAdvance = advance;
    info->mBearingX = static_cast<int32_t>(slot->metrics.horiBearingX / 64);
    info->mBearingY = static_cast<int32_t>((slot->metrics.horiBearingY + 64 * outline) / 64);
    if (!fits) {
        // As a glyph whose spans were drawn and found too large.
        SetBlank(*info, advance);
        return info;
    }
    if (body.empty() || stroke.empty()) {
        // A blank such as the space: the room of its own advance with the outline on both sides,
        // as wide as the box of an outlined glyph of the same advance.
        SetBlank(*info, static_cast<int32_t>((slot->advance.x + 2 * 64 * outline) / 64));
        return info;
    }

    int32_t minX = INT32_MAX;
    int32_t maxX = INT32_MIN;
    int32_t minY = INT32_MAX;
    int32_t maxY = INT32_MIN;
    for (const std::vector<Span>* list : {&body, &stroke}) {
        for (const Span& s : *list) {
            minX = std::min(minX, s.x);
            maxX = std::max(maxX, s.x + s.length - 1);
            minY = std::min(minY, s.y);
            maxY = std::max(maxY, s.y);
        }
    }
    const int64_t width = static_cast<int64_t>(maxX) - minX + 1;
    const int64_t height = static_cast<int64_t>(maxY) - minY + 1;
    if (!FitsBuffer(width, height)) {
        SetBlank(*info, advance);
        return info;
    }
    info->mWidth = static_cast<int32_t>(width);
    info->mHeight = static_cast<int32_t>(height);
    const size_t bytes = static_cast<size_t>(width * height);
    std::memset(info->mGlyph.get(), 0, bytes);
    std::memset(info->mOutline.get(), 0, bytes);
    const auto fill = [&](const std::vector<Span>& spans, uint8_t* target) {
        for (const Span& s : spans) {
            if (s.length <= 0) {
                continue;
            }
            // FreeType's y grows upward, the bitmap's rows downward.
            uint8_t* row = target + static_cast<ptrdiff_t>(maxY - s.y) * width;
            std::memset(row + (s.x - minX), s.coverage, static_cast<size_t>(s.length));
        }
    };
    fill(body, info->mGlyph.get());
    fill(stroke, info->mOutline.get());
    return info;
}

int32_t NPFontCreatorFT::GetLineHeight(const NPFontInfo& font) {
    if (font.IsArtFont()) {
        return font.mSize;
    }
    FTInfo* info = CreateFont(font);
    return info != nullptr ? info->mLineHeight : 0;
}

int32_t NPFontCreatorFT::GetLineAscender(const NPFontInfo& font) {
    if (font.IsArtFont()) {
        return 0;
    }
    FTInfo* info = CreateFont(font);
    return info != nullptr ? info->mAscender : 0;
}

void NPFontCreatorFT::DeleteFont() {
    mFonts.clear();
    mFaces.clear();
    mFailedFaces.clear();
}
