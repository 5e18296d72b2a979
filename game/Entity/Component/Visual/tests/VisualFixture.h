#pragma once

// Shared pieces of the visual tests: a bundle with one frame file and one actor file registered,
// the visual manager, entities built by hand with a transform, a visual and a recorder of the
// events the visual posts to its entity.

#include <gtest/gtest.h>
#include <json/json.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "Component.h"
#include "Entity.h"
#include "Event.h"
#include "NP2DSActorFileMgr.h"
#include "NP2DSFrameFileMgr.h"
#include "NP2DSImageFileMgr.h"
#include "NPConfig.h"
#include "NuboVisualComponent.h"
#include "NuboVisualManager.h"
#include "TestSupport.h"
#include "TransformComponent.h"

namespace visualtest {

// Frame file Guid 50: "Square" is hit inside (0, 0)-(8, 8), "Big" inside (0, 0)-(16, 16).
inline constexpr const char* kFrames = R"(<FrameList>
<Frame ID="0" Name="Square"><ColliderList><Collider LT="0" TP="0" RT="8" BM="8"/></ColliderList></Frame>
<Frame ID="1" Name="Big"><ColliderList><Collider LT="0" TP="0" RT="16" BM="16"/></ColliderList></Frame>
</FrameList>)";

// Actor file Guid 51, one animation frame = 10 ms:
//  "Walk": ten frames, not looping; its "Body" layer shows Square and marks "step" at 0 and 5.
//  "Loop": four frames, looping.
inline constexpr const char* kActors = R"(<ActorList>
<Actor ID="0" Name="Walk"><LayerList><Layer Name="Body">
<FrameRef Resfile="50" Frameid="0"><Time>0</Time><Event>step</Event></FrameRef>
<FrameRef Resfile="50" Frameid="0"><Time>5</Time><Event>step</Event></FrameRef>
<FrameRef Resfile="50" Frameid="0"><Time>10</Time></FrameRef>
</Layer></LayerList></Actor>
<Actor ID="1" Name="Loop"><Loop>True</Loop><LayerList><Layer Name="Body">
<FrameRef Resfile="50" Frameid="0"><Time>0</Time></FrameRef>
<FrameRef Resfile="50" Frameid="0"><Time>4</Time></FrameRef>
</Layer></LayerList></Actor>
</ActorList>)";

// A runner's frame file (Guid 60 where a test registers it): frame 0 is the figure with the
// body, dead and get-item rectangles, frame 1 an effect.
inline constexpr const char* kRunnerFrames = R"(<FrameList>
<Frame ID="0" Name="Runner"><ColliderList>
<Collider LT="-20" TP="-100" RT="20" BM="0"/>
<Collider LT="-15" TP="-90" RT="15" BM="-10"/>
<Collider LT="-30" TP="-110" RT="30" BM="0"/>
</ColliderList></Frame>
<Frame ID="1" Name="Fx"/>
</FrameList>)";

// An actor file of the named actors (looping or not), each showing the frame of Guid 60 for
// length animation frames.
inline std::string RunnerActors(std::initializer_list<std::pair<const char*, bool>> names, int frame,
                                int length = 8) {
    std::string text = "<ActorList>";
    int id = 0;
    for (const auto& [name, loop] : names) {
        const std::string ref = "<FrameRef Resfile=\"60\" Frameid=\"" + std::to_string(frame) + "\">";
        text += "<Actor ID=\"" + std::to_string(id++) + "\" Name=\"" + name + "\">";
        text += loop ? "<Loop>True</Loop>" : "";
        text += "<LayerList><Layer Name=\"Body\">" + ref + "<Time>0</Time></FrameRef>" + ref + "<Time>" +
                std::to_string(length) + "</Time></FrameRef></Layer></LayerList></Actor>";
    }
    return text + "</ActorList>";
}

// What an entity received: event ids of category 10 and, for the touch events, the hit node.
struct Received {
    int32_t id;
    const void* node;
};

// Records the category-10 events its entity hands on (family 7, free in the game); it clears
// the continue flag of the event ids listed in stopAt.
class Recorder : public Zudad::Component {
public:
    void OnEvent(Zudad::Event* event) override {
        if (event->mCategory != 10) {
            return;
        }
        const void* node = nullptr;
        if (event->mId >= 14 && event->mId <= 19) {
            node = static_cast<const HalvornGame::VisualTouchRecord*>(event->mData)->node;
        } else if (event->mId == 13) {
            marks.push_back(*static_cast<const std::string*>(event->mData));
        } else if (event->mId == 12) {
            node = event->mData;
        }
        received.push_back({event->mId, node});
        for (int32_t id : stopAt) {
            if (id == event->mId) {
                event->mContinue = false;
            }
        }
    }
    Zudad::Component* Clone() const override { return new Recorder(); }
    int32_t GetFamily() const override { return 7; }

    // The ids received, leaving out the transform events.
    std::vector<int32_t> Ids(int32_t from = 12) const {
        std::vector<int32_t> ids;
        for (const Received& r : received) {
            if (r.id >= from) {
                ids.push_back(r.id);
            }
        }
        return ids;
    }
    // The node of the last 10/12, or null.
    const void* LastEnded() const {
        for (auto it = received.rbegin(); it != received.rend(); ++it) {
            if (it->id == 12) {
                return it->node;
            }
        }
        return nullptr;
    }
    size_t Count(int32_t id) const {
        size_t n = 0;
        for (const Received& r : received) {
            n += r.id == id ? 1 : 0;
        }
        return n;
    }

    std::vector<Received> received;
    std::vector<std::string> marks;
    std::vector<int32_t> stopAt;
};

// The settings of a visual's template entry.
inline Json::Value Settings(int subLayer, bool anim, const std::string& startChild = "") {
    Json::Value v;
    v["Layer"] = std::to_string(subLayer);
    v["WasAnim"] = anim ? "1" : "0";
    v["SpritePath"] = anim ? "Action/" : "Sprite/";
    v["SpriteName"] = anim ? "T.npAction" : "T.npSprite";
    if (!startChild.empty()) {
        v["StartChild"] = startChild;
    }
    return v;
}

// The test bundle and registries, the visual manager, and entities made on demand.
class VisualFixture : public ::testing::Test {
protected:
    void SetUp() override {
        mSavedBinary = NPConfig::mBinaryLoad;
        mSavedActionTime = NPConfig::mActionTime;
        NPConfig::mBinaryLoad = false;
        NPConfig::mActionTime = 10;
        mSandbox = std::make_unique<testsupport::FileSandbox>();
        mSandbox->Bundle().Write("Sprite/T.npSprite", kFrames);
        mSandbox->Bundle().Write("Action/T.npAction", kActors);
        NP2DSImageFileMgr::Init();
        NP2DSFrameFileMgr::Init();
        NP2DSActorFileMgr::Init();
        NP2DSFrameFileMgr::sInstance->AddFile(50, "Sprite/", "T.npSprite");
        NP2DSActorFileMgr::sInstance->AddFile(51, "Action/", "T.npAction");
        Zudad::Singleton<HalvornGame::NuboVisualManager>::Create();
    }

    void TearDown() override {
        mEntities.clear();
        Zudad::Singleton<HalvornGame::NuboVisualManager>::DestroyInstance();
        NP2DSActorFileMgr::ShutDown();
        NP2DSFrameFileMgr::ShutDown();
        NP2DSImageFileMgr::ShutDown();
        mSandbox.reset();
        NPConfig::mBinaryLoad = mSavedBinary;
        NPConfig::mActionTime = mSavedActionTime;
    }

    struct Made {
        Zudad::Entity* entity;
        HalvornGame::NuboVisualComponent* visual;
        Recorder* recorder;
    };

    // An entity with a transform at (x, y), a recorder and the visual (created from settings,
    // placed in layer), not yet live unless load is set.
    template <class Visual = HalvornGame::NuboVisualComponent>
    Made Make(uint32_t id, Json::Value settings, int32_t layer = 1, bool load = true, float x = 0.0f,
              float y = 0.0f) {
        auto entity = std::make_unique<Zudad::Entity>(id, "e" + std::to_string(id), nullptr);
        auto* transform = new Zudad::TransformComponent();
        Json::Value place;
        place["Position"] = std::to_string(x) + "," + std::to_string(y);
        transform->OnCreate(&place);
        entity->AddComponent(transform);
        auto* recorder = new Recorder();
        entity->AddComponent(recorder);
        auto* visual = new Visual();
        visual->OnCreate(&settings);
        visual->SetLayer(layer);
        entity->AddComponent(visual);
        if (load) {
            entity->Load();
        }
        Made made{entity.get(), visual, recorder};
        mEntities.push_back(std::move(entity));
        return made;
    }

    static HalvornGame::NuboVisualManager& Manager() { return *HalvornGame::NuboVisualManager::self; }

    std::unique_ptr<testsupport::FileSandbox> mSandbox;
    std::vector<std::unique_ptr<Zudad::Entity>> mEntities;
    bool mSavedBinary = false;
    uint16_t mSavedActionTime = 0;
};

} // namespace visualtest
