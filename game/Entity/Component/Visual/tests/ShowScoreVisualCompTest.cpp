// The score pop-ups: the pool and its growth, the texts, the screen position taken once, the
// drift and the run reset.

#include "ShowScoreVisualComp.h"

#include <gtest/gtest.h>

#include <json/json.h>

#include <algorithm>
#include <string>

#include "EntityEvent.h"
#include "Event.h"
#include "GameConfig.h"
#include "NPFontImpl.h"
#include "NuboVisualManager.h"

namespace ShowScoreVisualCompTestCases {

namespace {

using HalvornGame::ScoreData;
using HalvornGame::ShowScoreNode;
using HalvornGame::ShowScoreVisualComp;

class ShowScoreVisualCompTest : public ::testing::Test {
protected:
    void SetUp() override {
        HalvornGame::GameConfig::Create();
        HalvornGame::NuboVisualManager::Create();
        Json::Value description(Json::objectValue);
        pops.OnCreate(&description);
    }
    void TearDown() override {
        HalvornGame::NuboVisualManager::DestroyInstance();
        HalvornGame::GameConfig::DestroyInstance();
    }
    void Award(uint32_t score, float factor, float x = 500.0f, float y = 300.0f) {
        ScoreData data(score, factor, Zudad::Vec2D<float>(x, y), ScoreData::DefScorefontInfo,
                       ScoreData::DefScorefontDraw, ScoreData::DefScoreFontScale);
        Zudad::Event event(HalvornGame::EVENT_CATEGORY_ENTITY, HalvornGame::EVENT_SCORE_AWARDED, &data);
        pops.OnEvent(&event);
    }
    size_t Active() const {
        size_t n = 0;
        for (const ShowScoreNode* node : pops.GetNodes()) {
            n += node->IsActive() ? 1 : 0;
        }
        return n;
    }

    ShowScoreVisualComp pops;
};

// The screen rectangle of a pop-up's texts as its Render draws them, worked out here from its
// position, texts and scales: the score at its position, the multiplier twice the score's width
// to its right; a text as wide as the font measures it (0.6 of the font's size a glyph without a
// font) and as high as the font's size.
struct TextBox {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
};

float TextWidth(const std::wstring& text, const NPFontInfo& font, const NPFontDraw& draw, float scale) {
    const float measured = NPFontImpl::sInstance != nullptr
                               ? static_cast<float>(NPFontImpl::sInstance->MearsureSizeW(text, font, draw))
                               : 0.6f * static_cast<float>(font.mSize) * static_cast<float>(text.size());
    return measured * scale;
}

TextBox DrawnBox(const ShowScoreNode& node) {
    const NPFontInfo& font = node.GetScoreData().fontInfo;
    const NPFontDraw& draw = node.GetScoreData().fontDraw;
    TextBox box;
    box.left = node.GetScreenPos().x;
    box.top = node.GetScreenPos().y;
    box.right = box.left + TextWidth(node.GetScoreText(), font, draw, node.GetScoreScale().x);
    box.bottom = box.top + static_cast<float>(font.mSize) * node.GetScoreScale().y;
    if (!node.GetMultipleText().empty()) {
        const float scale = HalvornGame::GameConfig::self->GetVisualScale();
        const float left = box.left + 2.0f * static_cast<float>(node.GetScoreWidth());
        const NPFontInfo& small = ShowScoreNode::FONTINF_MULTIPE;
        box.right = std::max(box.right, left + TextWidth(node.GetMultipleText(), small, draw, scale));
        box.bottom = std::max(box.bottom, box.top + static_cast<float>(small.mSize) * scale);
    }
    return box;
}

bool BoxesShareAPixel(const TextBox& a, const TextBox& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

TEST_F(ShowScoreVisualCompTest, TwentyNodesAreReadyAndThe21stPopUpAddsOne) {
    ASSERT_EQ(pops.GetNodes().size(), ShowScoreVisualComp::kPoolSize);
    EXPECT_EQ(pops.GetNode()->GetChildCount(), ShowScoreVisualComp::kPoolSize);
    for (uint32_t i = 0; i < 20; ++i) {
        Award(10 + i, 1.0f);
    }
    EXPECT_EQ(pops.GetNodes().size(), 20u);
    EXPECT_EQ(Active(), 20u);
    Award(99, 1.0f);
    ASSERT_EQ(pops.GetNodes().size(), 21u);
    EXPECT_EQ(pops.GetNode()->GetChildCount(), 21u);
    // The earlier pop-ups kept their awards: none was reused.
    EXPECT_EQ(pops.GetNodes()[0]->GetScoreData().score, 10u);
    EXPECT_EQ(pops.GetNodes()[20]->GetScoreData().score, 99u);
    // Once one has faded, the next award reuses it instead of growing the pool further.
    pops.GetNode()->Update(0.81f);
    EXPECT_EQ(Active(), 0u);
    Award(7, 1.0f);
    EXPECT_EQ(pops.GetNodes().size(), 21u);
    EXPECT_EQ(pops.GetNodes()[0]->GetScoreData().score, 7u);
}

TEST_F(ShowScoreVisualCompTest, TheMultiplierTextAppearsOnlyAboveOne) {
    struct Case {
        uint32_t score;
        float factor;
        const wchar_t* scoreText;
        const wchar_t* multipleText;
    };
    const Case cases[] = {
        {50, 1.0f, L"+50", L""},     {80, 1.5f, L"+80", L"*1.5"}, {0, 2.0f, L"+0", L"*2"},
        {4294967295u, 0.5f, L"+4294967295", L""}, {12, 3.25f, L"+12", L"*3.25"},
    };
    for (const Case& c : cases) {
        Award(c.score, c.factor);
        const ShowScoreNode* node = pops.GetNodes()[0];
        EXPECT_EQ(node->GetScoreText(), c.scoreText) << c.score;
        EXPECT_EQ(node->GetMultipleText(), c.multipleText) << c.factor;
        Zudad::Event reset(HalvornGame::EVENT_CATEGORY_ENTITY, HalvornGame::EVENT_RUN_RETRIED);
        pops.OnEvent(&reset);
    }
}

TEST_F(ShowScoreVisualCompTest, APopUpKeepsItsScreenPlaceWhileTheViewScrollsAndDriftsUpRight) {
    HalvornGame::NuboVisualManager::self->SetCameraOffset({1000.0f, 40.0f});
    Award(50, 1.0f, 1300.0f, 340.0f);
    const ShowScoreNode* node = pops.GetNodes()[0];
    EXPECT_FLOAT_EQ(node->GetScreenPos().x, 300.0f);
    EXPECT_FLOAT_EQ(node->GetScreenPos().y, 300.0f);
    // The scale is the award's times the global scale.
    EXPECT_FLOAT_EQ(node->GetScoreScale().x, 0.8f * HalvornGame::GameConfig::self->GetVisualScale());
    HalvornGame::NuboVisualManager::self->SetCameraOffset({1500.0f, 0.0f});
    pops.GetNode()->Update(0.5f);
    EXPECT_FLOAT_EQ(node->GetScreenPos().x, 315.0f);
    EXPECT_FLOAT_EQ(node->GetScreenPos().y, 285.0f);
    EXPECT_TRUE(node->IsActive());
    pops.GetNode()->Update(0.3f); // 0.8 s: not yet past the life time
    EXPECT_TRUE(node->IsActive());
    pops.GetNode()->Update(0.01f);
    EXPECT_FALSE(node->IsActive());
    // An inactive pop-up stays where it was.
    const float x = node->GetScreenPos().x;
    pops.GetNode()->Update(1.0f);
    EXPECT_FLOAT_EQ(node->GetScreenPos().x, x);
}

// Awards in quick succession at one place or close by (a bonus level's coins) never write their
// figures over one another, however they drift; apart ones keep their own places.
TEST_F(ShowScoreVisualCompTest, APopUpNeverStartsOverOneStillShowing) {
    Award(210, 1.0f, 500.0f, 300.0f);
    pops.GetNode()->Update(0.1f);
    Award(2, 1.0f, 505.0f, 302.0f);
    Award(2, 1.0f, 500.0f, 300.0f);
    Award(2, 1.0f, 800.0f, 300.0f);
    Award(40, 2.5f, 510.0f, 296.0f);
    const std::vector<ShowScoreNode*>& nodes = pops.GetNodes();
    for (int step = 0; step < 8; ++step) {
        for (size_t i = 0; i < 5; ++i) {
            const TextBox a = DrawnBox(*nodes[i]);
            ASSERT_GT(a.bottom, a.top);
            ASSERT_GT(a.right, a.left);
            for (size_t j = i + 1; j < 5; ++j) {
                EXPECT_FALSE(BoxesShareAPixel(a, DrawnBox(*nodes[j])))
                    << i << " and " << j << " at step " << step;
            }
        }
        pops.GetNode()->Update(0.05f);
    }
    EXPECT_FLOAT_EQ(nodes[3]->GetScreenPos().y, 300.0f - 8 * 0.05f * ShowScoreNode::kDriftSpeed)
        << "a pop-up clear of the others keeps its place";
}

TEST_F(ShowScoreVisualCompTest, ARunResetHidesEveryPopUpAndOtherCategoriesAreIgnored) {
    for (int i = 0; i < 25; ++i) {
        Award(10, 1.0f);
    }
    ASSERT_EQ(Active(), 25u);
    Zudad::Event otherCategory(HalvornGame::EVENT_CATEGORY_RUN_CONTROL, HalvornGame::EVENT_RUN_RETRIED);
    pops.OnEvent(&otherCategory);
    EXPECT_EQ(Active(), 25u);
    Zudad::Event reset(HalvornGame::EVENT_CATEGORY_ENTITY, HalvornGame::EVENT_RUN_RETRIED);
    pops.OnEvent(&reset);
    EXPECT_EQ(Active(), 0u);
    // An award without a payload shows nothing.
    Zudad::Event empty(HalvornGame::EVENT_CATEGORY_ENTITY, HalvornGame::EVENT_SCORE_AWARDED);
    pops.OnEvent(&empty);
    EXPECT_EQ(Active(), 0u);
}

} // namespace

} // namespace ShowScoreVisualCompTestCases
