#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "AlternateBGModel.h"
#include "NPNode.h"

class NP2DSActorRef;
class NP2DSTransRef;

namespace HalvornGame {

class CycleNode;
class GameDifficultyModel;

/// The run's backdrop: seven depth levels of scrolling strips from the current background
/// alternation (back to front), a flash sprite that crosses the screen now and then, a fixed top
/// level, the special backdrops of the bonus and black-hole levels, and a fade through black while
/// the picture changes at the end of flagged difficulty sections.
///
/// The node owns three roots (normal, bonus, black hole); only the one of the current mode hangs
/// in its child list, the others are kept detached.
class CycleBG : public NPNode {
public:
    NP_DECLARE_RTTI

    enum Mode : int32_t { kModeNormal = 0, kModeBonus = 1, kModeBlackHole = 2 };
    enum MaskState : int32_t { kMaskNone = 0, kMaskDarkening = 1, kMaskBrightening = 2 };

    static constexpr int32_t kDepthCount = 7;
    // Alpha per second of the fade through black.
    static constexpr float kMaskRate = 0.7f;
    static constexpr float kRainbowSpeed = 130.0f;
    static constexpr float kPlanetSpeed = 75.0f;
    // The speed a reset run starts the strips with until the section speed arrives.
    static constexpr float kResetSpeed = 600.0f;
    static constexpr const char* kSpecialPath = "Sprite/BackGround/";
    static constexpr const char* kBonusFile = "Background_BonusLevels_01.npSprite";
    static constexpr const char* kBlackHoleFile = "Background_BonusLevels_02.npSprite";

    /// The backdrop of the run about to start: the current alternation of the configuration centre
    /// and the difficulty table of the run's game mode. path: the folder of the file.
    CycleBG(const std::string& path, const std::string& file);
    /// The same from the given alternation (copied) and difficulty table (may be null; not owned).
    CycleBG(const std::string& path, const std::string& file, const AlternateInfo& alternation,
            const GameDifficultyModel* table);
    /// Deletes the three roots, attached or not.
    ~CycleBG() override;

    /// The alternation of the run about to start; one without pictures before the configuration
    /// has loaded.
    static const AlternateInfo& CurrentAlternation();

    /// Nothing while paused; otherwise the children, then the planet, the rainbow or the flash (by
    /// mode), then the fade.
    void Update(float seconds) override;
    /// The children, then the fade as a black rectangle over the whole render area.
    void Render() override;

    void SetPaused(bool paused) { mPaused = paused ? 1 : 0; }
    bool IsPaused() const { return mPaused != 0; }

    void SetSpeed(float speed);
    void SetSpeedCoeff(float coefficient);
    /// A milestone: the flash starts crossing, unless it is crossing already or used up.
    void SetFlashAppear(bool appear);
    /// A difficulty section ended: a flagged one moves to the next picture.
    void ChangeBackground();
    /// The next picture, never past the last one.
    void PollFrameIndex();
    void SetBGFrameID(uint16_t index);
    void EnterBonus();
    void ExistBonus();
    void EnterBlackHole();
    void ExistBlackHode();
    /// Back to the start of a run (retry).
    void ResetData();
    /// Shows or hides each level by its picture's Visible flag, for a lighter frame; returns 1.
    int32_t AdaptaLowDevice();

    int32_t GetMode() const { return mMode; }
    uint16_t GetPictureIndex() const { return mPictureIndex; }
    uint16_t GetPictureCount() const { return mPictureCount; }
    int32_t GetSectionCounter() const { return mSectionCounter; }
    int32_t GetMaskState() const { return mMaskState; }
    float GetMaskAlpha() const { return mMaskAlpha; }
    float GetSpeed() const { return mSpeed; }
    float GetCoefficient() const { return mCoefficient; }
    float GetScale() const { return mScale; }

    NPNode* GetNormalRoot() const { return mNormalRoot; }
    NPNode* GetBonusRoot() const { return mBonusRoot; }
    NPNode* GetBlackHoleRoot() const { return mBlackHoleRoot; }
    /// Depth node 0..6 of the normal root; null outside.
    NPNode* GetDepthNode(int32_t depth) const;
    /// The first strip of a depth node, or null.
    static CycleNode* FirstStrip(const NPNode* depth);
    bool IsAttached(const NPNode* root) const;

    // The flash. Null node: no flash was built.
    NP2DSTransRef* GetFlashNode() const { return mFlashNode; }
    bool IsFlashShowing() const { return mFlashShowing != 0; }
    bool IsFlashExhausted() const { return mFlashExhausted != 0; }
    bool DoesFlashExist() const { return mFlashExists != 0; }
    int32_t GetFlashAppearancesLeft() const { return mFlashAppearLeft; }
    float GetFlashSpeed() const { return mFlashSpeed; }
    float GetFlashWidth() const { return mFlashWidth; }

    NP2DSTransRef* GetHightestNode() const { return mHightestNode; }
    NP2DSTransRef* GetRainbowNode() const { return mRainbowNode; }
    NP2DSTransRef* GetPlanetNode() const { return mPlanetNode; }

private:
    using Level = AlternateInfo::LevelIndex;

    void Init();
    void InitSpecialRoots();
    // The first strip of an alternation level, or null.
    const CycleSpriteInfo* LevelStrip(Level level) const;
    // The strip's picture at index, or null past its pictures.
    static const SpriteInfo* Picture(const CycleSpriteInfo* strip, uint32_t index);
    // A picture the backdrop leaves out: no name, or flagged invisible while effects are off.
    static bool IsHiddenPicture(const SpriteInfo& picture);
    static bool VisualEffects();

    void InitLevelNode(Level level);
    CycleNode* AddLevelStrip(const CycleSpriteInfo& strip, const SpriteInfo& picture, NPNode* depth);
    void InitFlashNode(Level level, const NPVector3& position);
    void InitHightestNode(Level level);
    void PrepareHiddenHightestNode();
    // A frame or actor node of the strip's own file showing the picture, scaled to the screen.
    NP2DSTransRef* CreateStripContent(const CycleSpriteInfo& strip, const SpriteInfo& picture);
    void UpdateLevel(uint16_t index, Level level);
    void UpdateFlashLevel(uint16_t index);
    void UpdateHightestLevel(uint16_t index);
    // Flash or top-level content: the content node of a holder (its first child), or null.
    static NP2DSTransRef* Content(NP2DSTransRef* holder);
    static float ContentWidth(NP2DSTransRef* content);
    // Plays an actor of the flash or top level: looping, or stopped at its end when visual
    // effects are off and the strip says so.
    void StartStripActor(NP2DSActorRef* actor, const CycleSpriteInfo& strip);

    template <class Visit> void ForEachLevelStrip(Visit visit);
    void EnterSpecialLevel(int32_t mode, NPNode* root, NP2DSTransRef* passing);
    void MoveFlash(float seconds);
    // Moves the rainbow or the planet; once it has passed it goes back to 0 and hides.
    static void MovePassingOnce(NP2DSTransRef* node, float width, float speed, float seconds);
    void UpdateMask(float seconds);
    // Entering a special level ends a running fade at once.
    void FinishMaskForSpecialLevel();

    void Attach(NPNode* root);
    void Detach(NPNode* root);
    void ShowOnly(NPNode* root);

    uint8_t mPaused = 1;
    std::string mBGPath;
    std::string mBGFile;
    float mSpeed = 0.0f;
    float mCoefficient = 1.0f;
    float mScale = 1.0f;
    AlternateInfo mAlternation;
    const GameDifficultyModel* mTable = nullptr; // not owned

    NPNode* mNormalRoot = nullptr;             // owned by this node, attached or not
    std::array<NPNode*, kDepthCount> mDepth{}; // children of the normal root

    float mFlashWidth = 0.0f;
    uint8_t mFlashShowing = 0;
    uint8_t mFlashExists = 0;
    float mFlashSpeed = 0.0f;
    uint8_t mFlashMoves = 0;
    int32_t mFlashAppearLeft = 1;
    uint8_t mFlashExhausted = 0;
    float mFlashCoefficient = 1.0f;
    float mFlashProportion = 1.0f;
    uint8_t mFlashIsFrame = 0;
    NP2DSTransRef* mFlashNode = nullptr;    // a child of its depth node
    NP2DSTransRef* mHightestNode = nullptr; // a child of its depth node

    NPNode* mBonusRoot = nullptr; // owned by this node, attached or not
    NP2DSTransRef* mRainbowNode = nullptr;
    float mRainbowWidth = 0.0f;
    NPNode* mBlackHoleRoot = nullptr; // owned by this node, attached or not
    NP2DSTransRef* mPlanetNode = nullptr;
    float mPlanetWidth = 0.0f;

    int32_t mMode = kModeNormal;
    uint16_t mPictureIndex = 0;
    uint16_t mPictureCount = 0;
    int32_t mSectionCounter = 0;
    int32_t mMaskState = kMaskNone;
    float mMaskAlpha = 0.0f;
};

} // namespace HalvornGame
