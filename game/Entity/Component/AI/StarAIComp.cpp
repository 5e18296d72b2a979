#include "StarAIComp.h"

#include <algorithm>

#include "Entity.h"
#include "EntityEvent.h"
#include "EntityManager.h"
#include "Event.h"
#include "GameConfig.h"
#include "SceneSpawnAIComp.h"
#include "StarVisualComp.h"

namespace HalvornGame {

const Zudad::RTTI StarAIComp::TYPE("StarAIComp", &GameObjAIComponent::TYPE);

namespace {

float GlobalScale() {
    return GameConfig::self != nullptr ? GameConfig::self->GetVisualScale() : 1.0f;
}

} // namespace

StarAIComp::StarAIComp() : mStarSize(kStarSize * GlobalScale()) {}

const Zudad::RTTI* StarAIComp::GetRTTI() const {
    return &TYPE;
}

Zudad::Component* StarAIComp::Clone() const {
    return new StarAIComp();
}

StarVisualComp* StarAIComp::Visual() const {
    return mEntity != nullptr ? mEntity->GetComponent<StarVisualComp>(kFamilyNuboVisual) : nullptr;
}

void StarAIComp::AddStar(const Zudad::Vec2D<float>& offset, uint32_t kind) {
    StarData star;
    star.offsetX = offset.x;
    star.offsetY = offset.y;
    star.left = offset.x;
    star.top = offset.y;
    star.right = offset.x + mStarSize;
    star.bottom = offset.y + mStarSize;
    star.nodeKey = static_cast<uint32_t>(mStars.size());
    star.kind = kind <= static_cast<uint32_t>(ST_STAR2) ? static_cast<StarType>(kind) : ST_GOLD;
    mStars.push_back(star);
    if (StarVisualComp* visual = Visual()) {
        visual->AddStarNode(star);
    }
}

void StarAIComp::RemoveAllStars() {
    mStars.clear();
    if (StarVisualComp* visual = Visual()) {
        visual->ClearStarNodes();
    }
}

void StarAIComp::Split(float x) {
    StarVisualComp* visual = Visual();
    auto beyond = [x](const StarData& star) { return star.left > x; };
    if (visual != nullptr) {
        for (const StarData& star : mStars) {
            if (beyond(star)) {
                visual->RemoveStarNode(star);
            }
        }
    }
    mStars.erase(std::remove_if(mStars.begin(), mStars.end(), beyond), mStars.end());
}

void StarAIComp::ChangeKind(StarData& star, StarType kind) {
    StarVisualComp* visual = Visual();
    if (visual != nullptr) {
        visual->RemoveStarNode(star);
    }
    star.kind = kind;
    if (visual != nullptr) {
        visual->AddStarNode(star);
    }
}

namespace {

// Silver and bronze become gold, hollow ones hollow gold; other kinds stay.
StarType GoldKindOf(StarType kind) {
    switch (kind) {
        case ST_SILIVER:
        case ST_BRONZE:
            return ST_GOLD;
        case ST_SILIVER_HOLLOW:
        case ST_BRONZE_HOLLOW:
            return ST_GOLD_HOLLOW;
        default:
            return kind;
    }
}

} // namespace

void StarAIComp::ChangeAllToGold() {
    for (StarData& star : mStars) {
        const StarType gold = GoldKindOf(star.kind);
        if (star.collected == 0 && gold != star.kind) {
            ChangeKind(star, gold);
        }
    }
}

void StarAIComp::ChangeToGold(float x, bool toStar) {
    const Zudad::Vec2D<float> g = SceneSpawnAIComp::GetEntityPosition(mEntity);
    for (StarData& star : mStars) {
        if (star.collected != 0 || !(star.offsetX < x - g.x)) {
            continue;
        }
        StarType next = star.kind;
        if (toStar) {
            next = star.kind <= ST_BRONZE_HOLLOW ? ST_STAR : star.kind;
        } else {
            next = GoldKindOf(star.kind);
        }
        if (next == star.kind) {
            continue;
        }
        ChangeKind(star, next);
        StarEventData data{static_cast<uint32_t>(next), g.x + star.offsetX, g.y + star.offsetY};
        if (Zudad::EntityManager::self != nullptr) {
            Zudad::Event event(EVENT_CATEGORY_ENTITY, kEventStarChanged, &data);
            Zudad::EntityManager::self->OnEvent(&event);
        }
    }
}

void StarAIComp::OnEvent(Zudad::Event* event) {
    GameObjAIComponent::OnEvent(event);
    if (event == nullptr || event->mData == nullptr ||
        (event->mId != kEventChangeToGold && event->mId != kEventChangeToStar)) {
        return;
    }
    const float x = static_cast<const StarChangeRequest*>(event->mData)->x;
    if (SceneSpawnAIComp::GetEntityPosition(mEntity).x < x) {
        ChangeToGold(x, event->mId == kEventChangeToStar);
    }
}

void StarAIComp::OnRemove(bool destroy) {
    GameObjAIComponent::OnRemove(destroy);
    mCollectedCount = 0;
    mPulling = false;
    mGroupNumber = -1;
    mBlackHole = false;
    RemoveAllStars();
}

Zudad::ORect<float> StarAIComp::GetStarsBounding(float margin) const {
    if (mStars.empty()) {
        return Zudad::ORect<float>();
    }
    Zudad::ORect<float> box(mStars[0].left, mStars[0].top, mStars[0].right, mStars[0].bottom);
    for (const StarData& star : mStars) {
        box.left = std::min(box.left, star.left);
        box.top = std::min(box.top, star.top);
        box.right = std::max(box.right, star.right);
        box.bottom = std::max(box.bottom, star.bottom);
    }
    return Zudad::ORect<float>(box.left - margin, box.top - margin, box.right + margin, box.bottom + margin);
}

void StarAIComp::UpdateBounding(float margin) {
    if (StarVisualComp* visual = Visual()) {
        visual->SetBounding(GetStarsBounding(margin));
    }
}

void StarAIComp::OnUpdate(float dt) {
    GameObjAIComponent::OnUpdate(dt);
    if (IsPauseUpdate() || mEntity == nullptr) {
        return;
    }
    const Zudad::Vec2D<float> g = SceneSpawnAIComp::GetEntityPosition(mEntity);
    const float cameraX = SceneSpawnAIComp::CameraX();
    const float screenLeft = cameraX - g.x;
    const float screenRight = cameraX + SceneSpawnAIComp::ScreenWidth() - g.x;
    // TODO(PlayerAIComp): the magnet pull and the pick-up against the runner's get-item rectangle;
    // a pulled group then calls UpdateBounding, which spans whole star rectangles.
    StarVisualComp* visual = Visual();
    for (StarData& star : mStars) {
        const uint8_t visible = star.right >= screenLeft && star.left <= screenRight ? 1 : 0;
        if (visible != star.visible) {
            star.visible = visible;
            if (visual != nullptr) {
                visual->UpdateStarNode(star);
            }
        }
    }
}

} // namespace HalvornGame
