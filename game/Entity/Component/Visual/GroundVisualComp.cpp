/*
 * Lays out a ground of a given width from two corner frames and a row of repeated middle pieces.
 * OnCreate prepares empty frame nodes and the file IDs; SetWidth then stores the width and
 * rebuilds the row through GenerateNodes. The layout reads the ground's kind, its left join and,
 * for the snow look, the entity's position, so these must be set before it runs. Pieces are
 * stretched so that a whole number of them fills the length exactly.
 */
#include "GroundVisualComp.h"

#include <cmath>
#include <string>

#include "Entity.h"
#include "GameData.h"
#include "MultiFrameRef.h"
#include "NP2DSFrameFileMgr.h"
#include "NP2DSFrameRef.h"
#include "NP2DSTransRef.h"
#include "ProfileManager.h"
#include "SceneObjectRules.h"

namespace HalvornGame {

namespace {

// Corner insets in design pixels by game style: how far each corner frame's art reaches past the
// floor it ends (normal look, then the church style's snow look).
constexpr float kLeftInsets[2][4] = {{25, 24, 22, 20}, {25, 21, 22, 20}};
// Rows are chosen by the snow look and columns by style. Only the column at index 1 differs
// between the rows, here 17 against 22.
constexpr float kRightInsets[2][4] = {{21, 17, 22, 20}, {21, 22, 22, 20}};
// The common look has the same inset on both sides in every style.
constexpr float kCommonInset = 40.0f;
// A cloud floor takes one more piece only for a remainder above this many pixels.
constexpr float kCloudFloorSlack = 5.0f;

// Which middle piece (0 or 1) a themed ground draws at piece index i modulo 8, by style.
constexpr int kSeaPattern[8] = {0, 1, 0, 0, 1, 0, 0, 0};
// The sea pattern uses piece 1 at positions 1 and 4 of each eight; the other styles simply
// alternate.
constexpr int kOtherPattern[8] = {0, 1, 0, 1, 0, 1, 0, 1};

// LayOutFloor reads both name lists by position: left, right, then the two middle pieces.
constexpr const char* kSnowFrames[4] = {"snow_left", "snow_right", "snow_center_1", "snow_center_2"};
constexpr const char* kNormalFrames[4] = {"left", "right", "center_1", "center_2"};

// A style outside 0 to 3 counts as 0, which keeps the table lookups in bounds.
int32_t StyleIndex(int32_t style) {
    return style >= 0 && style < 4 ? style : 0;
}

Zudad::Transform Placement(float x, float y, float scaleX, float scaleY) {
    Zudad::Transform t;
    t.position = {x, y};
    t.scale = {scaleX, scaleY};
    return t;
}

void Place(NP2DSFrameRef* node, float x, float scale) {
    node->SetLocalTrans(NPVector3(x, 0.0f, 0.0f));
    node->SetLocalScale(NPVector3(scale, scale, 1.0f));
}

} // namespace

const Zudad::RTTI GroundVisualComp::TYPE("GroundVisualComp", &NuboVisualComponent::TYPE);

GroundVisualComp::GroundVisualComp() = default;

GroundVisualComp::~GroundVisualComp() = default;

const Zudad::RTTI* GroundVisualComp::GetRTTI() const {
    return &TYPE;
}

Zudad::Component* GroundVisualComp::Clone() const {
    return new GroundVisualComp();
}

float GroundVisualComp::LeftInset(int32_t style, bool snow) {
    return kLeftInsets[snow ? 1 : 0][StyleIndex(style)];
}

float GroundVisualComp::RightInset(int32_t style, bool snow) {
    return kRightInsets[snow ? 1 : 0][StyleIndex(style)];
}

void GroundVisualComp::OnCreate(Json::Value* description) {
    NuboVisualComponent::OnCreate(description);
    ReleaseNode();
    // The frames come from two files with their own IDs, so the base class's single file ID is
    // left unset.
    mSpriteFileID = kNoFile;
    const std::string path = SceneObjectRules::ReadText(description, "ResPath");
    const std::string themed = SceneObjectRules::ReadThemedResFile(
        description, SceneObjectRules::CurrentGameStyle(), SceneObjectRules::kWareHouseResFile);
    const std::string common = SceneObjectRules::ReadText(description, "CommonResFile");
    NP2DSFrameFileMgr* frames = NP2DSFrameFileMgr::sInstance;
    mThemedFile = frames != nullptr ? frames->GetFileID(path, themed, true) : kNoFile;
    mCommonFile = frames != nullptr ? frames->GetFileID(path, common, true) : kNoFile;

    auto* root = new NP2DSTransRef(nullptr);
    mLeftCorner = new NP2DSFrameRef(nullptr);
    mRightCorner = new NP2DSFrameRef(nullptr);
    mMiddle1 = new MultiFrameRef(nullptr);
    mMiddle2 = new MultiFrameRef(nullptr);
    root->AddChild(mLeftCorner);
    root->AddChild(mRightCorner);
    root->AddChild(mMiddle1);
    root->AddChild(mMiddle2);
    mNode = root;
}

void GroundVisualComp::OnFinalize() {
    NuboVisualComponent::OnFinalize();
    // The pieces carry the global scale; the entity itself stays unscaled.
    SceneObjectRules::KeepEntityUnscaled(mEntity);
}

void GroundVisualComp::OnRemove(bool destroy) {
    NuboVisualComponent::OnRemove(destroy);
    // A pooled ground comes back as a free-standing one with its own left corner.
    mLeftJoined = 0;
}

void GroundVisualComp::SetWidth(float width) {
    // The bounding box covers only the floor itself; the corner art that reaches past either end
    // is left out.
    mBounding = Zudad::ORect<float>{0.0f, 0.0f, width, kDepth};
    mWidth = width;
    GenerateNodes();
}

void GroundVisualComp::SetRightCornerHide() {
    // Call this after SetWidth: LayOutFloor makes the right corner visible again on every rebuild.
    if (mRightCorner != nullptr) {
        mRightCorner->SetVisible(false);
    }
}

void GroundVisualComp::GenerateNodes() {
    if (mNode == nullptr) {
        return;
    }
    // Both rows are emptied whatever the kind, or pieces of the previous layout would remain among
    // the new ones.
    mMiddle1->ClearRenderNodes();
    mMiddle2->ClearRenderNodes();
    const float scale = SceneObjectRules::GlobalScale();
    if (mKind == kKindCloudFloor) {
        LayOutCloudFloor(scale);
    } else {
        LayOutFloor(scale);
    }
}

void GroundVisualComp::LayOutCloudFloor(float scale) {
    mLeftCorner->SetVisible(false);
    mRightCorner->SetVisible(false);
    SceneObjectRules::ShowFrame(mMiddle1, mCommonFile, "cloud");
    const float pieceWidth = scale * SceneObjectRules::FrameWidth(mMiddle1);
    if (pieceWidth <= 0.0f) {
        return; // no cloud frame: nothing to repeat
    }
    // With 300-pixel pieces, a width of 1000 gives 3 and a remainder of 100, so a fourth is added
    // and each is squeezed to 250. A width of 903 leaves only 3 pixels, so three pieces are
    // stretched to 301.
    int32_t count = static_cast<int32_t>(mWidth / pieceWidth);
    if (std::fmod(mWidth, pieceWidth) > kCloudFloorSlack) {
        ++count;
    }
    // A floor narrower than the slack, say 4 pixels, would otherwise get no piece at all.
    if (count <= 0) {
        count = 1;
    }
    const float step = mWidth / static_cast<float>(count);
    for (int32_t i = 0; i < count; ++i) {
        // pieceWidth already contains the global scale, so this x scale makes each piece exactly
        // one step wide, while the height keeps the plain scale.
        mMiddle1->AddRenderNode(
            i, Placement(static_cast<float>(i) * step, 0.0f, scale * step / pieceWidth, scale), true);
    }
}

bool GroundVisualComp::IsSnowLook(int32_t style) const {
    if (mKind != kKindThemed || style != GAME_STYLE_CHURCH || ProfileManager::self == nullptr ||
        ProfileManager::self->GetSeasonalSwitch() != 1) {
        return false;
    }
    // Depends on where the entity stands, so the ground must be in place before its layout is
    // made.
    return SceneObjectRules::IsBeforeThemeSwitch(SceneObjectRules::EntityX(mEntity));
}

void GroundVisualComp::LayOutFloor(float scale) {
    const int32_t style = SceneObjectRules::CurrentGameStyle();
    const bool themed = mKind == kKindThemed;
    const uint32_t file = themed ? mThemedFile : mCommonFile;
    const bool snow = IsSnowLook(style);
    const char* const* names = snow ? kSnowFrames : kNormalFrames;
    SceneObjectRules::ShowFrame(mLeftCorner, file, names[0]);
    SceneObjectRules::ShowFrame(mRightCorner, file, names[1]);
    SceneObjectRules::ShowFrame(mMiddle1, file, names[2]);
    SceneObjectRules::ShowFrame(mMiddle2, file, names[3]);
    mLeftCorner->SetVisible(true);
    mRightCorner->SetVisible(true);

    // Widths are read only after ShowFrame has set the frames, since they differ by file and look.
    const float leftWidth = scale * SceneObjectRules::FrameWidth(mLeftCorner);
    const float rightWidth = scale * SceneObjectRules::FrameWidth(mRightCorner);
    const float leftInset = scale * (themed ? LeftInset(style, snow) : kCommonInset);
    const float rightInset = scale * (themed ? RightInset(style, snow) : kCommonInset);

    float start = 0.0f;
    float length = 0.0f;
    // At scale 1 with width 1000, corners 100 and 90 wide and insets 25 and 21, the left corner
    // sits at -25 and the middle runs from 75 for 856 pixels. The right corner then starts at 931
    // and ends at 1021, its inset past the floor.
    if (mLeftJoined == 0) {
        Place(mLeftCorner, -leftInset, scale);
        start = leftWidth - leftInset;
        length = mWidth + leftInset + rightInset - leftWidth - rightWidth;
    } else {
        // The middle reaches back over the previous ground's hidden right corner.
        mLeftCorner->SetVisible(false);
        // With the same numbers the middle starts at -69 and is 1000 long, so it again ends at 931
        // and the right corner lands in the same place.
        start = rightInset - rightWidth;
        length = mWidth;
    }

    float end = start;
    const float pieceWidth = scale * SceneObjectRules::FrameWidth(mMiddle1);
    // When the corners alone fill the width there is no middle, and the right corner goes straight
    // to the start position.
    if (length > 0.0f && pieceWidth > 0.0f) {
        // Rounding down means pieces are stretched: a length of 856 with 300-pixel pieces gives
        // two of 428. Only a length shorter than one piece squeezes it.
        int32_t count = static_cast<int32_t>(length / pieceWidth);
        if (count == 0) {
            count = 1;
        }
        const float step = length / static_cast<float>(count);
        const int* pattern = StyleIndex(style) == GAME_STYLE_SEA ? kSeaPattern : kOtherPattern;
        for (int32_t i = 0; i < count; ++i) {
            MultiFrameRef* middle = mMiddle1;
            if (themed) {
                // A lone themed piece uses the second frame. Both frames are scaled by the width
                // of the first, so they must be equally wide to join without gaps.
                middle = (count == 1 || pattern[i % 8] == 1) ? mMiddle2 : mMiddle1;
            }
            middle->AddRenderNode(
                i, Placement(start + static_cast<float>(i) * step, 0.0f, scale * step / pieceWidth, scale),
                true);
        }
        end = start + static_cast<float>(count) * step;
    }
    Place(mRightCorner, end, scale);
}

} // namespace HalvornGame
