/*
 * Draws the scrolling backdrop of a run and changes its pictures as the run passes flagged
 * sections. Init builds three trees, for the normal levels, the bonus and the black hole, and
 * ShowOnly keeps one of them attached. Update does nothing until ResetData clears mPaused; then it
 * moves the attached tree, one passing object and the fade mask. ChangeBackground requests the
 * next picture and PollFrameIndex applies it through SetBGFrameID, under full black in normal
 * mode. The methods that build level nodes use the picture at mPictureIndex, so it must be set
 * before they run.
 */
#include "CycleBG.h"

#include <algorithm>
#include <cmath>

#include "ActorAssistant.h"
#include "ConfigCenter.h"
#include "CycleNode.h"
#include "GameConfig.h"
#include "GameData.h"
#include "GameDifficultyModel.h"
#include "NP2DSActor.h"
#include "NP2DSActorRef.h"
#include "NP2DSFrameRef.h"
#include "NP2DSRenderUtil.h"
#include "NPMatrix4x4.h"
#include "NPRender.h"
#include "NPVector2.h"
#include "ProfileManager.h"
#include "r3aLog.h"

namespace HalvornGame {

NP_IMPLEMENT_RTTI(CycleBG, NPNode)

namespace {

// Null without a ConfigCenter, and ChangeBackground then finds no section and changes nothing.
// Without a ProfileManager the table of mode 0 is used.
const GameDifficultyModel* RunDifficultyTable() {
    if (ConfigCenter::self == nullptr) {
        return nullptr;
    }
    const int32_t mode = ProfileManager::self != nullptr
                             ? static_cast<int32_t>(ProfileManager::self->GetGameData().gameMode)
                             : 0;
    return ConfigCenter::self->GetDifficultyModel(mode);
}

float RenderWidthF() {
    return static_cast<float>(CycleNode::RenderWidth());
}

void SetX(NP2DSTransRef* node, float x) {
    NPVector3 at = node->GetLocalTrans();
    at.x = x;
    node->SetLocalTrans(at);
}

// A strip of a special backdrop; they keep their own speeds whatever the run does.
CycleNode* SpecialStrip(const char* file, const char* frame, float speed) {
    CycleNodeInfo info;
    info.spritePath = CycleBG::kSpecialPath;
    info.spriteFile = file;
    info.frameName = frame;
    info.speed = speed;
    return new CycleNode(info);
}

// Compares the exact type, which decides whether the casts to NP2DSActorRef or NP2DSFrameRef
// further down are valid. Null counts as no actor, so callers can pass missing content.
bool IsActor(const NPRenderObject* node) {
    return node != nullptr && node->GetRTTI() == &NP2DSActorRef::sRTTI;
}

} // namespace

// The fallback is static so that the returned reference outlives the call. It has no strips and a
// change count of 0, so a backdrop built from it has empty levels.
const AlternateInfo& CycleBG::CurrentAlternation() {
    static const AlternateInfo kNone;
    const AlternateBGModel* model =
        ConfigCenter::self != nullptr ? ConfigCenter::self->GetAlternateBGModel() : nullptr;
    const AlternateInfo* current = model != nullptr ? model->GetCurrentAlternation() : nullptr;
    return current != nullptr ? *current : kNone;
}

CycleBG::CycleBG(const std::string& path, const std::string& file)
    : CycleBG(path, file, CurrentAlternation(), RunDifficultyTable()) {}

CycleBG::CycleBG(const std::string& path, const std::string& file, const AlternateInfo& alternation,
                 const GameDifficultyModel* table)
    : mBGPath(path), mBGFile(file), mAlternation(alternation), mTable(table) {
    Init();
}

CycleBG::~CycleBG() {
    // Only the shown root is a child of this node and the others hang loose, so all three are
    // deleted here. Each is detached first, so that this node keeps no pointer to a deleted child.
    for (NPNode* root : {mNormalRoot, mBonusRoot, mBlackHoleRoot}) {
        Detach(root);
        delete root;
    }
}

void CycleBG::Init() {
    mPaused = 1;
    // The scale and the depth nodes must exist before any level is built: CreateStripContent sizes
    // pictures by mScale, and each level looks its parent up in mDepth.
    mScale = CycleNode::ScreenScale();
    mNormalRoot = new NPNode();
    for (NPNode*& depth : mDepth) {
        depth = new NPNode();
        mNormalRoot->AddChild(depth);
    }
    Attach(mNormalRoot);
    mPictureIndex = 0;
    // Clamped before narrowing, so that a negative count becomes 0 instead of a large unsigned
    // value.
    mPictureCount = static_cast<uint16_t>(std::clamp<int32_t>(mAlternation.ChangeCount, 0, UINT16_MAX));

    InitLevelNode(AlternateInfo::LowLevel);
    InitFlashNode(AlternateInfo::FlashLevel, NPVector3(RenderWidthF(), 0.0f, 0.0f));
    InitLevelNode(AlternateInfo::MiddleLevel);
    InitLevelNode(AlternateInfo::TopLevel);
    InitLevelNode(AlternateInfo::ToperLevel);
    InitLevelNode(AlternateInfo::HighterLevel);
    InitHightestNode(AlternateInfo::HightestLevel);
    PrepareHiddenHightestNode();
    InitSpecialRoots();
}

void CycleBG::PrepareHiddenHightestNode() {
    if (mHightestNode != nullptr) {
        return;
    }
    // The top level starts empty and shows a picture later in the run: its node is made now with
    // the first picture it can show, its depth hidden until that picture's turn, so that the
    // turn only changes the picture and builds nothing in the middle of a run.
    const CycleSpriteInfo* strip = LevelStrip(AlternateInfo::HightestLevel);
    NPNode* depth = strip != nullptr ? GetDepthNode(strip->Level) : nullptr;
    if (depth == nullptr) {
        return;
    }
    // InitHightestNode builds the picture at mPictureIndex, so the index is set to each candidate
    // in turn and put back afterwards. With the names "", "", "A" the node is made from picture 2
    // while the run still stands at picture 0.
    const uint16_t saved = mPictureIndex;
    for (uint32_t i = 0; i < strip->Sprites.size() && i <= UINT16_MAX && mHightestNode == nullptr; ++i) {
        mPictureIndex = static_cast<uint16_t>(i);
        InitHightestNode(AlternateInfo::HightestLevel);
    }
    mPictureIndex = saved;
    if (mHightestNode != nullptr) {
        // As a hidden picture leaves the level: its depth hidden, an actor stopped.
        UpdateHightestLevel(saved);
    }
}

// Builds both special trees hidden and unattached; EnterSpecialLevel brings them in. Their strips
// do not hang under mDepth, so SetSpeed and SetSpeedCoeff never reach them.
void CycleBG::InitSpecialRoots() {
    const NPVector3 scale(mScale, mScale, 1.0f);
    // The holder carries both position and scale here, so the width handed back is the content's
    // width times mScale, in the same units as the x that MovePassingOnce compares with it.
    auto passingOnce = [&](const char* file, const char* frame, float& width) {
        auto* holder = new NP2DSTransRef(nullptr);
        NP2DSFrameRef* content = ActorAssistant::CreateFrameRef(kSpecialPath, file, frame);
        holder->AddChild(content);
        holder->SetLocalScale(scale);
        holder->SetVisible(false);
        width = mScale * ContentWidth(content);
        return holder;
    };

    mBonusRoot = new NPNode();
    mBonusRoot->SetVisible(false);
    mBonusRoot->AddChild(SpecialStrip(kBonusFile, "Sky", 130.0f));
    mRainbowNode = passingOnce(kBonusFile, "Rainbow", mRainbowWidth);
    mBonusRoot->AddChild(mRainbowNode);
    mBonusRoot->AddChild(SpecialStrip(kBonusFile, "Cloud", 240.0f));

    mBlackHoleRoot = new NPNode();
    mBlackHoleRoot->SetVisible(false);
    mBlackHoleRoot->AddChild(SpecialStrip(kBlackHoleFile, "Star_Sky", 0.0f));
    mPlanetNode = passingOnce(kBlackHoleFile, "Planet", mPlanetWidth);
    mBlackHoleRoot->AddChild(mPlanetNode);
    mBlackHoleRoot->AddChild(SpecialStrip(kBlackHoleFile, "Aerolite", 130.0f));
    mBlackHoleRoot->AddChild(SpecialStrip(kBlackHoleFile, "Cloud", 260.0f));
    mBlackHoleRoot->AddChild(SpecialStrip(kBlackHoleFile, "PreCloud", 390.0f));
}

// ---- Levels ----

const CycleSpriteInfo* CycleBG::LevelStrip(Level level) const {
    const std::vector<CycleSpriteInfo>& strips = mAlternation.Levels[level];
    return strips.empty() ? nullptr : &strips.front();
}

const SpriteInfo* CycleBG::Picture(const CycleSpriteInfo* strip, uint32_t index) {
    return strip != nullptr && index < strip->Sprites.size() ? &strip->Sprites[index] : nullptr;
}

bool CycleBG::VisualEffects() {
    return GameConfig::self == nullptr || GameConfig::self->IsVisualEffect();
}

// A picture without a name is hidden in any case. One with Visible 0 is hidden only while visual
// effects are off, so the answer can change when that setting does.
bool CycleBG::IsHiddenPicture(const SpriteInfo& picture) {
    return picture.Name.empty() || (picture.Visible == 0 && !VisualEffects());
}

NPNode* CycleBG::GetDepthNode(int32_t depth) const {
    return depth >= 0 && depth < kDepthCount ? mDepth[static_cast<size_t>(depth)] : nullptr;
}

// A depth can also hold the holder of the flash or of the top level, so the children are searched
// by exact type instead of taking the first.
CycleNode* CycleBG::FirstStrip(const NPNode* depth) {
    if (depth == nullptr) {
        return nullptr;
    }
    for (NPRenderObject* child : depth->GetChildren()) {
        if (child->GetRTTI() == &CycleNode::sRTTI) {
            return static_cast<CycleNode*>(child);
        }
    }
    return nullptr;
}

CycleNode* CycleBG::AddLevelStrip(const CycleSpriteInfo& strip, const SpriteInfo& picture, NPNode* depth) {
    CycleNodeInfo info;
    info.spritePath = mBGPath;
    info.spriteFile = mBGFile;
    info.frameName = picture.Name;
    // Move multiplies the configured speed, so 0 makes a standing strip. A strip added during a
    // run starts with this speed too, which is why UpdateLevel passes it the run's speed and
    // coefficient afterwards.
    info.speed = strip.SpeedInfo.Speed * static_cast<float>(picture.Move);
    info.proportion = strip.SpeedInfo.SpeedProportion;
    auto* node = new CycleNode(info);
    depth->AddChild(node);
    return node;
}

void CycleBG::InitLevelNode(Level level) {
    const CycleSpriteInfo* strip = LevelStrip(level);
    const SpriteInfo* picture = Picture(strip, mPictureIndex);
    // A picture hidden at the start gets no node at all; UpdateLevel adds the strip once a later
    // picture is to be shown.
    if (picture == nullptr || IsHiddenPicture(*picture)) {
        return;
    }
    NPNode* depth = GetDepthNode(strip->Level);
    if (depth == nullptr) {
        r3aLog("CycleBG: a strip of %s asks for depth %d (0..6); left out", mBGFile.c_str(),
               static_cast<int>(strip->Level));
        return;
    }
    AddLevelStrip(*strip, *picture, depth);
}

// The holders built in this code have their picture as first child: the holder is moved and the
// child is replaced. The cast depends on nothing else being put there first.
NP2DSTransRef* CycleBG::Content(NP2DSTransRef* holder) {
    return holder != nullptr && holder->GetChildCount() > 0 ? static_cast<NP2DSTransRef*>(holder->GetChild(0))
                                                            : nullptr;
}

// The width before scaling, which callers multiply by mScale. An actor is measured by its "Body"
// collision rectangle, a frame by its own bounds, and missing content counts as 0.
float CycleBG::ContentWidth(NP2DSTransRef* content) {
    if (content == nullptr) {
        return 0.0f;
    }
    if (IsActor(content)) {
        const Zudad::ORect<float> body =
            ActorAssistant::GetActorCollisionRect(static_cast<NP2DSActorRef*>(content), "Body", 0);
        return body.right - body.left;
    }
    const NPRect bounds = content->GetOrignBounding();
    return static_cast<float>(bounds.right - bounds.left);
}

// IsSprite chooses between a still frame and an animated actor. The scale goes on the content and
// not on its holder, so the holder's x stays in screen units.
NP2DSTransRef* CycleBG::CreateStripContent(const CycleSpriteInfo& strip, const SpriteInfo& picture) {
    const SpeedInfoEx& file = strip.SpeedInfo;
    NP2DSTransRef* content = nullptr;
    if (file.IsSprite != 0) {
        content = ActorAssistant::CreateFrameRef(file.FilePath, file.FileName, picture.Name);
    } else {
        auto* actor = ActorAssistant::CreateActorRef(file.FilePath, file.FileName, picture.Name);
        StartStripActor(actor, strip);
        content = actor;
    }
    content->SetLocalScale(NPVector3(mScale, mScale, 1.0f));
    return content;
}

void CycleBG::StartStripActor(NP2DSActorRef* actor, const CycleSpriteInfo& strip) {
    NP2DSActor* anim = actor != nullptr ? actor->GetActor() : nullptr;
    if (anim == nullptr) {
        return;
    }
    actor->SetVisible(true);
    if (VisualEffects() || strip.StopActor == 0) {
        actor->mPlaying = false;
        ActorAssistant::PlayActorAnim(actor, true);
        return;
    }
    // A still picture for a lighter frame: the actor's last pose, not moving.
    const uint16_t end = anim->GetTimeTotal();
    // Clock and previous clock are set to the same end time, so that no time appears to have
    // passed; with a total of 30 and a frame duration of 33 both become 990. The layers are then
    // computed by hand, as no playback does it.
    actor->mPlaying = false;
    actor->SetFrameTime(end);
    actor->SetClock(static_cast<uint32_t>(end) * actor->GetFrameDuration());
    actor->SetPrevClock(actor->GetClock());
    for (uint32_t i = 0; i < actor->GetLayerCount(); ++i) {
        actor->CalTempFrameRef(i, true);
    }
}

void CycleBG::InitFlashNode(Level level, const NPVector3& position) {
    const CycleSpriteInfo* strip = LevelStrip(level);
    const SpriteInfo* picture = Picture(strip, mPictureIndex);
    // Stricter than IsHiddenPicture: Visible 0 prevents the flash even with visual effects on.
    // UpdateFlashLevel allows for this by checking mFlashNode after the call.
    if (picture == nullptr || picture->Visible == 0 || picture->Name.empty()) {
        return;
    }
    NPNode* depth = GetDepthNode(strip->Level);
    if (depth == nullptr) {
        return;
    }
    const SpeedInfoEx& speed = strip->SpeedInfo;
    mFlashExists = 1;
    mFlashSpeed = static_cast<float>(picture->Move) * speed.Speed;
    mFlashProportion = speed.SpeedProportion;
    // Loop is the stock of crossings for this picture, which SetFlashAppear counts down.
    mFlashAppearLeft = speed.Loop;
    mFlashCoefficient = 1.0f;
    mFlashMoves = picture->Move != 0 ? 1 : 0;
    mFlashIsFrame = speed.IsSprite != 0 ? 1 : 0;
    mFlashNode = new NP2DSTransRef(nullptr);
    NP2DSTransRef* content = CreateStripContent(*strip, *picture);
    mFlashNode->AddChild(content);
    mFlashNode->SetLocalTrans(position);
    // Out of sight until a milestone sends it across.
    mFlashNode->SetVisible(false);
    mFlashWidth = mScale * ContentWidth(content);
    depth->AddChild(mFlashNode);
}

void CycleBG::InitHightestNode(Level level) {
    const CycleSpriteInfo* strip = LevelStrip(level);
    const SpriteInfo* picture = Picture(strip, mPictureIndex);
    if (picture == nullptr || IsHiddenPicture(*picture)) {
        return;
    }
    NPNode* depth = GetDepthNode(strip->Level);
    if (depth == nullptr) {
        return;
    }
    mHightestNode = new NP2DSTransRef(nullptr);
    mHightestNode->AddChild(CreateStripContent(*strip, *picture));
    depth->AddChild(mHightestNode);
}

// ---- Speeds ----

template <class Visit> void CycleBG::ForEachLevelStrip(Visit visit) {
    // Only the plain levels hold strips; the flash and the top level are no strips.
    for (NPNode* depth : mDepth) {
        for (NPRenderObject* child : depth->GetChildren()) {
            if (child->GetRTTI() == &CycleNode::sRTTI) {
                visit(static_cast<CycleNode*>(child));
            }
        }
    }
}

// The speed is also kept in mSpeed, because strips and flashes built at a later picture change
// have to take it over. The flash has no CycleNode of its own, so its speed is worked out here
// from its proportion.
void CycleBG::SetSpeed(float speed) {
    mSpeed = speed;
    mFlashSpeed = speed * mFlashProportion;
    ForEachLevelStrip([speed](CycleNode* strip) { strip->UpdateSpeed(speed); });
}

void CycleBG::SetSpeedCoeff(float coefficient) {
    mCoefficient = coefficient;
    mFlashCoefficient = coefficient;
    ForEachLevelStrip([coefficient](CycleNode* strip) { strip->UpdateSpeedCoeff(coefficient); });
}

// ---- Per frame ----

void CycleBG::Update(float seconds) {
    // Leaves before the base update, so a pause stops the strips and actors below this node as
    // well as the fade.
    if (mPaused != 0) {
        return;
    }
    NPNode::Update(seconds);
    switch (mMode) {
        case kModeBlackHole:
            MovePassingOnce(mPlanetNode, mPlanetWidth, kPlanetSpeed, seconds);
            break;
        case kModeBonus:
            MovePassingOnce(mRainbowNode, mRainbowWidth, kRainbowSpeed, seconds);
            break;
        default:
            // The flash belongs to the normal tree and moves only in normal mode. The mask below
            // is stepped in every mode.
            MoveFlash(seconds);
            break;
    }
    UpdateMask(seconds);
}

// Moves a visible node left until x reaches -width, then puts it back at 0 and hides it, so it
// crosses once per showing. With a width of 600 and a speed of 100 that takes about six seconds. A
// hidden node keeps its place.
void CycleBG::MovePassingOnce(NP2DSTransRef* node, float width, float speed, float seconds) {
    if (node == nullptr || !node->IsVisible()) {
        return;
    }
    const float x = node->GetLocalTrans().x;
    if (x > -width) {
        SetX(node, x - seconds * speed);
    } else {
        SetX(node, 0.0f);
        node->SetVisible(false);
    }
}

void CycleBG::MoveFlash(float seconds) {
    if (mFlashNode == nullptr || mFlashMoves == 0 || mFlashShowing == 0) {
        return;
    }
    const float x = mFlashNode->GetLocalTrans().x;
    if (x > -mFlashWidth) {
        // Truncated to whole units: coefficient 1, 0.02 s and speed 130 give 2.6, so the flash
        // moves by 2. A step below 1 does not move it in that frame.
        SetX(mFlashNode, x - std::trunc(mFlashCoefficient * seconds * mFlashSpeed));
    } else {
        mFlashShowing = 0;
        SetX(mFlashNode, RenderWidthF());
        mFlashNode->SetVisible(false);
        // Marks that this picture's flash has crossed; from now on only a remaining count in
        // mFlashAppearLeft lets it show again.
        mFlashExhausted = 1;
    }
}

void CycleBG::UpdateMask(float seconds) {
    if (mMaskState == kMaskDarkening) {
        mMaskAlpha += kMaskRate * seconds;
        // The picture is changed at the moment the screen is fully black, so the swap itself is
        // not seen. Alpha is cut back to 1 so that brightening starts from an exact value whatever
        // the frame length was.
        if (mMaskAlpha > 1.0f) {
            mMaskState = kMaskBrightening;
            mMaskAlpha = 1.0f;
            PollFrameIndex();
        }
    } else if (mMaskState == kMaskBrightening) {
        mMaskAlpha -= kMaskRate * seconds;
        if (mMaskAlpha <= 0.0f) {
            mMaskState = kMaskNone;
            mMaskAlpha = 0.0f;
        }
    }
}

void CycleBG::Render() {
    if (!IsVisible()) {
        return;
    }
    // The children are drawn first, so that the black rectangle covers the whole backdrop.
    NPNode::Render();
    NP2DSRenderUtil* util = NP2DSRenderUtil::sInstance;
    if (mMaskState == kMaskNone || util == nullptr) {
        return;
    }
    const float height =
        NPRender::sInstance != nullptr ? static_cast<float>(NPRender::sInstance->GetResolutionH()) : 0.0f;
    const NPVector2 size(RenderWidthF(), height);
    util->DrawRect(NPVector2(0.0f, 0.0f), size, NPMatrix4x4::Identity, NPColor(0.0f, 0.0f, 0.0f, mMaskAlpha));
}

// ---- The flash ----

void CycleBG::SetFlashAppear(bool appear) {
    // With Loop 2 the count goes 2, 1, 0 over two crossings, and the third request is refused
    // because mFlashExhausted is set. Passing false does nothing; it does not hide a flash under
    // way.
    if (!appear || mFlashExists == 0 || mFlashNode == nullptr ||
        !(mFlashAppearLeft > 0 || mFlashExhausted == 0)) {
        return;
    }
    // A request during a crossing is dropped before the count is touched, so it costs no
    // appearance.
    if (mFlashShowing != 0) {
        return;
    }
    --mFlashAppearLeft;
    mFlashShowing = 1;
    mFlashNode->SetVisible(true);
}

// ---- Picture changes ----

void CycleBG::ChangeBackground() {
    // Counts each call, whether or not the picture changes, because the number is the section's
    // index in the difficulty table.
    const int32_t n = mSectionCounter++;
    // Sections past the table count as unflagged.
    const DifficultyInfo* section =
        mTable != nullptr && n <= INT16_MAX ? mTable->GetSectionInfo(static_cast<int16_t>(n)) : nullptr;
    if (section == nullptr || !section->GetBgChange() ||
        static_cast<int32_t>(mPictureIndex) >= static_cast<int32_t>(mPictureCount) - 1) {
        return;
    }
    // In normal mode only the fade is started, and UpdateMask changes the picture once it is
    // black. In a special level the normal tree is out of sight, so the change is made at once.
    if (mMode == kModeNormal) {
        mMaskState = kMaskDarkening;
    } else {
        PollFrameIndex();
    }
}

void CycleBG::PollFrameIndex() {
    // Signed arithmetic makes a picture count of 0 compare against -1, so nothing happens;
    // otherwise the last picture stays to the end.
    if (static_cast<int32_t>(mPictureIndex) < static_cast<int32_t>(mPictureCount) - 1) {
        ++mPictureIndex;
        SetBGFrameID(mPictureIndex);
    }
}

// Applies one picture to the existing nodes without touching mPictureIndex, which the caller sets
// beforehand. A level without a picture at this index is left as it is.
void CycleBG::SetBGFrameID(uint16_t index) {
    for (Level level : {AlternateInfo::LowLevel, AlternateInfo::MiddleLevel, AlternateInfo::TopLevel,
                        AlternateInfo::ToperLevel, AlternateInfo::HighterLevel}) {
        UpdateLevel(index, level);
    }
    UpdateFlashLevel(index);
    UpdateHightestLevel(index);
}

void CycleBG::UpdateLevel(uint16_t index, Level level) {
    const CycleSpriteInfo* strip = LevelStrip(level);
    const SpriteInfo* picture = Picture(strip, index);
    NPNode* depth = picture != nullptr ? GetDepthNode(strip->Level) : nullptr;
    if (depth == nullptr) {
        return;
    }
    if (IsHiddenPicture(*picture)) {
        // Hides the whole depth and keeps the strip, so that a later picture only needs a frame
        // change and the depth shown again.
        depth->SetVisible(false);
        return;
    }
    if (CycleNode* existing = FirstStrip(depth)) {
        existing->ChangeFrame(picture->Name);
    } else {
        CycleNode* added = AddLevelStrip(*strip, *picture, depth);
        // A new strip starts with its configured speed; these two calls bring it in line with a
        // run already under way.
        added->UpdateSpeed(mSpeed);
        added->UpdateSpeedCoeff(mCoefficient);
    }
    depth->SetVisible(true);
}

void CycleBG::UpdateFlashLevel(uint16_t index) {
    const CycleSpriteInfo* strip = LevelStrip(AlternateInfo::FlashLevel);
    const SpriteInfo* picture = Picture(strip, index);
    NPNode* depth = picture != nullptr ? GetDepthNode(strip->Level) : nullptr;
    if (depth == nullptr) {
        return;
    }
    // A crossing in progress is cut off by the change. Without this MoveFlash would go on moving
    // the flash under a hidden depth.
    mFlashShowing = 0;
    if (IsHiddenPicture(*picture)) {
        depth->SetVisible(false);
        return;
    }
    const SpeedInfoEx& file = strip->SpeedInfo;
    if (mFlashNode != nullptr) {
        NP2DSTransRef* content = Content(mFlashNode);
        if (content != nullptr && mFlashIsFrame != 0) {
            ActorAssistant::SetFrameRef(static_cast<NP2DSFrameRef*>(content), file.FilePath, file.FileName,
                                        picture->Name);
        } else {
            // An actor is made anew: the new picture may have other layers.
            if (content != nullptr) {
                mFlashNode->RemoveChild(content);
                delete content;
            }
            content = CreateStripContent(*strip, *picture);
            mFlashNode->AddChild(content);
        }
        content->SetLocalScale(NPVector3(mScale, mScale, 1.0f));
        // The flash waits just beyond the right edge again, with a fresh count from Loop, so the
        // new picture does not inherit what the old one used up.
        SetX(mFlashNode, RenderWidthF());
        mFlashNode->SetVisible(false);
        mFlashWidth = mScale * ContentWidth(content);
        mFlashMoves = 1;
        mFlashAppearLeft = file.Loop;
        mFlashExhausted = file.Loop < 1 ? 1 : 0;
    } else {
        // InitFlashNode builds from mPictureIndex and not from a parameter, so the index is lent
        // to it and put back.
        const uint16_t saved = mPictureIndex;
        mPictureIndex = index;
        InitFlashNode(AlternateInfo::FlashLevel, NPVector3(RenderWidthF(), 0.0f, 0.0f));
        mPictureIndex = saved;
        // InitFlashNode has just set the configured speed and a coefficient of 1; the values of
        // the current run replace them.
        mFlashSpeed = mFlashProportion * mSpeed;
        mFlashCoefficient = mCoefficient;
    }
    depth->SetVisible(true);
    // A flash that could not be built (a picture flagged invisible) is not announced as there.
    mFlashExists = mFlashNode != nullptr ? 1 : 0;
    mFlashShowing = 0;
}

void CycleBG::UpdateHightestLevel(uint16_t index) {
    const CycleSpriteInfo* strip = LevelStrip(AlternateInfo::HightestLevel);
    const SpriteInfo* picture = Picture(strip, index);
    NPNode* depth = picture != nullptr ? GetDepthNode(strip->Level) : nullptr;
    if (depth == nullptr) {
        return;
    }
    NP2DSTransRef* content = Content(mHightestNode);
    if (IsHiddenPicture(*picture)) {
        depth->SetVisible(false);
        if (IsActor(content)) {
            ActorAssistant::StopActorAnim(static_cast<NP2DSActorRef*>(content), false);
        }
        return;
    }
    const SpeedInfoEx& file = strip->SpeedInfo;
    // A frame or an actor gets its new picture in place, so the node made by
    // PrepareHiddenHightestNode is reused. Only when there is none is one built, again by lending
    // mPictureIndex.
    if (content != nullptr && !IsActor(content)) {
        ActorAssistant::SetFrameRef(static_cast<NP2DSFrameRef*>(content), file.FilePath, file.FileName,
                                    picture->Name);
    } else if (content != nullptr) {
        auto* actor = static_cast<NP2DSActorRef*>(content);
        ActorAssistant::SetActorRef(actor, file.FilePath, file.FileName, picture->Name);
        actor->SetVisible(true);
        actor->mPlaying = false;
        ActorAssistant::PlayActorAnim(actor, true);
    } else {
        const uint16_t saved = mPictureIndex;
        mPictureIndex = index;
        InitHightestNode(AlternateInfo::HightestLevel);
        mPictureIndex = saved;
    }
    depth->SetVisible(true);
}

// ---- Special levels ----

void CycleBG::Attach(NPNode* root) {
    // Checking the parent makes attaching a root that is already in place harmless, which ShowOnly
    // needs when the same root is asked for twice. Detach mirrors this.
    if (root != nullptr && root->GetParent() != this) {
        AddChild(root);
    }
}

void CycleBG::Detach(NPNode* root) {
    if (root != nullptr && root->GetParent() == this) {
        RemoveChild(root);
    }
}

bool CycleBG::IsAttached(const NPNode* root) const {
    return root != nullptr && root->GetParent() == this;
}

// Leaves exactly one of the three roots attached and visible. The others are taken out of the tree
// but not deleted, so they can come back later; root must not be null.
void CycleBG::ShowOnly(NPNode* root) {
    for (NPNode* each : {mNormalRoot, mBonusRoot, mBlackHoleRoot}) {
        if (each != root) {
            each->SetVisible(false);
            Detach(each);
        }
    }
    root->SetVisible(true);
    Attach(root);
}

void CycleBG::FinishMaskForSpecialLevel() {
    if (mMaskState == kMaskNone) {
        return;
    }
    // A fade still darkening owes its picture change, which would be lost if the fade just ended,
    // so it is made here. A brightening fade has already made it.
    if (mMaskState == kMaskDarkening) {
        PollFrameIndex();
    }
    mMaskState = kMaskNone;
    mMaskAlpha = 1.0f;
}

void CycleBG::EnterSpecialLevel(int32_t mode, NPNode* root, NP2DSTransRef* passing) {
    mMode = mode;
    ShowOnly(root);
    // Shows the rainbow or planet from wherever its x stands, as MovePassingOnce skips it while it
    // is hidden.
    passing->SetVisible(true);
    FinishMaskForSpecialLevel();
}

void CycleBG::EnterBonus() {
    EnterSpecialLevel(kModeBonus, mBonusRoot, mRainbowNode);
}

void CycleBG::ExistBonus() {
    mMode = kModeNormal;
    // Back to the start, so that the next bonus gets a full crossing even if this one ended
    // halfway.
    SetX(mRainbowNode, 0.0f);
    mRainbowNode->SetVisible(false);
    ShowOnly(mNormalRoot);
}

void CycleBG::EnterBlackHole() {
    EnterSpecialLevel(kModeBlackHole, mBlackHoleRoot, mPlanetNode);
}

void CycleBG::ExistBlackHode() {
    mMode = kModeNormal;
    // The planet keeps its place: the next black hole goes on from there.
    mPlanetNode->SetVisible(false);
    ShowOnly(mNormalRoot);
}

// ---- Reset and adaptation ----

void CycleBG::ResetData() {
    mPaused = 0;
    mMode = kModeNormal;
    mSectionCounter = 0;
    mMaskState = kMaskNone;
    mMaskAlpha = 0.0f;
    mPictureIndex = 0;
    if (mFlashNode != nullptr) {
        mFlashShowing = 0;
        mFlashExhausted = 0;
        // The flash is left without a count and marked absent; SetBGFrameID(0) below refills both
        // if picture 0 has a flash to show. If that picture is hidden, it stays absent and
        // SetFlashAppear refuses.
        mFlashAppearLeft = 0;
        SetX(mFlashNode, RenderWidthF());
        mFlashNode->SetVisible(false);
        mFlashExists = 0;
    }
    ShowOnly(mNormalRoot);
    for (NP2DSTransRef* passing : {mRainbowNode, mPlanetNode}) {
        SetX(passing, 0.0f);
        passing->SetVisible(false);
    }
    // Coefficient and speed come before SetBGFrameID, because strips and flashes built there take
    // mCoefficient and mSpeed; in the other order they would keep the values of the last run.
    SetSpeedCoeff(1.0f);
    SetSpeed(kResetSpeed);
    SetBGFrameID(0);
}

int32_t CycleBG::AdaptaLowDevice() {
    for (Level level : {AlternateInfo::LowLevel, AlternateInfo::MiddleLevel, AlternateInfo::TopLevel,
                        AlternateInfo::ToperLevel, AlternateInfo::HighterLevel}) {
        const CycleSpriteInfo* strip = LevelStrip(level);
        const SpriteInfo* picture = Picture(strip, mPictureIndex);
        NPNode* depth = picture != nullptr ? GetDepthNode(strip->Level) : nullptr;
        if (depth != nullptr && !picture->Name.empty()) {
            // Follows the picture's Visible flag directly, whatever VisualEffects says. Pictures
            // without a name are skipped, and their depth stays as it was.
            depth->SetVisible(picture->Visible != 0);
        }
    }
    for (Level level : {AlternateInfo::FlashLevel, AlternateInfo::HightestLevel}) {
        const CycleSpriteInfo* strip = LevelStrip(level);
        const SpriteInfo* picture = Picture(strip, mPictureIndex);
        NPNode* depth = picture != nullptr ? GetDepthNode(strip->Level) : nullptr;
        if (depth == nullptr || picture->Name.empty()) {
            continue;
        }
        NP2DSTransRef* content = Content(level == AlternateInfo::FlashLevel ? mFlashNode : mHightestNode);
        if (!IsActor(content)) {
            depth->SetVisible(picture->Visible != 0);
            continue;
        }
        auto* actor = static_cast<NP2DSActorRef*>(content);
        // For an actor the flag is set on the actor itself and the depth is left alone; for a
        // frame, or with no content, the depth was switched above. StopActor then decides whether
        // the actor plays on or stops.
        actor->SetVisible(picture->Visible != 0);
        if (strip->StopActor == 0) {
            actor->mPlaying = false;
            ActorAssistant::PlayActorAnim(actor, true);
        } else {
            actor->mPlaying = false;
        }
    }
    return 1;
}

} // namespace HalvornGame
