// The scene collision service of the course streamer: the runner, the pet and the thief against
// the live entities of the stream.

#include <algorithm>
#include <cmath>

#include "CrawlPetAIComp.h"
#include "Entity.h"
#include "EntityEvent.h"
#include "Event.h"
#include "GameData.h"
#include "GameTransComponent.h"
#include "MonsterAIComp.h"
#include "MonsterPhyComp.h"
#include "NPRender.h"
#include "PetManager.h"
#include "PhysicsComponent.h"
#include "PlayerAIComp.h"
#include "PlayerManager.h"
#include "PlayerPhyComp.h"
#include "RunDefines.h"
#include "SceneObjectParts.h"
#include "SceneSpawnAIComp.h"
#include "ThiefAIComp.h"
#include "ThiefManager.h"

namespace HalvornGame {

// Gives the push depth per axis for two rectangles that overlap: the smallest of both sizes and
// the two edge distances. With a spanning 0..10 and b 8..30 the candidates are 10, 22, 2 and 30,
// so w is 2. Rectangles that lie apart also get positive values, so test the overlap first.
CollideArea ComputeCollideArea(const Zudad::ORect<float>& a, const Zudad::ORect<float>& b) {
    CollideArea area;
    area.w = std::min(
        {a.right - a.left, b.right - b.left, std::fabs(a.right - b.left), std::fabs(a.left - b.right)});
    area.h = std::min(
        {a.bottom - a.top, b.bottom - b.top, std::fabs(a.bottom - b.top), std::fabs(a.top - b.bottom)});
    return area;
}

namespace {

// Moves of this length or less count as standing still, which also keeps the divisors in
// ComputeCollideType away from zero.
constexpr float kMoveEpsilon = 0.001f;
constexpr float kCrawlerFloorY = 500.0f;
constexpr float kCrawlerLeapX = 360.0f;
constexpr float kSpawnDesignHeight = 640.0f;

// The range check has to come before the shift, since shifting by a negative or too large type is
// undefined.
bool InMask(uint32_t mask, EntityType type) {
    return type > ET_NONE && type <= ET_MOVEMONSTER && (mask & (1u << type)) != 0;
}

float CentreX(const Zudad::ORect<float>& r) {
    return (r.left + r.right) * 0.5f;
}

Zudad::ORect<float> Union(const Zudad::ORect<float>& a, const Zudad::ORect<float>& b) {
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

Zudad::ORect<float> Shifted(const Zudad::ORect<float>& r, float dx, float dy) {
    return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

PhysicsComponent* Physics(const Zudad::Entity* entity) {
    return SceneObjectParts::Physics(entity);
}

void MoveBy(const Zudad::Entity* entity, float dx, float dy) {
    if (GameTransComponent* transform = SceneObjectParts::Transform(entity)) {
        Zudad::Vec2D<float> position = transform->GetPosition();
        position.x += dx;
        position.y += dy;
        transform->SetPosition(position);
    }
}

void Send(Zudad::Entity* entity, int32_t id, void* payload) {
    if (entity != nullptr) {
        Zudad::Event event(EVENT_CATEGORY_ENTITY, id, payload);
        entity->OnEvent(&event);
    }
}

float RenderHeight() {
    if (NPRender::sInstance != nullptr && NPRender::sInstance->GetResolutionH() != 0) {
        return static_cast<float>(NPRender::sInstance->GetResolutionH());
    }
    return kSpawnDesignHeight;
}

Zudad::Entity* CurrentPlayer() {
    return PlayerManager::self != nullptr ? PlayerManager::self->GetCurCharactor() : nullptr;
}

// The runner's three rectangles, all without sweeping.
struct RunnerRects {
    Zudad::ORect<float> body;
    Zudad::ORect<float> dead;
    Zudad::ORect<float> item;
};

RunnerRects TakeRunnerRects(const Zudad::Entity* player) {
    RunnerRects rects;
    if (auto* physics = player->GetComponent<PlayerPhyComp>(kFamilyPhysicsRect)) {
        rects.body = physics->GetPhyCollision(false);
        rects.dead = physics->GetExtraPhyCollision(0, false);
        rects.item = physics->GetExtraPhyCollision(1, false);
    } else if (PhysicsComponent* physics = Physics(player)) {
        // A character without the runner's physics meets the scene with its body alone.
        rects.body = physics->GetPhyCollision(false);
        rects.dead = rects.body;
        rects.item = rects.body;
    }
    return rects;
}

PlayerAIComp* RunnerAI(const Zudad::Entity* player) {
    return player != nullptr ? player->GetComponent<PlayerAIComp>(Zudad::kFamilyAI) : nullptr;
}

bool IsRunnerPassingThrough(const Zudad::Entity* player) {
    PlayerAIComp* ai = RunnerAI(player);
    return ai != nullptr && ai->IsPassingThrough();
}

// A monster without MonsterAIComp counts as MONSTER_NORMAL and gets the plain solid response in
// CollideSolid.
int32_t MonsterTypeOf(const Zudad::Entity* entity) {
    const auto* ai = entity->GetComponent<MonsterAIComp>(Zudad::kFamilyAI);
    return ai != nullptr ? ai->GetMonsterType() : MONSTER_NORMAL;
}

} // namespace

// Finds the face that was met first by looking back along the move; body is the one at cur, and y
// grows downward. CT_TOP means coming down onto the object, CT_BOTTOM rising into it, CT_RIGHT and
// CT_LEFT moving right or left into it. CT_NONE means no move, or an overlap that was there before
// it.
CollideType SceneSpawnAIComp::ComputeCollideType(const Zudad::Vec2D<float>& prev,
                                                 const Zudad::Vec2D<float>& cur,
                                                 const Zudad::ORect<float>& body,
                                                 const Zudad::ORect<float>& object) {
    const float dx = cur.x - prev.x;
    const float dy = cur.y - prev.y;
    const bool stillX = std::fabs(dx) <= kMoveEpsilon;
    const bool stillY = std::fabs(dy) <= kMoveEpsilon;
    if (stillX && stillY) {
        return CT_NONE;
    }
    if (stillX) {
        return dy > 0.0f ? CT_TOP : CT_BOTTOM;
    }
    if (stillY) {
        return dx > 0.0f ? CT_RIGHT : CT_LEFT;
    }
    // The gaps between the mover and the object at the previous position.
    const float gx = dx > 0.0f ? object.left - (body.right - dx) : (body.left - dx) - object.right;
    const float gy = dy > 0.0f ? object.top - (body.bottom - dy) : (body.top - dy) - object.bottom;
    // A single negative gap is fine: that axis overlapped from the start, so the other one
    // decides.
    if (gx < 0.0f && gy < 0.0f) {
        return CT_NONE;
    }
    // The fraction of the move at which each axis begins to overlap: the later one decides.
    const float fx = gx / std::fabs(dx);
    // Example: dx 20, dy 8, body right 110 and bottom 52, object left 100 and top 50. The gaps
    // were 10 and 6, the fractions 0.5 and 0.75, so the vertical axis closed last and the result
    // is CT_TOP. A tie also goes to the vertical axis.
    const float fy = gy / std::fabs(dy);
    if (fx > fy) {
        return dx > 0.0f ? CT_RIGHT : CT_LEFT;
    }
    return dy > 0.0f ? CT_TOP : CT_BOTTOM;
}

// data is read again after the runner's handler has run, so pass a copy and not a reference into
// mStream, which that handler may change.
void SceneSpawnAIComp::ReportSceneContact(Zudad::Entity* player, const EntityData& data, CollideType type) {
    SceneCollisonData contact;
    contact.collideType = type;
    contact.type = data.type;
    contact.entity = data.entity;
    Send(player, kEventSceneContact, &contact);
    Send(data.entity, kEventSceneContact, nullptr);
}

// Settles the side of a contact, pushes the runner out along one axis and returns whether to
// report it. On false the runner may have been pushed all the same, and outType is set in either
// case.
bool SceneSpawnAIComp::ProcessCollideWithScene(Zudad::Entity* player, const Zudad::ORect<float>& rect,
                                               EntityType type, CollideType& outType) {
    PhysicsComponent* physics = Physics(player);
    if (physics == nullptr) {
        outType = CT_NONE;
        return false;
    }
    const Zudad::ORect<float> body = physics->GetPhyCollision(false);
    const Zudad::Vec2D<float> cur = physics->GetPosition();
    const CollideArea area = ComputeCollideArea(body, rect);
    const float feet = std::fabs(rect.top - body.bottom);
    const bool prevKnown = mPrevPlayerPos.x > 0.0f;

    bool compute = false;
    // Feet within mNear of the top count as a landing without a look at the move. So does a narrow
    // overlap with a cloud ladder, or a wide one while no previous position is known. Only
    // pipelines are computed in every case.
    if (type != ET_CLOUDLADDER && feet >= mNear && area.w <= mWide) {
        compute = true;
    } else if (feet >= mNear && area.w > mWide && prevKnown) {
        compute = true;
    } else {
        compute = type == ET_PIPELINE;
    }
    CollideType collide = CT_TOP;
    if (compute) {
        collide = ComputeCollideType(mPrevPlayerPos, cur, body, rect);
        if (collide == CT_NONE) {
            collide = type == ET_PIPELINE ? CT_RIGHT : CT_TOP;
        }
    }
    const bool monster = type == ET_MONSTER || type == ET_MOVEMONSTER;
    // Bumping the lower edge of a monster while rising: a hit from below, not a wall.
    if (collide == CT_RIGHT && monster && cur.y < mPrevPlayerPos.y && body.top < rect.top && area.h < mNear) {
        collide = CT_BOTTOM;
    }
    // Only types in kPushDownMask push the runner down; for the others a hit from below becomes a
    // wall and pushes it left.
    if (collide == CT_BOTTOM && !InMask(kPushDownMask, type)) {
        collide = CT_RIGHT;
    }

    float dx = 0.0f;
    float dy = 0.0f;
    bool report = true;
    switch (collide) {
        case CT_BOTTOM:
            dy = area.h;
            break;
        // With a body 40 high, feet at 52 and an object from 50 to 90, area.h is 2: the runner
        // moves up by 2 and its feet rest at 50.
        case CT_TOP:
            mPlayerOnScene = true;
            dy = -area.h;
            break;
        default:
            dx = collide == CT_RIGHT ? -area.w : area.w;
            // Apart from pipelines, a side contact is reported only when the feet are at least
            // mSide away from the object's top, so a shallow clip of the upper corner sends no
            // event.
            report = type == ET_PIPELINE || feet >= mSide;
            break;
    }
    // A runner passing through is not moved, yet the contact type, the report flag and
    // mPlayerOnScene stay as decided above.
    const bool keepPlace = (type == ET_MONSTER || type == ET_BILLBOARD) && IsRunnerPassingThrough(player);
    if (!keepPlace) {
        MoveBy(player, dx, dy);
    }
    outType = collide;
    return report;
}

// Clears the support state, resolves the live entities in stream order, then tests fly stars and
// black holes with the body as the pushes left it. Without physics it stops early and
// mPrevPlayerPos keeps its old value. A null player stands for the current character.
void SceneSpawnAIComp::UpdatePlayerSceneCollision(Zudad::Entity* player) {
    if (player == nullptr) {
        player = CurrentPlayer();
    }
    mPlayerOnGround = false;
    mPlayerOnScene = false;
    mPlayerGroundTop = kNoGroundTop;
    PhysicsComponent* physics = Physics(player);
    if (physics == nullptr) {
        return;
    }
    PlayerAIComp* ai = RunnerAI(player);
    const uint32_t state = ai != nullptr ? ai->GetState() : 0;
    const bool playerCollidable = ai == nullptr || ai->IsCollidable();
    const bool prevKnown = mPrevPlayerPos.x > 0.0f;

    RunnerRects rects = TakeRunnerRects(player);
    Zudad::Vec2D<float> cur = physics->GetPosition();
    Zudad::ORect<float> swept = rects.body;
    // The sweep is the box around the body now and at its previous position, so a fast fall cannot
    // skip a thin object. On a diagonal move the box also holds corners the body never crossed,
    // which is why ComputeCollideType has the last word below.
    if (prevKnown) {
        swept = Union(swept, Shifted(rects.body, mPrevPlayerPos.x - cur.x, mPrevPlayerPos.y - cur.y));
    }

    // By index: a contact's handlers may post events, and nothing they do may leave us reading
    // a moved list.
    for (size_t b = 0; b < mStream.size(); ++b) {
        for (size_t i = 0; b < mStream.size() && i < mStream[b].live.size(); ++i) {
            const EntityData data = mStream[b].live[i];
            PhysicsComponent* other = Physics(data.entity);
            if (other == nullptr) {
                continue;
            }
            const bool collidable = other->IsCollidable();
            const Zudad::ORect<float> rect = other->GetPhyCollision(false);
            const float centre = CentreX(rects.body);
            // Ground counts when it spans the runner's centre, at any height: mPlayerOnGround does
            // not say that the feet touch it. Of several, the highest top is kept. This comes
            // before the collidable test of the player, so the ground stays known for a runner
            // that cannot collide.
            if (data.type == ET_GROUND && collidable && rect.left < centre && centre < rect.right) {
                mPlayerOnGround = true;
                mPlayerGroundTop = std::min(mPlayerGroundTop, rect.top);
            }
            if (!collidable || !playerCollidable) {
                continue;
            }
            // While sprinting, this loop reports contacts but pushes nothing. Types in
            // kSprintBehindMask are hit once their centre is left of the runner's, at any height;
            // the others need a real overlap.
            if (state == PLAYER_STATE_SPRINT) {
                const bool hit = InMask(kSprintBehindMask, data.type) ? CentreX(rect) < centre
                                                                      : IsRectOverlap(rects.body, rect);
                if (hit && data.type <= ET_MOVEMONSTER) {
                    ReportSceneContact(player, data, CT_OVERLAP);
                }
                continue;
            }
            if (InMask(kSolidMask, data.type) && IsRectOverlap(swept, rect)) {
                if (IsRectOverlap(rects.body, rect)) {
                    CollideSolid(player, data, rect, rects.body, cur);
                } else if (ComputeCollideType(mPrevPlayerPos, cur, rects.body, rect) == CT_TOP) {
                    // Passed right through it within one tick: it lands on its top. The feet
                    // go back to the top, however thin the object.
                    mPlayerOnScene = true;
                    const bool keepPlace = data.type == ET_MONSTER && IsRunnerPassingThrough(player);
                    if (!keepPlace) {
                        MoveBy(player, 0.0f, -(rects.body.bottom - rect.top));
                    }
                    ReportSceneContact(player, data, CT_TOP);
                }
                // The push and the handlers may have moved the runner. With the old values, two
                // thin objects with their tops at 100 would each lift feet at 130 by 30.
                rects = TakeRunnerRects(player);
                cur = physics->GetPosition();
                swept = Union(swept, rects.body);
            }
            // A type in both the solid and the deadly mask can report twice in one pass.
            if ((InMask(kDeadlyMask, data.type) && IsRectOverlap(rects.dead, rect)) ||
                (InMask(kItemMask, data.type) && IsRectOverlap(rects.item, rect))) {
                ReportSceneContact(player, data, CT_OVERLAP);
            }
        }
    }

    bool onScene = mPlayerOnScene;
    // Sent on false as well, so the runner learns that it has lost its support.
    Send(player, kEventSceneSupported, &onScene);
    const Zudad::ORect<float> body = physics->GetPhyCollision(false);
    UpdateFlyStarCollision(body, kEventSceneContact);
    // UpdateBlackHoleCollision takes only the body, so the player under test is handed over
    // through this member.
    mTestedPlayer = player;
    UpdateBlackHoleCollision(body);
    mTestedPlayer = nullptr;
    // Stored last, so the next sweep starts from the position the pushes and handlers left.
    mPrevPlayerPos = physics->GetPosition();
}

// MONSTER_FLOAT and MONSTER_MOVE are judged by the move first: from above or below, the contact is
// reported without pushing the runner or marking it as supported. Other types get the full
// response against their own rectangle.
void SceneSpawnAIComp::CollideSolid(Zudad::Entity* player, const EntityData& data,
                                    const Zudad::ORect<float>& rect, const Zudad::ORect<float>& body,
                                    const Zudad::Vec2D<float>& cur) {
    const bool monster = data.type == ET_MONSTER || data.type == ET_MOVEMONSTER;
    const int32_t monsterType = monster ? MonsterTypeOf(data.entity) : MONSTER_NORMAL;
    CollideType type = CT_NONE;
    if (monsterType == MONSTER_FLOAT || monsterType == MONSTER_MOVE) {
        type = ComputeCollideType(mPrevPlayerPos, cur, body, rect);
        if (type == CT_TOP || type == CT_BOTTOM) {
            ReportSceneContact(player, data, type);
            return;
        }
        auto* monsterBody = data.entity->GetComponent<MonsterPhyComp>(kFamilyPhysicsRect);
        if (monsterBody == nullptr) {
            return;
        }
        const Zudad::ORect<float> extra = monsterBody->GetExtraPhyCollision();
        // From the side, or when no side could be told, the extra rectangle replaces rect for both
        // the test and the push. ProcessCollideWithScene overwrites type, so the report carries
        // its result.
        if (IsRectOverlap(body, extra) && ProcessCollideWithScene(player, extra, data.type, type)) {
            ReportSceneContact(player, data, type);
        }
        return;
    }
    if (ProcessCollideWithScene(player, rect, data.type, type)) {
        ReportSceneContact(player, data, type);
    }
}

// Serves the runner and the pet, which differ in the event id. The size is read again each round,
// so a handler that shortens mFlyStars cannot lead the loop past its end.
void SceneSpawnAIComp::UpdateFlyStarCollision(const Zudad::ORect<float>& rect, int32_t id) {
    for (size_t i = 0; i < mFlyStars.size(); ++i) {
        Zudad::Entity* star = mFlyStars[i].entity;
        PhysicsComponent* physics = Physics(star);
        if (physics != nullptr && physics->IsCollidable() &&
            IsRectOverlap(physics->GetPhyCollision(false), rect)) {
            Send(star, id, star);
        }
    }
}

// No hole is entered during a black-hole level or the fever. Only the horizontal distance from the
// runner's right edge to the hole's left edge counts; the height is not looked at.
void SceneSpawnAIComp::UpdateBlackHoleCollision(const Zudad::ORect<float>& body) {
    GameData* data = RunData();
    if (data == nullptr || data->blackHoleLevel || data->feverOn) {
        return;
    }
    Zudad::Entity* player = mTestedPlayer != nullptr ? mTestedPlayer : CurrentPlayer();
    PlayerAIComp* ai = RunnerAI(player);
    for (size_t i = 0; i < data->blackHoles.size(); ++i) {
        Zudad::Entity* hole = data->blackHoles[i].entity;
        PhysicsComponent* physics = Physics(hole);
        if (physics == nullptr || !physics->IsCollidable()) {
            continue;
        }
        const float reach = kBlackHoleReach * mScale;
        if (!(std::fabs(body.right - physics->GetPhyCollision(false).left) < reach)) {
            continue;
        }
        if (ai == nullptr || !ai->IsCanEnterBlackHole()) {
            continue;
        }
        // The index and the counter are written before the event, so the hole's handler already
        // sees them.
        data->curBlackHole = static_cast<int32_t>(i);
        ++data->blackHolesEntered;
        Send(hole, kEventSceneContact, nullptr);
    }
}

// Only x is compared. With a scaled reach of 100 and a collidable pipeline from 500 to 800, a
// runner spanning 380..410 already gets false, and it does so until its left edge is beyond 800.
// Without a player the answer is true.
bool SceneSpawnAIComp::IsOutOfPipeLine() const {
    Zudad::Entity* player = CurrentPlayer();
    if (player == nullptr) {
        return true;
    }
    const Zudad::ORect<float> runner = GetEntityBody(player);
    const float reach = kPipelineReach * mScale;
    for (const SceneBlockData& block : mStream) {
        for (const EntityData& data : block.live) {
            PhysicsComponent* physics = data.type == ET_PIPELINE ? Physics(data.entity) : nullptr;
            if (physics == nullptr || !physics->IsCollidable()) {
                continue;
            }
            const Zudad::ORect<float> body = physics->GetPhyCollision(false);
            if (runner.right >= body.left - reach && body.right >= runner.left) {
                return false;
            }
        }
    }
    return true;
}

// out is written even when the answer is false, so use it on true only. Both values date from the
// last collision pass.
bool SceneSpawnAIComp::GetPlayerBottomGroundPos(float& out) const {
    out = mPlayerGroundTop;
    return mPlayerOnGround;
}

bool SceneSpawnAIComp::GetPetBottomGroundPos(float& out) const {
    out = mPet.groundTop;
    return mPet.onGround;
}

bool SceneSpawnAIComp::GetThiefBottonGroundPos(float& out) const {
    out = mThief.groundTop;
    return mThief.onGround;
}

// Relies on mPlayerOnScene from the last collision pass, so a runner without support stays where
// it is.
void SceneSpawnAIComp::MovePlayerWithScene(float dy) {
    if (mPlayerOnScene) {
        MoveBy(CurrentPlayer(), 0.0f, dy);
    }
}

// ---- Pet and thief ----

SceneSpawnAIComp::CrawlerGround SceneSpawnAIComp::WalkCrawlerGround(Zudad::Entity* crawler, bool jumpDown) {
    // Crawlers know no walls: a ground or cloud ladder they overlap lifts them onto its top. The
    // walk also gathers the ground in the crawler's column, the next one ahead and how much of the
    // current one is left, and decides on a leap from these.
    CrawlerGround result;
    PhysicsComponent* physics = Physics(crawler);
    if (physics == nullptr) {
        return result;
    }
    Zudad::ORect<float> body = physics->GetPhyCollision(false);
    bool hasNext = false;
    Zudad::ORect<float> next;
    float remaining = 0.0f;
    for (const SceneBlockData& block : mStream) {
        for (const EntityData& data : block.live) {
            if (data.type != ET_GROUND && data.type != ET_CLOUDLADDER) {
                continue;
            }
            PhysicsComponent* other = Physics(data.entity);
            if (other == nullptr || !other->IsCollidable()) {
                continue;
            }
            const Zudad::ORect<float> rect = other->GetPhyCollision(false);
            const float centre = CentreX(body);
            if (rect.left < centre && centre < rect.right) {
                result.onGround = true;
                result.groundTop = std::min(result.groundTop, rect.top);
            }
            // Takes the first match in stream order and does not search for the nearest, so it
            // relies on the stream running from left to right.
            if (!hasNext && rect.left > body.left) {
                hasNext = true;
                next = rect;
            }
            // The body is read again so that a further overlap is measured from the new height. A
            // later landing overwrites remaining, so the last one counts.
            if (IsRectOverlap(body, rect)) {
                MoveBy(crawler, 0.0f, rect.top - body.bottom);
                body = physics->GetPhyCollision(false);
                result.landed = true;
                remaining = rect.right - CentreX(body);
            }
        }
    }

    // The leap target when no ground is known ahead. On a screen 1280 high the factor is 2: 720 to
    // the right of the crawler, at y 1000.
    const float h = RenderHeight();
    const Zudad::Vec2D<float> screenTarget(physics->GetPosition().x + kCrawlerLeapX * h / kSpawnDesignHeight,
                                           kCrawlerFloorY * h / kSpawnDesignHeight);
    // In a gap with jumpDown set, a leap to the next ground waits until the feet are below its
    // top; until then no target is given.
    if (!result.onGround && jumpDown) {
        if (hasNext && next.top < body.bottom) {
            result.hasTarget = true;
            result.target = Zudad::Vec2D<float>(next.left, next.top);
        } else if (!hasNext && body.bottom > kCrawlerFloorY) {
            result.hasTarget = true;
            result.target = screenTarget;
        }
    } else if (result.landed && remaining < kCrawlerNextGroundReach) {
        // On a surface, the leap comes when less than kCrawlerNextGroundReach is left between the
        // crawler's centre and the surface's right end.
        result.hasTarget = true;
        result.target = hasNext ? Zudad::Vec2D<float>(next.left, next.top) : screenTarget;
    }
    return result;
}

// Replaces the whole state, so nothing of the last walk survives. A leap is sent before the landed
// flag, which goes out even when false. The target is two floats, x then y, in a local array that
// ends with the block.
void SceneSpawnAIComp::ApplyCrawlerWalk(Zudad::Entity* crawler, bool jumpDown, CrawlerGround& state,
                                        int32_t jumpEvent, int32_t landedEvent) {
    state = WalkCrawlerGround(crawler, jumpDown);
    if (state.hasTarget) {
        float target[2] = {state.target.x, state.target.y};
        Send(crawler, jumpEvent, target);
    }
    bool landed = state.landed;
    Send(crawler, landedEvent, &landed);
}

void SceneSpawnAIComp::UpdatePetSceneCollision() {
    Zudad::Entity* pet = PetManager::self != nullptr ? PetManager::self->GetCurrentPet() : nullptr;
    auto* petAI = pet != nullptr ? dynamic_cast<PetAIComp*>(pet->GetComponent(Zudad::kFamilyAI)) : nullptr;
    if (petAI == nullptr) {
        mPet = CrawlerGround();
        return;
    }
    // This stands before the crawl check because flying pets touch stars too.
    UpdateFlyStarCollision(GetEntityBody(pet), kEventPetContact);
    if (petAI->GetPetType() != PET_ACTION_CRAWL) {
        // A flying pet stands on nothing; no ground of an earlier pet may stay behind.
        mPet = CrawlerGround();
        return;
    }
    // The static_cast holds only while PET_ACTION_CRAWL is reported by CrawlPetAIComp or a class
    // derived from it.
    ApplyCrawlerWalk(pet, static_cast<CrawlPetAIComp*>(petAI)->IsJumpDown(), mPet, kEventPetJump,
                     kEventPetLanded);
}

void SceneSpawnAIComp::UpdateThiefSceneCollision() {
    // A thief kept outside the world (before its warning, after its catch) is not tested.
    Zudad::Entity* thief = ThiefManager::self != nullptr && ThiefManager::self->IsReleased()
                               ? ThiefManager::self->GetCurThief()
                               : nullptr;
    if (thief == nullptr) {
        mThief = CrawlerGround();
        return;
    }
    Zudad::Entity* player = CurrentPlayer();
    PlayerAIComp* ai = RunnerAI(player);
    // The touch goes straight to the thief's AI component and not through the entity's OnEvent, as
    // Send would do. The walk below runs with or without a touch.
    if (player != nullptr && ai != nullptr && ai->IsCollidable() &&
        IsRectOverlap(GetEntityBody(thief), GetEntityBody(player))) {
        if (Zudad::Component* thiefAI = thief->GetComponent(Zudad::kFamilyAI)) {
            Zudad::Event touched(EVENT_CATEGORY_ENTITY, kEventThiefTouched);
            thiefAI->OnEvent(&touched);
        }
    }
    const auto* runner = thief->GetComponent<ThiefAIComp>(Zudad::kFamilyAI);
    ApplyCrawlerWalk(thief, runner != nullptr && runner->IsJumpDown(), mThief, kEventThiefJump,
                     kEventThiefLanded);
}

} // namespace HalvornGame
