#pragma once

// Shared pieces of the pick-up tests: a runner the test places by hand and a listener that keeps
// the category-10 events the pick-ups send, with copies of their payloads.

#include <cstdint>
#include <vector>

#include "Component.h"
#include "Event.h"
#include "GameData.h"
#include "PickupRunner.h"
#include "StarAIComp.h"

namespace pickuptest {

// A runner whose get-item rectangle, magnet and pull the test sets; the body centre is the
// rectangle's centre.
class TestRunner : public HalvornGame::PickupRunnerSource {
public:
    Zudad::Entity* GetRunnerEntity() const override { return entity; }
    bool IsMagnet() const override { return magnet; }
    float GetMagnetRadius() const override { return radius; }
    float GetMagnetPullSpeed() const override { return pullSpeed; }
    float GetBonusScoreFactor() const override { return bonusFactor; }
    bool GetItemRect(bool swept, Zudad::ORect<float>& out) const override {
        (void)swept;
        out = item;
        return present;
    }
    bool GetBodyCentre(Zudad::Vec2D<float>& out) const override {
        out = Zudad::Vec2D<float>((item.left + item.right) * 0.5f, (item.top + item.bottom) * 0.5f);
        return present;
    }

    // Puts the runner's 40 x 40 get-item rectangle centred on (x, y).
    void PlaceAt(float x, float y) { item = Zudad::ORect<float>(x - 20.0f, y - 20.0f, x + 20.0f, y + 20.0f); }

    Zudad::Entity* entity = nullptr;
    bool present = true;
    bool magnet = false;
    float radius = 400.0f;
    float pullSpeed = 1000.0f;
    float bonusFactor = 1.0f;
    Zudad::ORect<float> item{-10000.0f, -10000.0f, -9960.0f, -9960.0f};
};

// Installs a runner for one test and puts the current character back after it.
class RunnerScope {
public:
    explicit RunnerScope(const TestRunner* runner) { HalvornGame::PickupRunner::SetSource(runner); }
    ~RunnerScope() { HalvornGame::PickupRunner::SetSource(nullptr); }
    RunnerScope(const RunnerScope&) = delete;
    RunnerScope& operator=(const RunnerScope&) = delete;
};

// One category-10 event with a copy of the payload it carried.
struct Heard {
    int32_t id = 0;
    HalvornGame::ScoreData score;     // 119, 168
    HalvornGame::StarEventData star{}; // 155
    int32_t value = 0;                // 209
};

// Keeps the category-10 events its entity receives (family 7, free in the game).
class Listener : public Zudad::Component {
public:
    void OnEvent(Zudad::Event* event) override {
        if (event->mCategory != 10 || event->mId <= 3) {
            return;
        }
        Heard heard;
        heard.id = event->mId;
        if (event->mData != nullptr) {
            if (event->mId == 119 || event->mId == 168) {
                heard.score = *static_cast<const HalvornGame::ScoreData*>(event->mData);
            } else if (event->mId == 155) {
                heard.star = *static_cast<const HalvornGame::StarEventData*>(event->mData);
            } else if (event->mId == 209) {
                heard.value = *static_cast<const int32_t*>(event->mData);
            }
        }
        heard_.push_back(heard);
    }
    Zudad::Component* Clone() const override { return new Listener(); }
    int32_t GetFamily() const override { return 7; }

    std::vector<Heard> Of(int32_t id) const {
        std::vector<Heard> found;
        for (const Heard& h : heard_) {
            if (h.id == id) {
                found.push_back(h);
            }
        }
        return found;
    }
    std::vector<Heard> heard_;
};

} // namespace pickuptest
