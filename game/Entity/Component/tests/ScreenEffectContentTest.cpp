#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ActorAssistant.h"
#include "GameConfig.h"
#include "NP2DSActor.h"
#include "NP2DSActorRef.h"
#include "NP2DSFrameRef.h"
#include "NP2DSLayer.h"
#include "SceneMaskVisualComp.h"
#include "ShippedContentFixture.h"
#include "SurroundEffectVisualComp.h"

namespace ScreenEffectContentTestCases {

// The shipped screen effects and scene masks: every actor the two visuals make has its animation,
// every key of it shows a frame of a listed sprite file, and tinted keys draw their tint.

namespace {

using HalvornGame::SceneMaskVisualComp;
using HalvornGame::SurroundEffectVisualComp;

class ScreenEffectContentTest : public contenttest::ShippedContentFixture {
protected:
    static constexpr uint32_t kModulate = 1;

    template <class C> C* VisualOf(const char* templateName) {
        return FromTemplate(templateName).GetComponent<C>(HalvornGame::kFamilyNuboVisual);
    }
    // The actor plays an animation whose every key shows a frame.
    static void ExpectDrawn(NP2DSActorRef* actor, const std::string& what) {
        SCOPED_TRACE(what);
        ASSERT_NE(actor, nullptr);
        NP2DSActor* anim = actor->GetActor();
        ASSERT_NE(anim, nullptr);
        ASSERT_GT(anim->GetLayerCount(), 0u);
        for (uint32_t i = 0; i < anim->GetLayerCount(); ++i) {
            const NP2DSLayer* layer = anim->GetLayerAt(i);
            ASSERT_GT(layer->GetKeyCount(), 0u);
            for (uint32_t k = 0; k < layer->GetKeyCount(); ++k) {
                const NP2DSFrameRef* key = layer->GetKey(k);
                EXPECT_NE(key->GetFrame(), nullptr) << "layer " << i << " key " << k;
                // A tint or fade shows only in the texture mode that multiplies by the colour.
                if (key->GetBColor() != NPColor::White) {
                    EXPECT_EQ(key->GetTexEnv(), kModulate) << "layer " << i << " key " << k;
                }
            }
        }
    }
};

TEST_F(ScreenEffectContentTest, EverySurroundEffectHasItsAnimationInBothQualities) {
    HalvornGame::GameConfig::self->UseVisualEffect(true);
    auto* effects = VisualOf<SurroundEffectVisualComp>("SurroundEffect");
    ASSERT_NE(effects, nullptr);
    for (int32_t type = 0; type < HalvornGame::SURROUND_EFFECT_COUNT; ++type) {
        ExpectDrawn(effects->GetEffectRef(type, true), "type " + std::to_string(type));
    }
    ExpectDrawn(effects->GetEffectRef(HalvornGame::SURROUND_EFFECT_SCREEN_CLEAR, false), "low screen clear");
    for (auto pool : {HalvornGame::SURROUND_POOL_GET_STAR, HalvornGame::SURROUND_POOL_AUREL}) {
        ASSERT_FALSE(effects->GetPool(pool).empty());
        ExpectDrawn(effects->GetPool(pool).front(), SurroundEffectVisualComp::SPE_RESSTR_ARR[pool]);
    }
    std::unique_ptr<NP2DSActorRef> chick(HalvornGame::ActorAssistant::CreateActorRef(
        "Action/Effect/", "Game_Effect.npAction", SurroundEffectVisualComp::SPE_RESSTR_ARR[1]));
    ExpectDrawn(chick.get(), "get_chick");
}

TEST_F(ScreenEffectContentTest, BothMaskKindsHaveTheirFades) {
    for (bool bonus : {false, true}) {
        auto* mask = VisualOf<SceneMaskVisualComp>("SceneMask");
        ASSERT_NE(mask, nullptr);
        mask->SetIsBonusMask(bonus);
        ExpectDrawn(mask->GetFadeIn(), bonus ? "bonus fade-in" : "hole fade-in");
        ExpectDrawn(mask->GetFadeOut(), bonus ? "bonus fade-out" : "hole fade-out");
    }
}

} // namespace

} // namespace ScreenEffectContentTestCases
