/*
 * Keeps a group of stars as plain records and, on each update, pulls them to the runner, refreshes
 * their visibility and collects those the runner touches. Star positions are relative to the group
 * entity, so world values such as the camera and the runner's rectangle are first shifted by the
 * entity's position. Changes to the records are passed on to the visual component when the entity
 * has one, while scores, sounds and effects go out as events. Collecting the last star leads to
 * the completion bonus, and removal empties the group for its next use.
 */
#include "StarAIComp.h"

#include <algorithm>

#include "Entity.h"
#include "EntityEvent.h"
#include "EntityManager.h"
#include "Event.h"
#include "GUIManager.h"
#include "GameConfig.h"
#include "GameData.h"
#include "PickupRunner.h"
#include "SceneSpawnAIComp.h"
#include "StarVisualComp.h"

namespace HalvornGame {

const Zudad::RTTI StarAIComp::TYPE("StarAIComp", &GameObjAIComponent::TYPE);

namespace {

float StarAIGlobalScale() {
    return GameConfig::self != nullptr ? GameConfig::self->GetVisualScale() : 1.0f;
}

// The streamer's margin around a group's stars.
float StarMargin() {
    // Cut to a whole number after scaling: a product of 52.5 gives 52.
    return static_cast<float>(static_cast<int32_t>(SceneSpawnAIComp::kStarMargin * StarAIGlobalScale()));
}

// The payload is passed as a bare pointer, and the callers here hand in locals, so it is only good
// during the call.
void StarPostToEntities(int32_t id, void* payload) {
    if (Zudad::EntityManager::self != nullptr) {
        Zudad::Event event(EVENT_CATEGORY_ENTITY, id, payload);
        Zudad::EntityManager::self->OnEvent(&event);
    }
}

} // namespace

StarAIComp::StarAIComp() : mStarSize(kStarSize * StarAIGlobalScale()) {
    // Groups are pooled and filled again course after course: room for a large group up front
    // keeps their refills off the heap.
    constexpr size_t kStarRoom = 64;
    mStars.reserve(kStarRoom);
}

const Zudad::RTTI* StarAIComp::GetRTTI() const {
    return &TYPE;
}

// The copy starts empty: stars, group number and flags are not carried over.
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
    // Kinds beyond ST_STAR2 fall back to gold, so an unknown number in the course data still gives
    // a valid star.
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
    // The nodes go first, while the records that identify them are intact; remove_if below
    // overwrites them.
    if (visual != nullptr) {
        for (const StarData& star : mStars) {
            if (beyond(star)) {
                visual->RemoveStarNode(star);
            }
        }
    }
    mStars.erase(std::remove_if(mStars.begin(), mStars.end(), beyond), mStars.end());
}

// The order matters: the visual is handed the star with its old kind for the removal and with its
// new kind for the addition. Position and nodeKey stay the same.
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

// Unlike ChangeToGold this posts no event, so nothing outside the group is told of the change.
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
        // x is a world position and the offset is relative to the group: with x 1000 and the group
        // at 800, stars with an offset below 200 change.
        if (star.collected != 0 || !(star.offsetX < x - g.x)) {
            continue;
        }
        StarType next = star.kind;
        if (toStar) {
            // Relies on the order of StarType: kinds up to ST_BRONZE_HOLLOW become ST_STAR, later
            // ones keep theirs.
            next = star.kind <= ST_BRONZE_HOLLOW ? ST_STAR : star.kind;
        } else {
            next = GoldKindOf(star.kind);
        }
        // An unchanged star needs no new node and must not announce a change.
        if (next == star.kind) {
            continue;
        }
        ChangeKind(star, next);
        // The effect is placed in world coordinates, at the star's top-left corner.
        SurroundEffectReqData data{static_cast<int32_t>(next), g.x + star.offsetX, g.y + star.offsetY, true,
                                   false};
        StarPostToEntities(kEventStarChanged, &data);
    }
}

void StarAIComp::OnEvent(Zudad::Event* event) {
    GameObjAIComponent::OnEvent(event);
    if (event == nullptr || event->mData == nullptr ||
        (event->mId != kEventChangeToGold && event->mId != kEventChangeToStar)) {
        return;
    }
    const float x = static_cast<const StarChangeRequest*>(event->mData)->x;
    // A group whose own position is at or beyond x is passed over without looking at its stars.
    if (SceneSpawnAIComp::GetEntityPosition(mEntity).x < x) {
        ChangeToGold(x, event->mId == kEventChangeToStar);
    }
}

// The entity is pooled, so everything that belongs to one filling is reset here. A leftover
// mCollectedCount would throw off the completion test in OnUpdate, and a leftover mPulling would
// keep the magnet step running.
void StarAIComp::OnRemove(bool destroy) {
    GameObjAIComponent::OnRemove(destroy);
    mCollectedCount = 0;
    mPulling = false;
    mGroupNumber = -1;
    mBlackHole = false;
    RemoveAllStars();
}

// Collected stars count too, so the span doesn't shrink as the runner picks them up. Stars at 0 to
// 35 and 100 to 135 with a margin of 10 give -10 to 145. An empty group gives a default rectangle
// without the margin.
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

// screenLeft and centre are relative to the group, like the star offsets. A star inside the radius
// is marked as pulled and from then on flies even if the magnet ends; collected stars are left
// out.
void StarAIComp::UpdateMagnet(float dt, float screenLeft, const Zudad::Vec2D<float>& centre) {
    const PickupRunnerSource& runner = PickupRunner::Get();
    const bool magnet = runner.IsMagnet();
    const float radius = runner.GetMagnetRadius();
    const float speed = runner.GetMagnetPullSpeed();
    StarVisualComp* visual = Visual();
    bool moved = false;
    for (StarData& star : mStars) {
        if (star.collected != 0 || (!magnet && star.pulled == 0)) {
            continue;
        }
        if (star.pulled == 0) {
            // A star behind the left edge stays where it is.
            const float dx = centre.x - star.offsetX;
            const float dy = centre.y - star.offsetY;
            // Compares squared distances, which saves the root. The distance runs from the star's
            // top-left corner, and a star exactly on the radius is not caught.
            if (!(star.right >= screenLeft) || !(dx * dx + dy * dy < radius * radius)) {
                continue;
            }
            // Taken once, when the flight starts. With screenLeft 200, a star at offset 500 gets
            // screenX 300; if the camera then moves on by 20, the same screenX maps back to offset
            // 520, before the pull itself is added.
            star.screenX = star.offsetX - screenLeft;
            star.screenY = star.offsetY;
        }
        // It flies in screen space, so that the scrolling does not leave it behind.
        Zudad::Vec2D<float> screen(star.screenX, star.screenY);
        PickupRunner::StepToward(screen, Zudad::Vec2D<float>(centre.x - screenLeft, centre.y), speed, dt);
        star.screenX = screen.x;
        star.screenY = screen.y;
        star.offsetX = star.screenX + screenLeft;
        star.offsetY = star.screenY;
        // The edges follow the offset, because the visibility and pickup tests in OnUpdate read
        // the edges.
        star.left = star.offsetX;
        star.top = star.offsetY;
        star.right = star.offsetX + mStarSize;
        star.bottom = star.offsetY + mStarSize;
        if (visual != nullptr) {
            visual->UpdateStarNode(star);
        }
        star.pulled = 1;
        // Keeps OnUpdate calling this step once the magnet is over; only OnRemove clears it.
        mPulling = true;
        moved = true;
    }
    if (moved) {
        // Flying stars can leave the old span, so the bounding is renewed, once for the whole
        // step.
        UpdateBounding(StarMargin());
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
    const PickupRunnerSource& runner = PickupRunner::Get();
    Zudad::ORect<float> item;
    // Without a runner the rectangle has no meaning; hasRunner guards both the magnet and the
    // pickup below.
    const bool hasRunner = runner.GetItemRect(true, item);
    item = Zudad::ORect<float>(item.left - g.x, item.top - g.y, item.right - g.x, item.bottom - g.y);
    const Zudad::Vec2D<float> centre((item.left + item.right) * 0.5f, (item.top + item.bottom) * 0.5f);
    // The pull comes before the loop, so a star that reaches the runner in this update is also
    // collected in it.
    if (hasRunner && (runner.IsMagnet() || mPulling) && !mStars.empty()) {
        UpdateMagnet(dt, screenLeft, centre);
    }

    StarVisualComp* visual = Visual();
    GameData* data = PickupRunner::RunData();
    float fever = 0.0f;
    int32_t firstKind = -1;
    // Read once, so the star list must not shrink while the loop runs, not even through a handler
    // of the events posted inside it.
    const size_t count = mStars.size();
    for (size_t i = 0; i < count; ++i) {
        StarData& star = mStars[i];
        // Touching a screen edge counts as visible, whereas the pickup test below needs a real
        // overlap. Visibility has to be settled first, as stars off the screen can't be collected.
        const uint8_t visible = star.right >= screenLeft && star.left <= screenRight ? 1 : 0;
        if (visible != star.visible) {
            star.visible = visible;
            if (visual != nullptr) {
                visual->UpdateStarNode(star);
            }
        }
        if (!hasRunner || star.collected != 0 || star.visible == 0 || !(star.left < item.right) ||
            !(star.right > item.left) || !(star.top < item.bottom) || !(star.bottom > item.top)) {
            continue;
        }
        // Marked before any event goes out, so the star can't be counted a second time.
        star.collected = 1;
        star.visible = 0;
        if (visual != nullptr) {
            visual->UpdateStarNode(star);
        }
        StarEventData collected{static_cast<uint32_t>(star.kind), g.x + star.offsetX, g.y + star.offsetY};
        if (firstKind < 0) {
            firstKind = static_cast<int32_t>(star.kind);
        }
        mCollectedCount += 1;
        // On the last star the completion bonus is paid before that star's own score and event.
        if (static_cast<size_t>(mCollectedCount) == count) {
            CollectAllStars();
        }
        if (data != nullptr) {
            // Overwritten by each star of this update; the display gets one event after the loop,
            // with the last value.
            fever = data->AddScoreByCoin(collected.kind, false);
        }
        StarPostToEntities(kEventStarCollected, &collected);
    }
    if (fever != 0.0f && Zudad::GUIManager::self != nullptr) {
        Zudad::Event event(EVENT_CATEGORY_MENU, EVENT_MENU_RUN_DISPLAY_UPDATE, &fever);
        Zudad::GUIManager::self->OnEvent(&event);
    }
    // One sound per update, however many stars were taken, chosen by the first one's kind.
    if (firstKind >= 0) {
        Zudad::Component* audio = mEntity->GetComponent(kFamilyAudio);
        if (audio != nullptr) {
            Zudad::Event event(EVENT_CATEGORY_ENTITY, EVENT_SOUND_STAR, &firstKind);
            audio->OnEvent(&event);
        }
    }
}

uint32_t StarAIComp::ComputeBonusScore() const {
    const GameData* data = PickupRunner::RunData();
    if (data == nullptr) {
        return 0;
    }
    uint64_t gold = 0;
    for (const StarData& star : mStars) {
        gold += data->GetGold(static_cast<uint32_t>(star.kind));
    }
    // Adding 9 rounds the division up: 41 gold gives 5, 40 gives 4, and 0 stays 0.
    return static_cast<uint32_t>((gold + 9) / 10);
}

void StarAIComp::CollectAllStars() {
    if (mGroupNumber < 0) {
        return; // a bonus-level group pays no completion bonus
    }
    GameData* data = PickupRunner::RunData();
    const float factor = PickupRunner::Get().GetBonusScoreFactor();
    ScoreData bonus;
    bonus.score = ComputeBonusScore();
    bonus.factor = factor;
    if (data != nullptr) {
        data->CollectedAllStars(mGroupNumber);
        data->starGroupsCompleted += 1;
        data->AddScore(bonus, SCORE_TYPE_STAR_GROUP, 0);
    }
    // Posted even without run data; the bonus score is 0 then.
    StarPostToEntities(kEventGroupBonus, &bonus);
    if (!mBlackHole) {
        return;
    }
    // Cleared before paying, so the hole's bonus can't be paid twice for one filling.
    mBlackHole = false;
    const int32_t holeBonus = data != nullptr ? data->GetCurBlackHoleBonus() : 0;
    if (holeBonus > 0) {
        ScoreData hole;
        // The middle of the screen in world coordinates, with the half cut to a whole number: a
        // width of 1137 adds 568.
        hole.position.x = SceneSpawnAIComp::CameraX() +
                          static_cast<float>(static_cast<int32_t>(SceneSpawnAIComp::ScreenWidth()) / 2);
        hole.position.y = SceneSpawnAIComp::CameraY() +
                          static_cast<float>(static_cast<int32_t>(PickupRunner::ScreenHeight()) / 2);
        hole.score = static_cast<uint32_t>(holeBonus);
        hole.factor = factor;
        hole.fontScale = NPVector2(1.5f, 1.5f);
        data->AddScore(hole, SCORE_TYPE_BLACKHOLE, 0);
        StarPostToEntities(kEventScoreShown, &hole);
    }
    // The hole counts as passed even when its bonus was zero.
    if (data != nullptr) {
        data->SetCurBlackHolePassed();
    }
}

} // namespace HalvornGame
