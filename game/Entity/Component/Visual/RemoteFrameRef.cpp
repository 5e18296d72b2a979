/*
 * Draws a picture with a name above and a score below, placed by the layers of a sign actor that
 * plays beside it. The setters do the costly work ahead of time: texts are converted and measured,
 * and pictures are checked and uploaded to a texture that this node holds by its id. SubRender
 * then reads the slot's current matrix, bounds and colour at each draw, so picture and texts
 * follow the sign's animation. The sign has to be set before SetUserName for a long name to be
 * cut, and has to be drawn before this node.
 */
#include "RemoteFrameRef.h"

#include <memory>

#include "GUIUtils.h"
#include "GameConfig.h"
#include "NP2DSActorRef.h"
#include "NP2DSImage.h"
#include "NP2DSRenderUtil.h"
#include "NP2DSTextureCache.h"
#include "NPCommonTexture.h"
#include "NPFontImpl.h"
#include "NPImageLoader.h"
#include "NPPixelBuffer.h"
#include "NPStringUtil.h"
#include "NPVector2.h"
#include "UserImageMgr.h"
#include "r3aLog.h"

namespace HalvornGame {

NP_IMPLEMENT_RTTI(RemoteFrameRef, NP2DSFrameRef)

NPFontInfo RemoteFrameRef::m_nameFontInfo(0, 12, 0, 0);
NPFontInfo RemoteFrameRef::m_scoreFontInfo(21, 20, 0, 1);
NPFontDraw RemoteFrameRef::m_fontDraw = [] {
    NPFontDraw draw;
    draw.mDrawFlag = 0;
    draw.mHorzGrap = 0;
    draw.mVertGrap = 0;
    draw.mNormalColor = NPColor::White;
    draw.mShadowColor = NPColor(0.0f, 0.0f, 0.0f, 1.0f);
    draw.mStrokeColor = NPColor(0.0f, 0.0f, 0.0f, 1.0f);
    draw.mShadowOrien = 0;
    draw.mShadowWidth = 2;
    draw.mStrokeWidth = 1;
    return draw;
}();

namespace {

// Pictures larger than this on a side are refused: a picture comes from outside.
constexpr uint32_t kMaxSide = 8192;

float RemoteGlobalScale() {
    return GameConfig::self != nullptr ? GameConfig::self->GetVisualScale() : 1.0f;
}

int32_t MeasureWidth(const std::wstring& text, const NPFontInfo& font) {
    return GUIUtils::MeasureText(text, font, RemoteFrameRef::m_fontDraw);
}

NPCommonTexture* CommonTexture(uint32_t id) {
    NP2DSTextureCache* table = NP2DSTextureCache::sInstance;
    // Callers must be ready for null, which is also the result when no texture table exists.
    return table != nullptr ? NPDynamicCast<NPCommonTexture>(table->GetTexture(id)) : nullptr;
}

// The untransformed bounds of a slot key's frame; empty without a frame.
NPRect SlotBounds(NP2DSFrameRef* slot) {
    return slot != nullptr && slot->GetFrame() != nullptr ? slot->GetOrignBounding() : NPRect();
}

} // namespace

RemoteFrameRef::RemoteFrameRef(NP2DSActorRef* sign) : NP2DSFrameRef(nullptr), mSign(sign) {
    // These settings are static, so constructing one marker sets the shadow for all of them, and
    // for the measuring done with m_fontDraw too.
    m_fontDraw.mShadowColor = NPColor(0.8f, 0.8f, 0.8f, 0.7f);
    m_fontDraw.mShadowOrien = 7;
    m_fontDraw.mShadowWidth = 1;
    // A pooled marker shows one score and name after another: room for long ones now.
    constexpr size_t kScoreRoom = 24;
    constexpr size_t kNameRoom = 64;
    mScore.reserve(kScoreRoom);
    mName.reserve(kNameRoom);
}

RemoteFrameRef::~RemoteFrameRef() {
    ReleaseTexture();
}

NP2DSFrameRef* RemoteFrameRef::GetPictureSlot() const {
    return mSign != nullptr ? mSign->GetFrameRef(kPictureSlotLayer) : nullptr;
}

NP2DSFrameRef* RemoteFrameRef::GetNameSlot() const {
    return mSign != nullptr ? mSign->GetFrameRef(kNameSlotLayer) : nullptr;
}

void RemoteFrameRef::SetScore(const std::string& utf8) {
    // Into the text's own room: a pooled marker shows one score after another.
    NPStringUtil::UTF8ToUnicode(utf8, mScore);
    // The width is kept at the global scale so that DrawTexts can centre the line without
    // measuring it at each draw.
    mScoreWidth = static_cast<float>(MeasureWidth(mScore, m_scoreFontInfo)) * RemoteGlobalScale();
}

void RemoteFrameRef::SetUserName(const std::string& utf8) {
    const float scale = RemoteGlobalScale();
    NPStringUtil::UTF8ToUnicode(utf8, mName);
    mNameWidth = static_cast<float>(MeasureWidth(mName, m_nameFontInfo)) * scale;
    const NPRect slot = SlotBounds(GetNameSlot());
    // Without a name slot there is no room to keep to.
    if (slot.right <= slot.left) {
        return;
    }
    // A slot 150 wide at scale 2 leaves 2 * (150 - 30) = 240 for the name, so a name measuring 300
    // is trimmed and one measuring 240 is kept whole.
    const float room = scale * (static_cast<float>(slot.right - slot.left) - kNameMargin);
    if (mNameWidth > room) {
        mName = GUIUtils::TrimString(mName, room, m_nameFontInfo, m_fontDraw, mNameWidth, scale);
    }
}

bool RemoteFrameRef::SetRemotePicture(const UserImageTexture* texture) {
    if (texture == nullptr) {
        return false;
    }
    return UploadPicture(texture->GetSrcWidth(), texture->GetSrcHeight(), texture->GetPixelFormat(),
                         texture->GetTexData(), texture->GetPath());
}

bool RemoteFrameRef::SetLocalPicture(const std::string& path) {
    // A marker taken from its pool to show the same picture again (the default icon, as a rule)
    // has it already: reading and uploading it again would cost the frame a decode.
    if (path == mPicturePath && CommonTexture(mTextureID) != nullptr) {
        return true;
    }
    std::unique_ptr<NPPixelBuffer> image =
        NPImageLoader::sInstance != nullptr ? NPImageLoader::sInstance->ReadImageFile(path) : nullptr;
    if (!image) {
        return false;
    }
    return UploadPicture(image->GetWidth(0), image->GetHeight(0), image->GetFormat(), image->GetLevelData(0),
                         path);
}

bool RemoteFrameRef::UploadPicture(uint32_t width, uint32_t height, NPPixelFormat format, const void* pixels,
                                   const std::string& path) {
    // The checks come before ReleaseTexture, so a refused picture leaves the current one in place.
    // The side limit also keeps both sizes within the int16_t that SubRender casts them to.
    if (pixels == nullptr || width == 0 || height == 0 || width > kMaxSide || height > kMaxSide) {
        r3aLog("RemoteFrameRef: a %u x %u picture is refused", width, height);
        return false;
    }
    // The old texture goes back first, since the next step overwrites its id and it could no
    // longer be returned.
    ReleaseTexture();
    NP2DSTextureCache* table = NP2DSTextureCache::sInstance;
    if (table != nullptr) {
        mTextureID = table->GetCommonTextureID(width, height, format);
    }
    if (NPCommonTexture* texture = CommonTexture(mTextureID)) {
        texture->Upload(NPRect(0, 0, static_cast<int32_t>(width), static_cast<int32_t>(height)), pixels);
    }
    // Without a texture table (no renderer) the picture is still remembered, so that the marker
    // knows what it shows.
    mSrcWidth = width;
    mSrcHeight = height;
    mPicturePath = path;
    // The scale depends on the source size just stored, so this has to follow those assignments.
    FitToSlot();
    return true;
}

void RemoteFrameRef::ReleaseTexture() {
    if (mTextureID != kNoTexture && NP2DSTextureCache::sInstance != nullptr) {
        NP2DSTextureCache::sInstance->DelCommonTexture(mTextureID);
    }
    // With the id reset, a second release, such as the one in the destructor, does nothing.
    mTextureID = kNoTexture;
}

void RemoteFrameRef::FitToSlot() {
    mSlotRect = SlotBounds(GetPictureSlot());
    // Guards the divisions below: there is no source size until a picture has been accepted.
    if (mSrcWidth == 0 || mSrcHeight == 0) {
        return;
    }
    // Each axis is scaled by itself, so the picture's proportions are not kept: a 200 x 100
    // picture in a 100 x 100 slot gets 0.5 and 1.0. An empty slot gives a scale of 0.
    SetLocalScale(NPVector3(
        static_cast<float>(mSlotRect.right - mSlotRect.left) / static_cast<float>(mSrcWidth),
        static_cast<float>(mSlotRect.bottom - mSlotRect.top) / static_cast<float>(mSrcHeight), 1.0f));
}

void RemoteFrameRef::ReloadTexture() {
    NP2DSTextureCache* table = NP2DSTextureCache::sInstance;
    // Runs before each draw of the picture, so the file is read only when the table reports a
    // change for this texture. The pixels are not kept in memory, which is why a remembered path
    // is needed.
    if (mTextureID == kNoTexture || table == nullptr || !table->GetGLChanged(mTextureID) ||
        mPicturePath.empty() || NPImageLoader::sInstance == nullptr) {
        return;
    }
    NPCommonTexture* texture = CommonTexture(mTextureID);
    std::unique_ptr<NPPixelBuffer> image = NPImageLoader::sInstance->ReadImageFile(mPicturePath);
    // A file replaced by one of another size or format would be read past its end.
    if (texture == nullptr || !image || image->GetWidth(0) != mSrcWidth ||
        image->GetHeight(0) != mSrcHeight || !(image->GetFormat() == texture->GetFormat())) {
        // The change stays reported, so the next draw tries again.
        return;
    }
    texture->Upload(NPRect(0, 0, static_cast<int32_t>(mSrcWidth), static_cast<int32_t>(mSrcHeight)),
                    image->GetLevelData(0));
    // Cleared only after the upload, so that a failed attempt is not taken for a finished one.
    table->ResumeGLChanged(mTextureID);
}

void RemoteFrameRef::SubRender(const NPMatrix4x4& matrix, const RParam& param) {
    NP2DSFrameRef* slot = GetPictureSlot();
    mSlotRect = SlotBounds(slot);
    if (slot == nullptr || mSlotRect.right <= mSlotRect.left || mSlotRect.bottom <= mSlotRect.top) {
        // With no usable slot nothing is drawn, but the node's matrix and render parameters still
        // follow its parent.
        CalFinalM(matrix);
        CalRParam(param);
        return;
    }
    // The sign, drawn just before, left its slot key placed on screen: the picture is stretched
    // from the slot's corner over the whole slot.
    FitToSlot();
    // Elements 0 and 5 hold the scale, 12 and 13 the offset. With a slot from x = 10 to 110 and a
    // picture 200 wide, the scale is 0.5, so the picture's right edge lands at 10 + 0.5 * 200 =
    // 110, the slot's right edge.
    NPMatrix4x4 place;
    place.m[0] = GetLocalScale().x;
    place.m[5] = GetLocalScale().y;
    place.m[12] = static_cast<float>(mSlotRect.left);
    place.m[13] = static_cast<float>(mSlotRect.top);
    // The slot's matrix takes the place of the one passed in, and the slot's colour that of param,
    // so the picture moves and fades with the sign's layer.
    mFinalMatrix = slot->GetFinalMatrix() * place;
    const NPColor color = slot->GetRParam().mColor;
    NP2DSRenderUtil* util = NP2DSRenderUtil::sInstance;
    if (mTextureID != kNoTexture && util != nullptr) {
        ReloadTexture();
        const NP2DSImage image(NP2DSImage::kNoTexture, "", mTextureID, 0, 0, static_cast<int16_t>(mSrcWidth),
                               static_cast<int16_t>(mSrcHeight), true, nullptr);
        util->DrawImage(&image, mFinalMatrix, color, color == NPColor::White ? 0 : 1, 1, 0, 0, mTextureID);
    }
    if (mDrawTexts) {
        // Uses the slot's own matrix, not mFinalMatrix, which also carries the picture's stretch.
        // The texts are drawn even when there is no texture.
        DrawTexts(slot->GetFinalMatrix() * mSlotRect, color);
    }
}

void RemoteFrameRef::DrawTexts(const NPRect& slot, const NPColor& color) {
    NPFontImpl* fonts = NPFontImpl::sInstance;
    if (fonts == nullptr) {
        return;
    }
    const float scale = RemoteGlobalScale();
    const NPVector2 textScale(scale, scale);
    // A copy, so that this marker's colour does not get into the shared settings.
    NPFontDraw draw = m_fontDraw;
    draw.mNormalColor = color;
    // With a slot from x = 100 to 200 the centre is 150, so a name 60 wide starts at 120. At scale
    // 1 a slot top of 80 puts the name at y = 44, and a slot bottom of 180 puts the score at 184.
    const float centre = 0.5f * static_cast<float>(slot.left + slot.right);
    if (!mName.empty()) {
        const NPVector2 at(centre - 0.5f * mNameWidth, static_cast<float>(slot.top) - kNameRise * scale);
        fonts->DrawTextScale(mName, m_nameFontInfo, draw, at, textScale);
    }
    if (!mScore.empty()) {
        const NPVector2 at(centre - 0.5f * mScoreWidth, static_cast<float>(slot.bottom) + kScoreDrop * scale);
        fonts->DrawTextScale(mScore, m_scoreFontInfo, draw, at, textScale);
    }
}

void RemoteFrameRef::PreloadNameFontInfo(const std::string& utf8) {
    // The width is dropped; the call is made for the measuring itself, with the same font that
    // DrawTexts uses for names.
    MeasureWidth(NPStringUtil::UTF8ToUnicode(utf8), m_nameFontInfo);
}

void RemoteFrameRef::PreloadScoreFontInfo(const std::string& utf8) {
    // Has to use the score font, as the name font differs from it and would prepare other glyphs.
    MeasureWidth(NPStringUtil::UTF8ToUnicode(utf8), m_scoreFontInfo);
}

} // namespace HalvornGame
