#pragma once

#include <cstdint>
#include <string>

#include "NP2DSFrameRef.h"
#include "NPFontDraw.h"
#include "NPFontInfo.h"
#include "NPPixelFormat.h"
#include "NPRect.h"

class NP2DSActorRef;

namespace HalvornGame {

class UserImageTexture;

// The picture, the name and the distance of a friend's marker, drawn into the slots of the sign
// actor: the picture stretched over the picture slot (the actor's layer 1), the name centred over
// it and the distance centred under it (the name slot, layer 2, gives the name's room). The
// picture lives in a shared texture of the sprite texture table that the node owns.
class RemoteFrameRef : public NP2DSFrameRef {
public:
    NP_DECLARE_RTTI

    static constexpr uint32_t kNoTexture = 0xFFFFFFFFu;
    // The sign actor's layers that give the slots.
    static constexpr uint32_t kPictureSlotLayer = 1;
    static constexpr uint32_t kNameSlotLayer = 2;
    // Design pixels a name keeps clear of the name slot's width.
    static constexpr float kNameMargin = 30.0f;
    // Design pixels from the slot's top to the name's line, and under the slot to the distance.
    static constexpr float kNameRise = 36.0f;
    static constexpr float kScoreDrop = 4.0f;

    static NPFontInfo m_nameFontInfo;
    static NPFontInfo m_scoreFontInfo;
    static NPFontDraw m_fontDraw;

    explicit RemoteFrameRef(NP2DSActorRef* sign = nullptr);
    // Gives the texture back to the table.
    ~RemoteFrameRef() override;

    // Aligns itself with the picture slot, draws the picture when it has one, then the texts.
    void SubRender(const NPMatrix4x4& matrix, const RParam& param) override;

    // The sign whose layers give the slots; not owned (a sibling under the same parent).
    void SetSign(NP2DSActorRef* sign) { mSign = sign; }
    // Both store the UTF-8 text as a wide string with its width at the global scale; a name wider
    // than the name slot allows is cut to a prefix followed by "...".
    void SetScore(const std::string& utf8);
    void SetUserName(const std::string& utf8);
    // A downloaded picture; false (nothing changed) for none.
    bool SetRemotePicture(const UserImageTexture* texture);
    // An image file of the content; false (nothing changed) when it does not read.
    bool SetLocalPicture(const std::string& path);
    void SetDrawTexts(bool draw) { mDrawTexts = draw; }

    // Load the glyphs a marker draws before the first one shows.
    static void PreloadNameFontInfo(const std::string& utf8);
    static void PreloadScoreFontInfo(const std::string& utf8);

    uint32_t GetTextureID() const { return mTextureID; }
    uint32_t GetSrcWidth() const { return mSrcWidth; }
    uint32_t GetSrcHeight() const { return mSrcHeight; }
    const std::string& GetPicturePath() const { return mPicturePath; }
    const std::wstring& GetUserName() const { return mName; }
    const std::wstring& GetScore() const { return mScore; }
    float GetNameWidth() const { return mNameWidth; }
    float GetScoreWidth() const { return mScoreWidth; }
    bool IsDrawTexts() const { return mDrawTexts; }
    // The slot keys of the sign as it plays now; null without a sign or such a layer.
    NP2DSFrameRef* GetPictureSlot() const;
    NP2DSFrameRef* GetNameSlot() const;

private:
    // Takes a texture of the picture's size and format and uploads its pixels.
    bool UploadPicture(uint32_t width, uint32_t height, NPPixelFormat format, const void* pixels,
                       const std::string& path);
    void ReleaseTexture();
    // Scales the picture's source rectangle over the picture slot.
    void FitToSlot();
    // Puts the picture back after the texture table reported its GL texture made again.
    void ReloadTexture();
    void DrawTexts(const NPRect& slot, const NPColor& color);

    NP2DSActorRef* mSign = nullptr;
    uint32_t mTextureID = kNoTexture;
    uint32_t mSrcWidth = 0;
    uint32_t mSrcHeight = 0;
    std::string mPicturePath;
    std::wstring mName;
    std::wstring mScore;
    float mNameWidth = 0.0f;
    float mScoreWidth = 0.0f;
    NPRect mSlotRect;
    bool mDrawTexts = false;
};

} // namespace HalvornGame
