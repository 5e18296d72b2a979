/*
 * Draws one pet on the hatch page, reached either by pet id or by pet type. SetCurrentPetID only
 * stores the id and leaves the drawing to OnShow, while SetCurrentPetType draws at once because
 * the player may not own that type. Both ways end in UpdatePetUI, which picks the panels and has
 * UpdateSkillPanel fill the chosen one. The stored id also decides whether the equip button does
 * anything, and hiding the page clears it.
 */
#include "PetBornGUIImpl.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ActorAssistant.h"
#include "CollectionRules.h"
#include "ConfigCenter.h"
#include "GUIUtils.h"
#include "GameStrDef.h"
#include "NPGUIFrameRef.h"
#include "NPGUILabel.h"
#include "NPGUILabelCondition.h"
#include "NPGUIPictureCondition.h"
#include "PetModel.h"
#include "PlayerData.h"
#include "PopupGUI.h"
#include "ProfileManager.h"
#include "StrUtils.h"

namespace HalvornGame {

NP_IMPLEMENT_RTTI(PetBornGUIImpl, PetBornGUIDesign)

PetBornGUIImpl::~PetBornGUIImpl() {
    ClearOwner();
}

namespace {

// Null when the configuration or its pet model is absent, or when the type is not found;
// UpdatePetUI then leaves the page as it is.
const PkgCS::PetConfig* BornPetConfig(uint32_t petType) {
    const PetModel* pets = ConfigCenter::self != nullptr ? ConfigCenter::self->GetPetModel() : nullptr;
    return pets != nullptr ? pets->GetPetDataByType(petType) : nullptr;
}

PlayerData* BornPlayer() {
    return ProfileManager::self != nullptr ? &ProfileManager::self->GetPlayerData() : nullptr;
}

void BornShow(NPGUIControl* control, bool visible) {
    if (control != nullptr) {
        control->SetVisible(visible);
    }
}

// Searches below the given parent, because the two details panels use the same control names and
// only the chosen one should change.
void BornText(const NPGUIControl* parent, const char* name, const std::string& text) {
    if (auto* label = NPDynamicCast<NPGUILabel>(parent != nullptr ? parent->RecChildByName(name) : nullptr)) {
        label->SetTextA(text);
    }
}

void BornIndex(const NPGUIControl* parent, const char* name, int32_t index) {
    if (auto* picture = NPDynamicCast<NPGUIPictureCondition>(parent != nullptr ? parent->RecChildByName(name)
                                                                               : nullptr)) {
        picture->SetIndex(static_cast<uint32_t>(index));
    }
}

void BornPetFrame(NPGUIControl* picture, const PkgCS::PetConfig& config) {
    if (picture == nullptr) {
        return;
    }
    // The resource name sits in a fixed-size array, so strnlen stops at its end even if no
    // terminator fits. The frame is owned here and freed on return.
    const std::unique_ptr<NPGUIFrameRef> frame(ActorAssistant::CreateGUIFrameRef(
        GameStrDef::STATIC_PET_SKIN_FILEPATH, GameStrDef::STATIC_PET_SKIN_FILENAME,
        std::string(config.resName, strnlen(config.resName, sizeof(config.resName)))));
    if (frame != nullptr) {
        picture->SetBackFrame(*frame);
    }
}

} // namespace

void PetBornGUIImpl::OnLoadChildren(NPGUIEventArgs& args) {
    PetBornGUIDesign::OnLoadChildren(args);
    // Has to follow the base call, which is what binds the anchor control.
    mParticle.SetAnchor(mLabAnim);
}

void PetBornGUIImpl::Update(float seconds) {
    PetBornGUIDesign::Update(seconds);
    mParticle.Update(seconds);
}

void PetBornGUIImpl::OnEventRenderBack(NPGUIEventArgs& args) {
    PetBornGUIDesign::OnEventRenderBack(args);
    mParticle.RenderBack(args.sender);
}

void PetBornGUIImpl::SetCurrentPetID(uint64_t petId) {
    // Mode 0 is a new pet and mode 1 a described type; the value also picks the title text.
    mMode = 0;
    mPetId = petId;
}

void PetBornGUIImpl::SetCurrentPetType(int32_t petType) {
    mMode = 1;
    PlayerData* player = BornPlayer();
    // A type the player does not own keeps the pet id it had: 0 after a hide, so nothing to equip.
    if (const PetData* pet =
            player != nullptr ? player->GetPetByType(static_cast<uint32_t>(petType)) : nullptr) {
        mPetId = pet->petId;
    }
    // Drawn now rather than in OnShow, since a type the player does not own has no id for
    // InitPetInfo to look up.
    UpdatePetUI(static_cast<uint32_t>(petType));
}

void PetBornGUIImpl::InitPetInfo() {
    PlayerData* player = BornPlayer();
    const PetData* pet = mPetId != 0 && player != nullptr ? player->GetPetByID(mPetId) : nullptr;
    // With id 0 or an unknown id nothing is redrawn, so the details of a described type stay as
    // SetCurrentPetType left them.
    if (pet != nullptr) {
        UpdatePetUI(pet->petType);
    }
}

void PetBornGUIImpl::UpdatePetUI(uint32_t petType) {
    const PkgCS::PetConfig* config = BornPetConfig(petType);
    if (config == nullptr) {
        return;
    }
    if (auto* title = NPDynamicCast<NPGUILabelCondition>(mTitle)) {
        title->SetIndex(static_cast<uint32_t>(mMode));
    }
    PlayerData* player = BornPlayer();
    const bool owned = player != nullptr && player->GetPetByType(petType) != nullptr;
    BornShow(mFirstPanel, owned);
    BornShow(mSecondPanel, !owned);
    // A negative kind means that the pet yields no product: -1 opens the normal panel, while 0 is
    // already a valid kind and opens the advanced one.
    const bool product = config->produceKind >= 0;
    BornShow(mNormalPanel, !product);
    BornShow(mAdvancePanel, product);
    UpdateSkillPanel(product ? mAdvancePanel : mNormalPanel, petType);
}

void PetBornGUIImpl::UpdateSkillPanel(NPGUIControl* details, uint32_t petType) {
    const PkgCS::PetConfig* config = BornPetConfig(petType);
    const PetModel* pets = ConfigCenter::self != nullptr ? ConfigCenter::self->GetPetModel() : nullptr;
    if (details == nullptr || config == nullptr || pets == nullptr) {
        return;
    }
    BornText(details, "lab_petname",
             StrUtils::TableText(std::string(config->displayName,
                                             strnlen(config->displayName, sizeof(config->displayName)))));
    BornPetFrame(details->RecChildByName("LabSkin"), *config);
    BornIndex(details, "picc_quality", static_cast<int32_t>(config->rarity));
    const char* lines[] = {"lab1", "lab2", "lab3"};
    // All lines are hidden first, so none stays from the pet shown before: with two texts, lab1
    // and lab2 come back and lab3 stays hidden.
    for (const char* line : lines) {
        BornShow(details->RecChildByName(line), false);
    }
    const std::vector<std::string> texts = CollectionRules::PetBonusTexts(*pets, petType);
    for (size_t next = 0; next < texts.size(); ++next) {
        BornText(details, lines[next], texts[next]);
        BornShow(details->RecChildByName(lines[next]), true);
    }
    NPGUIControl* background = details->RecChildByName("BG_Panel");
    // Hidden up front, so that a pet without a skill shows no background left from an earlier one.
    BornShow(background, false);
    const std::string skill = pets->GetSkillDesc(petType);
    NPGUIControl* skillLine = details->RecChildByName("Skill1");
    if (skill.empty()) {
        BornShow(details->RecChildByName("Skill"), false);
        BornShow(skillLine, false);
    } else {
        BornShow(details->RecChildByName("Skill"), true);
        // With a background the skill reads over it; without one it has a line of its own.
        const bool framed = background != nullptr && config->skillPropType >= 0;
        BornShow(background, framed);
        BornShow(skillLine, !framed);
        if (framed) {
            BornIndex(background, "BG_PictureCondition", config->skillPropType);
            BornText(background, "Skill2", skill);
        } else {
            BornText(details, "Skill1", skill);
        }
    }
    if (config->produceKind >= 0) {
        // The icon and the sentence are both taken from the first product entry, index 0 of the
        // items and of the amounts.
        BornIndex(
            details, "Mature_Icon_PictureCondition",
            PetModel::GetProduceIndex(static_cast<uint32_t>(config->produceKind), config->produceItems[0]));
        // The whole sentence, drawn smaller when it is longer than its line.
        GUIUtils::SetFittedLabel(
            NPDynamicCast<NPGUILabel>(details != nullptr ? details->RecChildByName("NPGUILabel") : nullptr),
            pets->GetPropEffectStr(petType, static_cast<int>(config->producePeriodHours),
                                   static_cast<int>(config->produceAmounts[0])));
    }
}

void PetBornGUIImpl::OnShow(NPGUIEventArgs& args) {
    PetBornGUIDesign::OnShow(args);
    InitPetInfo();
    BornShow(mLabSkin, true);
    // Without this reset the quit and OK buttons would stay dead when the page is shown again
    // after being closed with them.
    mClosing = false;
    mParticle.Spawn(GameStrDef::BESTRECTORD_PARTICLE_PATH);
}

void PetBornGUIImpl::OnHide(NPGUIEventArgs& args) {
    PetBornGUIDesign::OnHide(args);
    mParticle.Clear();
    BornShow(mLabSkin, false);
    // Clearing the id keeps the equip button from selecting the previous pet when the page next
    // describes a type the player does not own.
    mPetId = 0;
}

void PetBornGUIImpl::OnEventButtonClick(NPGUIEventArgs& args) {
    PetBornGUIDesign::OnEventButtonClick(args);
    if (args.sender == nullptr) {
        return;
    }
    if (args.sender == mQuitBtn || args.sender == mOkBtn) {
        // Taps during the closing animation are not new requests.
        if (!mClosing) {
            mClosing = true;
            ReqHide();
        }
    } else if (args.sender == mEquipmentBtn && mPetId != 0) {
        // The page stays open while it waits; PetBornGUIComp hides the wait and closes the page
        // when the selection reply arrives.
        PopupGUI::ShowNetworkWaiting(true);
        if (ProfileManager::self != nullptr) {
            ProfileManager::self->SelectPet(mPetId);
        }
    }
}

} // namespace HalvornGame
