/*
 * Tests how monsters break, score, drop stars, sound, look and walk. MakeMonster assembles AI,
 * physics, visual and, if wanted, audio, after which an event with id 120 breaks the standing
 * types 0 and 1, and 408 the floating and moving types 2 and 3. What a break causes is read from
 * mRecorder, where 168 is the score and 122 the dropped star, and from the totals in Run(). The
 * recorder, Run() and mFactors outlive a single monster, so loops clear the recorder or compare
 * with values taken beforehand.
 */
#include <gtest/gtest.h>

#include "CourseObjectFixture.h"
#include "MonsterAIComp.h"
#include "MonsterAudioComp.h"
#include "MonsterPhyComp.h"
#include "MonsterVisualComp.h"
#include "MoveMonsterAIComp.h"
#include "NP2DSActorRef.h"

namespace MonsterTestCases {

using namespace HalvornGame;
using courseobjects::CourseObjectFixture;

namespace {

// Counts the break sounds instead of playing them.
class CountingMonsterAudio : public MonsterAudioComp {
public:
    // The list is borrowed from the test and shared with clones, so sounds from all monsters end
    // up in one sequence and must not outlast it.
    explicit CountingMonsterAudio(std::vector<int32_t>* played) : mPlayed(played) {}
    Zudad::Component* Clone() const override { return new CountingMonsterAudio(mPlayed); }

protected:
    // Replaces just the last step, the playing itself. The decision whether a sound is due stays
    // with the base class and is what the test measures.
    void PlayBreakSound(int32_t id) override { mPlayed->push_back(id); }

private:
    std::vector<int32_t>* mPlayed;
};

class MonsterTest : public CourseObjectFixture {
protected:
    struct Monster {
        Zudad::Entity* entity;
        MonsterAIComp* ai;
        MonsterVisualComp* visual;
        MonsterPhyComp* physics;
    };

    // Passing an AI lets a test use a subclass such as MoveMonsterAIComp; without one a plain
    // monster AI is created. The audio component is left out unless a test asks for it.
    Monster MakeMonster(int32_t type, float x, MonsterAIComp* ai = nullptr,
                        Zudad::Component* audio = nullptr) {
        ai = ai != nullptr ? ai : new MonsterAIComp();
        auto* visual = new MonsterVisualComp();
        auto* physics = new MonsterPhyComp();
        std::vector<std::pair<Zudad::Component*, Json::Value>> parts = {
            {ai, Json::Value()}, {physics, Json::Value()}, {visual, courseobjects::MonsterVisualSettings()}};
        if (audio != nullptr) {
            parts.push_back({audio, Json::Value()});
        }
        Zudad::Entity* entity = MakeObject(parts, x, 300.0f);
        // The type decides the actors and the body, so it is set here, before a test gets to read
        // either.
        ai->SetMonsterType(type);
        return {entity, ai, visual, physics};
    }
};

struct ScoreCase {
    const char* name;
    int32_t type;
    float coefficient;
    uint32_t luckyTimes;
    // Plain points before any factor: 80 for the large monster, 50 for the others.
    uint32_t points;
    // The factor expected in the score event, with the lucky times already worked in. Three times
    // turn a coefficient of 2 into 4, while a single one leaves it at 2.
    float factor;
};

TEST_F(MonsterTest, BreakScoresFiftyOrEightyPointsTimesTheCoefficientAndTheLuckyTimes) {
    const ScoreCase cases[] = {
        {"monster", 0, 1.5f, 0, 50, 1.5f},           {"large monster", 1, 1.5f, 0, 80, 1.5f},
        {"floating monster", 2, 2.0f, 0, 50, 2.0f},  {"moving monster", 3, 1.0f, 0, 50, 1.0f},
        {"lucky three times", 1, 2.0f, 3, 80, 4.0f}, {"lucky once adds nothing", 0, 2.0f, 1, 50, 2.0f},
    };
    for (const ScoreCase& c : cases) {
        // The number of lucky times sits in the low 16 bits, below the value in the high half.
        Run().luckyPropWord = (14u << 16) | c.luckyTimes;
        // The run's totals keep growing from case to case, so each case checks the difference.
        const uint32_t partBefore = Run().scoreParts[SCORE_TYPE_MONSTER];
        const uint32_t scoreBefore = Run().curScore;
        mFactors.monsterFactor = c.coefficient;
        mRecorder->heard_.clear();
        Monster m = MakeMonster(c.type, 200.0f);
        Send(m.entity, 10, c.type >= 2 ? 408 : 120);
        ASSERT_TRUE(m.ai->IsBroken()) << c.name;
        ASSERT_EQ(mRecorder->Count(168), 1u) << c.name;
        // Taking the first entry relies on the recorder having been cleared for this case and on
        // the score being the first event heard after it.
        const ScoreData& score = mRecorder->heard_[0].score;
        EXPECT_EQ(score.score, c.points) << c.name;
        EXPECT_FLOAT_EQ(score.factor, c.factor) << c.name;
        EXPECT_FLOAT_EQ(score.position.x, 200.0f) << c.name;
        EXPECT_FLOAT_EQ(score.position.y, 300.0f) << c.name;
        // The monster part of the score takes the plain points, while the running score takes
        // points times factor. In the lucky case that is 80 against 320.
        EXPECT_EQ(Run().scoreParts[SCORE_TYPE_MONSTER] - partBefore, c.points) << c.name;
        EXPECT_EQ(Run().curScore - scoreBefore,
                  static_cast<uint32_t>(static_cast<float>(c.points) * c.factor))
            << c.name;
    }
}

TEST_F(MonsterTest, AFlyStarChanceOfOneOrMoreDropsAStarAtEveryBreakAndZeroNever) {
    for (float rate : {1.0f, 1.5f, 0.0f}) {
        mFactors.flyStarRate = rate;
        mRecorder->heard_.clear();
        // Twenty breaks make a rate that is merely close to certain, or close to zero, likely to
        // show up in the count.
        for (int i = 0; i < 20; ++i) {
            Monster m = MakeMonster(0, 100.0f + static_cast<float>(i));
            Send(m.entity, 10, 120);
        }
        EXPECT_EQ(mRecorder->Count(122), rate >= 1.0f ? 20u : 0u) << rate;
    }
    // The star is dropped where the monster stood.
    mFactors.flyStarRate = 1.0f;
    mRecorder->heard_.clear();
    Monster m = MakeMonster(1, 640.0f);
    Send(m.entity, 10, 120);
    ASSERT_EQ(mRecorder->Count(122), 1u);
    // A break also sends the score event, so the star has to be picked out by its id. Its two
    // numbers are the monster's x and y.
    for (const courseobjects::Heard& h : mRecorder->heard_) {
        if (h.id == 122) {
            EXPECT_FLOAT_EQ(h.a, 640.0f);
            EXPECT_FLOAT_EQ(h.b, 300.0f);
        }
    }
}

TEST_F(MonsterTest, OnlyTheScreenClearWidensTheStripAndAMonsterBreaksOnce) {
    // The screen clear's payload is a factor for the strip's width: 960 times 1.5 is 1440, which
    // takes in a monster at 1000.
    float wide = 1.5f;
    struct StripCase {
        const char* name;
        int32_t id;
        float x;
        bool withPayload;
        bool breaks;
    };
    // Monster bodies are (0, 0)-(11, 21) (frame 1) or (0, 0)-(14, 24) (frame 4 of the floating ones).
    const StripCase cases[] = {
        {"120 inside one screen", 120, 900.0f, false, true},
        {"120 beyond one screen", 120, 1000.0f, false, false},
        {"120 widened by 1.5", 120, 1000.0f, true, true},
        {"408 ignores the payload's width", 408, 1000.0f, true, false},
        {"408 inside one screen", 408, 900.0f, true, true},
        {"left edge on the strip's end", 120, 960.0f, false, false},
        {"right edge on the camera", 120, -11.0f, false, false},
    };
    // With the camera at 0 the strip runs from 0 to 960, and merely touching an end does not
    // count. A monster at 960 starts where the strip stops, and one at -11 with a body 11 wide
    // ends at 0, so both survive.
    for (const StripCase& c : cases) {
        Monster m = MakeMonster(c.id == 408 ? 2 : 0, c.x);
        uint8_t fromAbove = 0;
        // The payload's type depends on the id: 120 carries a float, 408 a single byte telling the
        // direction. The two must not be mixed up, since the receiver gets just an untyped
        // pointer. Without a payload the strip is one screen wide.
        Send(m.entity, 10, c.id,
             c.withPayload ? (c.id == 120 ? static_cast<void*>(&wide) : &fromAbove) : nullptr);
        EXPECT_EQ(m.ai->IsBroken(), c.breaks) << c.name;
        EXPECT_EQ(m.ai->IsCollidable(), !c.breaks) << c.name;
    }
    // The breaks in the loop left their own score events behind, which would spoil the count of
    // one.
    mRecorder->heard_.clear();
    Monster m = MakeMonster(0, 100.0f);
    Send(m.entity, 10, 120);
    Send(m.entity, 10, 120);
    EXPECT_EQ(mRecorder->Count(168), 1u);
    // Back in its pool it is whole again.
    m.entity->OnRemove(false);
    EXPECT_FALSE(m.ai->IsBroken());
}

TEST_F(MonsterTest, TypesPickTheirActorsBodiesAndBreakLooks) {
    Monster standing = MakeMonster(0, 100.0f);
    EXPECT_EQ(standing.visual->GetMainActor()->GetActorFileID(), ActorID("Sea.npAction"));
    const Zudad::ORect<float> body = standing.physics->GetBodyCollision();
    EXPECT_FLOAT_EQ(body.right, 11.0f);
    EXPECT_FLOAT_EQ(body.bottom, 21.0f);
    EXPECT_EQ(standing.visual->GetBounding(), body);
    // The extra body is the second rectangle, moved to the entity.
    const Zudad::ORect<float> extra = standing.physics->GetExtraPhyCollision();
    // The rectangle (2, 4)-(6, 8) is shifted by the entity's position (100, 300). Unlike the body
    // collision, which stays local, this one is in course coordinates.
    EXPECT_FLOAT_EQ(extra.left, 102.0f);
    EXPECT_FLOAT_EQ(extra.top, 304.0f);
    EXPECT_FLOAT_EQ(extra.right, 106.0f);
    EXPECT_FLOAT_EQ(extra.bottom, 308.0f);

    Monster floating = MakeMonster(2, 100.0f);
    EXPECT_EQ(floating.visual->GetMainActor()->GetActorFileID(), ActorID("Common.npAction"));
    EXPECT_FLOAT_EQ(floating.physics->GetBodyCollision().right, 14.0f);
    // A payload of 1 means the hit came from below, 0 from above.
    uint8_t fromBelow = 1;
    Send(floating.entity, 10, 408, &fromBelow);
    // From below: its own burst first, the puff 30 pixels higher afterwards.
    EXPECT_FALSE(floating.visual->GetMainActor()->IsVisible());
    EXPECT_TRUE(floating.visual->GetSecondActor()->mPlaying);
    EXPECT_FALSE(floating.visual->GetBreakActor()->mPlaying);
    EXPECT_FLOAT_EQ(floating.visual->GetBreakActor()->GetLocalTrans().y, -30.0f);
    // The puff waits for the burst: only the report that this very actor has finished starts it.
    Send(floating.entity, 10, 12, floating.visual->GetSecondActor());
    EXPECT_FALSE(floating.visual->GetSecondActor()->IsVisible());
    EXPECT_TRUE(floating.visual->GetBreakActor()->mPlaying);

    Monster above = MakeMonster(3, 100.0f);
    uint8_t fromTop = 0;
    Send(above.entity, 10, 408, &fromTop);
    // From above there is no burst, so the puff plays at once and without the 30 pixel lift.
    EXPECT_FALSE(above.visual->GetSecondActor()->mPlaying);
    EXPECT_TRUE(above.visual->GetBreakActor()->mPlaying);
    EXPECT_FLOAT_EQ(above.visual->GetBreakActor()->GetLocalTrans().y, 0.0f);
    above.entity->OnRemove(false);
    EXPECT_TRUE(above.visual->GetMainActor()->IsVisible());
    EXPECT_FALSE(above.visual->GetBreakActor()->IsVisible());
}

TEST_F(MonsterTest, StyleTwoMonstersReadWarehouseResFileAndBeyondTheSwitchTheSecondLook) {
    const std::pair<GameStyle, uint32_t> styles[] = {{GAME_STYLE_SEA, ActorID("Sea.npAction")},
                                                     {GAME_STYLE_CHURCH, ActorID("Church.npAction")},
                                                     {GAME_STYLE_WAREHOUSE, ActorID("Warehouse.npAction")},
                                                     {GAME_STYLE_GULF, ActorID("Gulf.npAction")}};
    // The two names differ in one capital letter and are separate files, so the comparison in the
    // loop can tell which spelling was read.
    ASSERT_NE(ActorID("Warehouse.npAction"), ActorID("WareHouse.npAction"));
    for (const auto& [style, file] : styles) {
        // The style has to be in place before the monster is made, as its file is chosen from it.
        Run().SetGameStyle(style);
        Monster m = MakeMonster(0, 100.0f);
        EXPECT_EQ(m.visual->GetSpriteFileID(), file) << style;
    }
    // The loop leaves the last style behind, so it is set back before the two looks are compared.
    Run().SetGameStyle(GAME_STYLE_SEA);
    Run().countedCourseDistance = 500;
    Monster before = MakeMonster(0, 499.0f);
    // A monster standing exactly on the switch already takes the second look. The body widths, 11
    // and 12, tell the looks apart.
    Monster beyond = MakeMonster(0, 500.0f);
    EXPECT_FLOAT_EQ(before.physics->GetBodyCollision().right, 11.0f); // "Monster"
    EXPECT_FLOAT_EQ(beyond.physics->GetBodyCollision().right, 12.0f); // "Monster_2"
}

TEST_F(MonsterTest, OneScreenClearSoundsOnceHoweverManyMonstersItReaches) {
    // The record of the last plays is shared by all monster audio components, so plays from
    // earlier tests could otherwise silence the first sound here.
    MonsterAudioComp::ResetLastPlays();
    std::vector<int32_t> played;
    for (int i = 0; i < 5; ++i) {
        Monster m = MakeMonster(0, 100.0f + 50.0f * static_cast<float>(i), nullptr,
                                new CountingMonsterAudio(&played));
        // Broadcast goes to adopted entities, unlike Send, which is aimed at a single one.
        Adopt(m.entity);
    }
    float factor = 1.0f;
    Broadcast(120, &factor);
    EXPECT_EQ(played, std::vector<int32_t>{120});
    // A second clear in the same frame adds nothing; the next frame's clear sounds again, and
    // the floating monsters' sound is counted apart.
    Broadcast(120, &factor);
    // Moves on to the next frame, which is what allows the same sound again.
    Zudad::EntityManager::self->Update(0.016f);
    Broadcast(120, &factor);
    // These monsters are of type 0 and were broken by the first clear, yet both later events still
    // sound: the audio answers to the event itself, not to a break. The 408 also sounds in the
    // same frame as the 120 before it.
    Broadcast(408);
    EXPECT_EQ(played, (std::vector<int32_t>{120, 120, 408}));
}

TEST_F(MonsterTest, AMovingMonsterWaitsForTheCharactorWithinOneScreenAndStopsBehindTheCamera) {
    Zudad::Entity* charactor = MakeCharactor(0.0f);
    auto* ai = new MoveMonsterAIComp();
    Monster m = MakeMonster(3, 960.0f, ai);
    EXPECT_FLOAT_EQ(ai->GetTriggerDistance(), 960.0f);
    EXPECT_FLOAT_EQ(ai->GetSpeed(), 240.0f);
    // A speed of 100 replaces the default 240 to give round distances: 50 pixels in half a second.
    ai->SetSpeed(100.0f);
    ai->OnUpdate(0.5f);
    // Exactly one render width ahead: still waiting.
    EXPECT_EQ(ai->GetWalkState(), MoveMonsterAIComp::WALK_WAITING);
    EXPECT_FLOAT_EQ(SceneObjectParts::Position(m.entity).x, 960.0f);
    // The distance drops to 959, just under the trigger distance of 960.
    SceneObjectParts::MoveTo(charactor, Zudad::Vec2D<float>(1.0f, 0.0f));
    ai->OnUpdate(0.5f);
    // One pixel closer: it walks in this very tick.
    EXPECT_EQ(ai->GetWalkState(), MoveMonsterAIComp::WALK_WALKING);
    EXPECT_FLOAT_EQ(SceneObjectParts::Position(m.entity).x, 910.0f);
    // Paused, it stands.
    Zudad::Event pause(5, 107);
    ai->OnEvent(&pause);
    ai->OnUpdate(0.5f);
    EXPECT_FLOAT_EQ(SceneObjectParts::Position(m.entity).x, 910.0f);
    Zudad::Event resume(5, 108);
    ai->OnEvent(&resume);
    // The monster stands at 910. The next update takes it to 900, level with the camera and not
    // yet behind it, so it is still walking; the one after that ends the walk.
    SetCameraX(900.0f);
    ai->OnUpdate(0.1f);
    EXPECT_EQ(ai->GetWalkState(), MoveMonsterAIComp::WALK_WALKING);
    ai->OnUpdate(0.1f);
    EXPECT_EQ(ai->GetWalkState(), MoveMonsterAIComp::WALK_DONE);
    // The resting place is taken from the entity, so the check holds that a finished monster stays
    // put, wherever exactly it stopped.
    const float stopped = SceneObjectParts::Position(m.entity).x;
    ai->OnUpdate(1.0f);
    EXPECT_FLOAT_EQ(SceneObjectParts::Position(m.entity).x, stopped);
    // Pooled, it waits again at the default speed.
    m.entity->OnRemove(false);
    EXPECT_EQ(ai->GetWalkState(), MoveMonsterAIComp::WALK_WAITING);
    EXPECT_FLOAT_EQ(ai->GetSpeed(), 240.0f);
}

} // namespace

} // namespace MonsterTestCases
