#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "AchievementModel.h"
#include "ActorAssistant.h"
#include "ConfigCenter.h"
#include "ConfigTable.h"
#include "GameStrDef.h"
#include "MountsModel.h"
#include "NP2DSActor.h"
#include "NP2DSActorFileMgr.h"
#include "NP2DSActorRef.h"
#include "NP2DSFrameFile.h"
#include "NP2DSFrameFileMgr.h"
#include "NP2DSFrameRef.h"
#include "NP2DSImageFileMgr.h"
#include "NP2DSLayer.h"
#include "NPConfig.h"
#include "NPGUIFrameRef.h"
#include "NPXmlHelper.h"
#include "PetModel.h"
#include "PlayerManager.h"
#include "PlayerModel.h"
#include "PvpStartGUIImpl.h"
#include "SormBinLoader.h"
#include "TestSupport.h"
#include "r3aAppPath.h"

namespace ActorAssistantContentTestCases {

// The shipped content folder against the names the pages build from the demo tables: every
// picture and actor a table row or a grade can lead to exists, looked up the way the pages look
// them up.

namespace {

using HalvornGame::ActorAssistant;
using HalvornGame::GameStrDef;

const char* const kContentGrades[] = {"Level_B", "Level_A", "Level_S", "Level_SS"};

class ActorAssistantContentTest : public ::testing::Test {
protected:
    void SetUp() override {
        mSavedBinary = NPConfig::mBinaryLoad;
        NPConfig::mBinaryLoad = false;
        ASSERT_TRUE(r3a::SetAppPath(HALVORN_CONTENT));
        HalvornGame::SormBinLoader::Init();
        HalvornGame::SormBinLoader::self->SetResPath("Config/");
        // Its start-up brings the tables' integrity check.
        Zudad::Singleton<HalvornGame::ConfigCenter>::Create();
        HalvornGame::ConfigCenter::self->PreInit();
        NP2DSImageFileMgr::Init();
        NP2DSFrameFileMgr::Init();
        NP2DSActorFileMgr::Init();
        auto meta = NPXmlHelper::LoadDocument("Sprite/2DSResource.meta", nullptr);
        ASSERT_TRUE(meta);
        NP2DSImageFileMgr::sInstance->LoadMeta(meta->FirstChildElement(NP2DSImageFileMgr::kMetaSection));
        NP2DSFrameFileMgr::sInstance->LoadMeta(meta->FirstChildElement(NP2DSFrameFileMgr::kMetaSection));
        NP2DSActorFileMgr::sInstance->LoadMeta(meta->FirstChildElement(NP2DSActorFileMgr::kMetaSection));
    }
    void TearDown() override {
        NP2DSActorFileMgr::ShutDown();
        NP2DSFrameFileMgr::ShutDown();
        NP2DSImageFileMgr::ShutDown();
        Zudad::Singleton<HalvornGame::ConfigCenter>::DestroyInstance();
        HalvornGame::SormBinLoader::Release();
        NPConfig::mBinaryLoad = mSavedBinary;
    }

    static bool HasFrame(const std::string& path, const std::string& file, const std::string& name) {
        std::unique_ptr<NPGUIFrameRef> frame(ActorAssistant::CreateGUIFrameRef(path, file, name));
        return frame->GetFrame() != nullptr;
    }

    // Keeps the files the content folder's readers open, and the app path, from the later tests.
    testsupport::FileSandbox mSandbox;
    bool mSavedBinary = false;
};

TEST_F(ActorAssistantContentTest, EveryAchievementIconOfTheTableHasAMedalFrameLockedOneIncluded) {
    std::vector<HalvornGame::AchieveItemDesc> descs;
    HalvornGame::ConfigTable::ForEachRecord(
        GameStrDef::ACHIEVEMENT_DESC_INFO, HalvornGame::AchieveItemDesc::kRecordSize,
        [&](const uint8_t* row) { descs.push_back(HalvornGame::AchieveItemDesc::Decode(row)); });
    ASSERT_FALSE(descs.empty());
    for (const HalvornGame::AchieveItemDesc& desc : descs) {
        for (int32_t level = 0; level <= HalvornGame::AchieveItemDesc::kMaxLevel; ++level) {
            const std::string icon = HalvornGame::AchievementModel::GetIconName(desc, level);
            EXPECT_TRUE(HasFrame(GameStrDef::ACHIEVE_FRAME_FILEPATH, GameStrDef::ACHIEVE_FRAME_FILENAME, icon))
                << "achievement " << desc.id << ": " << icon;
        }
    }
}

TEST_F(ActorAssistantContentTest, EveryDemoMountAndPetHasALoopingMenuActor) {
    HalvornGame::MountsModel mounts;
    int described = 0;
    for (int32_t id = 1; id <= 0xFF; ++id) {
        if (mounts.GetMountsDesc(id) == nullptr) {
            continue;
        }
        ++described;
        const std::string res = HalvornGame::PlayerManager::GetMountTypeResName(id);
        ASSERT_FALSE(res.empty()) << "mount " << id << " has no resource name";
        std::unique_ptr<NP2DSActorRef> actor(ActorAssistant::CreateActorRef(
            GameStrDef::RES_ACTION_MOUNTS_UI_PATH, "UI_" + res + GameStrDef::RES_ACTION_SUFFIX, "UI_" + res));
        ASSERT_NE(actor->GetActor(), nullptr) << "mount " << id << " (" << res << ")";
        EXPECT_TRUE(actor->GetActor()->GetLoop()) << res;
    }
    EXPECT_GT(described, 0);

    HalvornGame::PetModel pets;
    ASSERT_GT(pets.GetCount(), 0u);
    for (const auto& [type, pet] : pets.GetPets()) {
        const std::string res(pet.resName, strnlen(pet.resName, sizeof(pet.resName)));
        std::unique_ptr<NP2DSActorRef> actor(
            ActorAssistant::CreateActorRef(GameStrDef::UI_ACTION_PATH, GameStrDef::UI_PET_ACTION, res));
        ASSERT_NE(actor->GetActor(), nullptr) << "pet " << type << " (" << res << ")";
        EXPECT_TRUE(actor->GetActor()->GetLoop()) << res;
    }
}

// Every key of every layer of the actor draws a frame the content holds: a missing frame would
// leave the preview blank while the page still shows its panel.
void ExpectEveryKeyDrawn(NP2DSActorRef* ref, const std::string& what) {
    NP2DSActor* actor = ref->GetActor();
    ASSERT_NE(actor, nullptr) << what;
    EXPECT_TRUE(actor->GetLoop()) << what;
    ASSERT_GT(actor->GetLayerCount(), 0u) << what;
    for (uint32_t l = 0; l < actor->GetLayerCount(); ++l) {
        const NP2DSLayer* layer = actor->GetLayerAt(l);
        ASSERT_GT(layer->GetKeyCount(), 1u) << what << ": layer " << layer->GetName();
        for (uint32_t k = 0; k < layer->GetKeyCount(); ++k) {
            EXPECT_NE(layer->GetKey(k)->GetFrame(), nullptr)
                << what << ": layer " << layer->GetName() << " key " << k;
        }
    }
}

// The role page's skill panel plays "Action" of the role's guide file, and the pet information page
// plays the pet's resource name from the pet actor file: one for each role of the role table and
// each pet of the pet table, looked up by the names the pages build.
TEST_F(ActorAssistantContentTest, EveryDemoRoleHasASkillPreviewAndEveryPetAnInformationActor) {
    HalvornGame::PlayerModel roles;
    int described = 0;
    for (int32_t role = 0; role <= 0xFF; ++role) {
        if (roles.GetPlayerDesc(role) == nullptr) {
            continue;
        }
        ++described;
        const std::string file = "charactor" + std::to_string(role) + GameStrDef::RES_ACTION_SUFFIX;
        std::unique_ptr<NP2DSActorRef> preview(
            ActorAssistant::CreateActorRef(GameStrDef::UI_CHARACTOR_GUIDE_PATH, file, "Action"));
        ExpectEveryKeyDrawn(preview.get(), file);
    }
    EXPECT_EQ(described, 9);

    HalvornGame::PetModel pets;
    ASSERT_GT(pets.GetCount(), 0u);
    for (const auto& [type, pet] : pets.GetPets()) {
        const std::string res(pet.resName, strnlen(pet.resName, sizeof(pet.resName)));
        std::unique_ptr<NP2DSActorRef> actor(ActorAssistant::CreateActorRef(
            GameStrDef::PET_SKIN_FILEPATH, GameStrDef::PET_SKIN_FILENAME, res));
        ExpectEveryKeyDrawn(actor.get(), "pet " + std::to_string(type) + " (" + res + ")");
    }
}

// The match start page's versus animation carries both sides on six named layers; the page puts
// each demo role's, mount's and pet's still picture on them, and a side without a mount or pet
// (or with one the content does not know) has that layer hidden rather than another's picture.
TEST_F(ActorAssistantContentTest, TheVersusAnimationShowsEachDemoFigureOnItsLayer) {
    using HalvornGame::PvpStartGUIImpl;
    const auto versus = [] {
        return std::unique_ptr<NP2DSActorRef>(ActorAssistant::CreateActorRef(
            GameStrDef::UI_ACTION_PATH, GameStrDef::RES_UI_ACTOR_UI_PUBLIC_FILESTR, PvpStartGUIImpl::MATCH_ANIM));
    };
    std::unique_ptr<NP2DSActorRef> probe = versus();
    NP2DSActor* actor = probe->GetActor();
    ASSERT_NE(actor, nullptr);
    EXPECT_FALSE(actor->GetLoop()) << "the page moves on when it ends";
    const auto layerIndex = [actor](const std::string& name) {
        for (uint32_t i = 0; i < actor->GetLayerCount(); ++i) {
            if (actor->GetLayerAt(i)->GetName() == name) {
                return static_cast<int>(i);
            }
        }
        return -1;
    };
    for (const char* name :
         {"clientbody", "clientmounts", "clilentpet", "rivalbody", "rivalmounts", "rivalpet"}) {
        ASSERT_GE(layerIndex(name), 0) << name;
    }
    // Each key of the layer shows a frame of the content after the page has filled it.
    const auto filled = [&](NP2DSActorRef* anim, const std::string& layer) {
        const int index = layerIndex(layer);
        if (!anim->mLayerVisible[index]) {
            return false;
        }
        const NP2DSLayer* keys = actor->GetLayerAt(index);
        for (uint32_t k = 0; k < keys->GetKeyCount(); ++k) {
            if (keys->GetKey(k)->GetFrame() == nullptr) {
                return false;
            }
        }
        return true;
    };
    for (uint32_t role = 1; role <= 9; ++role) {
        std::unique_ptr<NP2DSActorRef> anim = versus();
        PvpStartGUIImpl::ReplaceCharacterLayer(anim.get(), role, "rivalbody");
        EXPECT_TRUE(filled(anim.get(), "rivalbody")) << "role " << role;
    }
    for (uint32_t mount = 0; mount <= 9; ++mount) {
        std::unique_ptr<NP2DSActorRef> anim = versus();
        PvpStartGUIImpl::ReplaceMountInfo(anim.get(), mount, "clientmounts");
        const bool known = mount >= 1 && mount <= 8;
        EXPECT_EQ(filled(anim.get(), "clientmounts"), known) << "mount " << mount;
        EXPECT_TRUE(filled(anim.get(), "rivalmounts")) << "the other side's layer stays";
    }
    // The page finds the pets through the configuration centre.
    HalvornGame::ConfigCenter::self->Init();
    const HalvornGame::PetModel* pets = HalvornGame::ConfigCenter::self->GetPetModel();
    ASSERT_NE(pets, nullptr);
    ASSERT_GT(pets->GetCount(), 0u);
    for (const auto& [type, pet] : pets->GetPets()) {
        std::unique_ptr<NP2DSActorRef> anim = versus();
        PvpStartGUIImpl::ReplacePetInfo(anim.get(), type, "clilentpet");
        EXPECT_TRUE(filled(anim.get(), "clilentpet")) << "pet " << type;
    }
    std::unique_ptr<NP2DSActorRef> petless = versus();
    PvpStartGUIImpl::ReplacePetInfo(petless.get(), 0, "rivalpet");
    EXPECT_FALSE(filled(petless.get(), "rivalpet"));
}

// The grade seal is a picture whose frames by index are the grades; its stamp plays once and
// the page then shows the same frame still, so the stamp must come to rest on exactly that frame.
TEST_F(ActorAssistantContentTest, EachGradeStampPlaysOnceAndRestsOnItsGradesFrame) {
    for (uint32_t grade = 0; grade < std::size(kContentGrades); ++grade) {
        const std::string name = kContentGrades[grade];
        std::unique_ptr<NPGUIFrameRef> frame(ActorAssistant::CreateGUIFrameRef("Sprite/UI/", "ui_settle.npSprite", name));
        ASSERT_NE(frame->GetFrame(), nullptr) << name;
        EXPECT_EQ(frame->GetFrameID(), grade) << name;

        std::unique_ptr<NP2DSActorRef> stamp(
            ActorAssistant::CreateActorRef(GameStrDef::LEVEL_ACTOR_FILEPATH, GameStrDef::LEVEL_ACTOR_FILENAME, name));
        NP2DSActor* actor = stamp->GetActor();
        ASSERT_NE(actor, nullptr) << name;
        EXPECT_FALSE(actor->GetLoop()) << name;
        ASSERT_EQ(actor->GetLayerCount(), 1u) << name;
        const NP2DSLayer* layer = actor->GetLayerAt(0);
        ASSERT_GT(layer->GetKeyCount(), 1u) << name;
        const NP2DSFrameRef* rest = layer->GetKey(layer->GetKeyCount() - 1);
        EXPECT_EQ(rest->GetFrameFileID(), frame->GetFileID()) << name;
        EXPECT_EQ(rest->GetFrameID(), grade) << name;
        EXPECT_EQ(rest->GetLocalScale().x, 1.0f) << name;
        EXPECT_EQ(rest->GetLocalScale().y, 1.0f) << name;
        EXPECT_EQ(rest->GetLocalTrans().x, 0.0f) << name;
        EXPECT_EQ(rest->GetLocalTrans().y, 0.0f) << name;
    }
}

// The settlement page opens its share layout when the flash fires, so the flash must carry an
// event and end by itself.
TEST_F(ActorAssistantContentTest, TheCameraFlashFiresOnceAndEnds) {
    std::unique_ptr<NP2DSActorRef> flash(ActorAssistant::CreateActorRef(GameStrDef::LEVEL_ACTOR_FILEPATH,
                                                                        ActorAssistant::kCameraFlashFile,
                                                                        ActorAssistant::kCameraFlashActor));
    NP2DSActor* actor = flash->GetActor();
    ASSERT_NE(actor, nullptr);
    EXPECT_FALSE(actor->GetLoop());
    int events = 0;
    for (uint32_t l = 0; l < actor->GetLayerCount(); ++l) {
        const NP2DSLayer* layer = actor->GetLayerAt(l);
        for (uint32_t k = 0; k < layer->GetKeyCount(); ++k) {
            events += layer->GetKey(k)->GetEvent().empty() ? 0 : 1;
        }
    }
    EXPECT_EQ(events, 1);
}


// The settlement and rank change pages draw their pictures straight from frame files by Guid and
// frame id: a frame missing from the content would leave a hole in the page (and in its photo).
TEST_F(ActorAssistantContentTest, EveryFrameOfTheSettlementAndRankChangeLayoutsExists) {
    const std::regex framePattern(R"re(<Frame\s+Resfile="(\d+)"\s+Frameid="(\d+)")re");
    for (const char* layout : {"GameSettle_new_3.npLayout", "RankingChanges_new_3.npLayout"}) {
        std::ifstream in(std::string(HALVORN_CONTENT) + "/Layout/" + layout);
        ASSERT_TRUE(in) << layout;
        std::stringstream text;
        text << in.rdbuf();
        const std::string xml = text.str();
        int frames = 0;
        for (auto it = std::sregex_iterator(xml.begin(), xml.end(), framePattern); it != std::sregex_iterator();
             ++it) {
            ++frames;
            const uint32_t guid = static_cast<uint32_t>(std::stoul((*it)[1].str()));
            const uint32_t frameID = static_cast<uint32_t>(std::stoul((*it)[2].str()));
            NP2DSFrameFile* file = NP2DSFrameFileMgr::sInstance->GetFile(NP2DSFrameFileMgr::sInstance->FindGuid(guid));
            ASSERT_NE(file, nullptr) << layout << ": frame file " << guid;
            EXPECT_NE(file->GetFrame(frameID), nullptr) << layout << ": frame " << guid << "/" << frameID;
            for (uint32_t image : file->CollectSubfile()) {
                EXPECT_NE(NP2DSImageFileMgr::sInstance->GetFile(image), nullptr)
                    << layout << ": image " << image << " of frame file " << guid;
            }
        }
        EXPECT_GT(frames, 10) << layout;
    }
}

// The actors the two pages play over their controls: the grade stamps, the camera flash.
TEST_F(ActorAssistantContentTest, EveryActorTheSettlementPagePlaysExists) {
    std::vector<std::pair<std::string, std::string>> actors = {
        {ActorAssistant::kCameraFlashFile, ActorAssistant::kCameraFlashActor}};
    for (const char* grade : kContentGrades) {
        actors.emplace_back(GameStrDef::LEVEL_ACTOR_FILENAME, grade);
    }
    for (const auto& [file, name] : actors) {
        EXPECT_TRUE(ActorAssistant::HasActor(GameStrDef::LEVEL_ACTOR_FILEPATH, file, name)) << file << ": " << name;
    }
}

} // namespace

} // namespace ActorAssistantContentTestCases
