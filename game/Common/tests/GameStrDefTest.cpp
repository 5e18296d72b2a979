/*
 * Pins the game's shared string constants, which serve as object names, resource folders, file
 * names and table names, to values typed out a second time here. One table covers all the
 * constants with an exact comparison, and the remaining tests check rules that hold between
 * values, such as how folders and file names fit together. Those tests read the constants directly
 * from GameStrDef and not from the table, so each test stands on its own. A new constant belongs
 * in the table, and a new data table or folder also in the hand-kept list of its test.
 */
#include "GameStrDef.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

namespace GameStrDefTestCases {

namespace {

using HalvornGame::GameStrDef;

// A row of kAll. The struct holds bare pointers and copies no text, which works because the name
// and the expected value are string literals that live as long as the program.
struct NamedString {
    const char* name;
    // The pointer from the header, kept apart from the typed value so that a change in the header
    // becomes visible.
    const char* actual;
    const char* expected;
};

// Takes the bare member name, so the text shown in a failure and the constant being read come from
// the same token. GAME_STR(LOGO, "Logo") becomes {"LOGO", GameStrDef::LOGO, "Logo"}.
#define GAME_STR(member, value) {#member, GameStrDef::member, value}

// Every constant in declaration order, with its value written out independently of the header.
const NamedString kAll[] = {
    GAME_STR(STR_EMPTY, ""),
    GAME_STR(CAMERA, "Camera"),
    GAME_STR(GAME, "Game"),
    GAME_STR(LOGO, "Logo"),
    GAME_STR(SPLASH, "Splash"),
    GAME_STR(COMIC, "Comic"),
    GAME_STR(GROUND, "Ground"),
    GAME_STR(SCENESPAWNER, "SceneSpawner"),
    GAME_STR(STAR, "Star"),
    GAME_STR(FLYSTAR, "FlyStar"),
    GAME_STR(CLOUD, "Cloud"),
    GAME_STR(MONSTER, "Monster"),
    GAME_STR(LARGEMONSTER, "LargeMonster"),
    GAME_STR(FLOATMONSTER, "FloatMonster"),
    GAME_STR(MOVEMONSTER, "MoveMonster"),
    GAME_STR(THIEF, "Thief"),
    GAME_STR(AIRCRAFT, "AirCraft"),
    GAME_STR(BLACKHOLE, "BlackHole"),
    GAME_STR(ICEAWL, "IceAwl"),
    GAME_STR(STRATAGEM, "Stratagem"),
    GAME_STR(CLOUDLADDER, "CloudLadder"),
    GAME_STR(AEROLITE, "Aerolite"),
    GAME_STR(GLUE, "Glue"),
    GAME_STR(BOX, "Box"),
    GAME_STR(BILLBOARD, "Billboard"),
    GAME_STR(PIPELINE, "Pipeline"),
    GAME_STR(FRIENDHEAD, "FriendHead"),
    GAME_STR(FRIENDHEADSPAWNER, "FriendHeadSpawner"),
    GAME_STR(MAILBOX, "MailBox"),
    GAME_STR(BROADCAST, "BroadCast"),
    GAME_STR(MARQUEE, "Marquee"),
    GAME_STR(LOGINREWARD, "LoginReward"),
    GAME_STR(LBS_RANK, "LBSRank"),
    GAME_STR(BONUS_CLOUD, "BonusCloud"),
    GAME_STR(PRE_EFFECT, "PreEffect"),
    GAME_STR(TUTORIAL_START, "TutorialStart"),
    GAME_STR(MAIN_MENU, "MainMenu"),
    GAME_STR(MAIN_MENU_HALL, "Hall"),
    GAME_STR(MAIN_MENU_PURCHASE, "PurchaseMenu"),
    GAME_STR(START_PLAY, "StartPlay"),
    GAME_STR(START_PLAY_COMIC, "StartPlayComic"),
    GAME_STR(UPDATE_UI, "Update"),
    GAME_STR(ACTIVE_REWARD_UI, "ActiveReward"),
    GAME_STR(ACTIVE_DESCRIBE_UI, "ActiveDescribe"),
    GAME_STR(BACKGROUND, "Background"),
    GAME_STR(GAME_DIFFICULTY, "GameDifficulty"),
    GAME_STR(SHADOW, "Shadow"),
    GAME_STR(PROPS, "Props"),
    GAME_STR(INVINCIBLE, "Invincible"),
    GAME_STR(SCENEMASK, "SceneMask"),
    GAME_STR(RES_EFFECT_ACTOR_PARHSTR, "Action/Effect/"),
    GAME_STR(RES_EFFECT_ACTOR_FILESTR, "Game_Effect.npAction"),
    GAME_STR(RES_EFFECT_ACTOR_FILESTR_SUB, "Game_Effect_Sub.npAction"),
    GAME_STR(RES_UI_SPRITE_PARHSTR, "Sprite/UI/"),
    GAME_STR(RES_UI_SPRITE_FILESTR, "UI_01.npSprite"),
    GAME_STR(RES_UI_SPRITE_ICON_FILESTR, "Ui_Icon.npSprite"),
    GAME_STR(RES_UI_SPRITE_UI_PUBLIC_FILESTR, "ui_public.npSprite"),
    GAME_STR(RES_UI_ACTOR_UI_PUBLIC_FILESTR, "ui_public.npAction"),
    GAME_STR(RES_UI_EFFECT_TEXTURE_PARHSTR, "Texture/UI/"),
    GAME_STR(RES_UI_PREFIX, "UI_"),
    GAME_STR(TUTORIAL_END, "TutorialEnd"),
    GAME_STR(SCENE_MENU, "SceneMenu"),
    GAME_STR(CONTROLLER_UI, "MainSceneControler"),
    GAME_STR(MAIN_SCNEN_GUI_MGR, "MainSceneGUIMgr"),
    GAME_STR(SURROUND_EFFECT, "SurroundEffect"),
    GAME_STR(PROFILE_UI, "Profile"),
    GAME_STR(OPTION_UI, "OptionUI"),
    GAME_STR(COMBO_UI, "ComboUI"),
    GAME_STR(RANK_CHANGE_UI, "RankChangeUI"),
    GAME_STR(FLY_PET, "FlyPet"),
    GAME_STR(CRAWL_PET, "CrawlPet"),
    GAME_STR(MAIN_MENU_PET_SELECTION, "PetUI"),
    GAME_STR(MILESTONE_UI, "MileStone"),
    GAME_STR(PET_INFORMATION, "PetInformation"),
    GAME_STR(PET_PURCHASE, "PetPurchase"),
    GAME_STR(DAILY_REPORT_UI, "DailyReport"),
    GAME_STR(WORLD_BATTLE_UI, "WorldBattle"),
    GAME_STR(POINT_MALL_UI, "PointMallUI"),
    GAME_STR(BACKGROUND_INFO, "BackGroundInfo.bin"),
    GAME_STR(DIFFICULTY_INFO, "DifficultyInfo.bin"),
    GAME_STR(ADVANCE_DIFFICULTY_INFO, "AdvanceDifficultyInfo.bin"),
    GAME_STR(WHITE_INFO, "WhiteInfo.bin"),
    GAME_STR(SHOP_LOCAL_INFO, "ShopLocalInfo.bin"),
    GAME_STR(PET_INFO, "PetInfo.bin"),
    GAME_STR(ROLE_UPGRADE_INFO, "PlayerUpgradeInfo.bin"),
    GAME_STR(MOUNT_UPGRADE_INFO, "MountsUpgradeInfo.bin"),
    GAME_STR(RESURRECT_PROPS_INFO, "ResurrectConsumeInfo.bin"),
    GAME_STR(RATING_INFO, "RatingInfo.bin"),
    GAME_STR(WORLD_REWARD_INFO, "PvpMatchRewardData.bin"),
    GAME_STR(WORLD_TIME_DATA_INFO, "PvpTimeInfo.bin"),
    GAME_STR(PURCHASE, "Purchase"),
    GAME_STR(WEEKRANK, "WeekRank"),
    GAME_STR(TUTORIAL, "Tutorial"),
    GAME_STR(TUTORIAL_UI, "TutorialUI"),
    GAME_STR(SHADOWEFFECT_ACTION_PLAYER, "Shadow_role"),
    GAME_STR(SHADOWEFFECT_ACTION_MOUNT, "Shadow_mounts"),
    GAME_STR(SHADOWEFFECT_ACTION_PET, "Shadow_pet"),
    GAME_STR(SHADOWEFFECT_ACTION_THIEF, "Shadow_box"),
    GAME_STR(SHOW_SCORE, "ShowScore"),
    GAME_STR(INGAME_USE_ITEM, "IngameUseItem"),
    GAME_STR(FUNC_DEBUG, "FuncDebug"),
    GAME_STR(MENUBGMLIST_INFO, "MenuBGMListInfo.bin"),
    GAME_STR(INGAMEBGMLIST_INFO, "IngameBGMListInfo.bin"),
    GAME_STR(SFXLIST_INFO, "SFXListInfo.bin"),
    GAME_STR(ACHIEVEMENT_DESC_INFO, "AchieveItemDesc.bin"),
    GAME_STR(BINFILENAME_LOGINREWARD, "LoginReward.bin"),
    GAME_STR(DAILYTASK_INFO, "DailyTaskDesc.bin"),
    GAME_STR(PLAYER_RESNAME1, "Character1"),
    GAME_STR(PLAYER_RESNAME2, "Character2"),
    GAME_STR(PLAYER_RESNAME3, "Character3"),
    GAME_STR(PLAYER_RESNAME4, "Character4"),
    GAME_STR(PLAYER_RESNAME5, "Character5"),
    GAME_STR(PLAYER_RESNAME6, "Character6"),
    GAME_STR(PLAYER_RESNAME7, "Character7"),
    GAME_STR(PLAYER_RESNAME8, "Character8"),
    GAME_STR(PLAYER_RESNAME9, "Character9"),
    GAME_STR(MOUNT_RESNAME1, "Mount1"),
    GAME_STR(MOUNT_RESNAME2, "Mount2"),
    GAME_STR(MOUNT_RESNAME3, "Mount3"),
    GAME_STR(MOUNT_RESNAME4, "Mount4"),
    GAME_STR(MOUNT_RESNAME5, "Mount5"),
    GAME_STR(MOUNT_RESNAME6, "Mount6"),
    GAME_STR(MOUNT_RESNAME7, "Mount7"),
    GAME_STR(MOUNT_RESNAME8, "Mount8"),
    GAME_STR(RES_EMPTY, "Empty"),
    GAME_STR(RES_ACTION_SUFFIX, ".npAction"),
    GAME_STR(RES_SPRITE_SUFFIX, ".npSprite"),
    GAME_STR(LOADING_WAITING, "Please Waiting..."),
    GAME_STR(MAIN_MENU_CHARACTER_SELECTION, "CharacterSelection"),
    GAME_STR(MAIN_MENU_MOUNT_SELECTION, "MountSelection"),
    GAME_STR(COIN_SIGNER, "G"),
    GAME_STR(PET_SKIN_FILEPATH, "Action/Pet/"),
    GAME_STR(PET_SKIN_FILENAME, "pet.npAction"),
    GAME_STR(STATIC_PET_SKIN_FILEPATH, "Sprite/UI/"),
    GAME_STR(STATIC_PET_SKIN_FILENAME, "Ui_Pet.npSprite"),
    GAME_STR(LEVEL_ACTOR_FILEPATH, "Action/UI/"),
    GAME_STR(LEVEL_ACTOR_FILENAME, "Ui_Seal.npAction"),
    GAME_STR(UI_PET_ACTION, "Ui_Pet.npAction"),
    GAME_STR(ACHIEVE_FRAME_FILEPATH, "Sprite/UI/"),
    GAME_STR(ACHIEVE_FRAME_FILENAME, "chengjiu.npSprite"),
    GAME_STR(UI_ACTION_PATH, "Action/UI/"),
    GAME_STR(UI_GUIDE_ACTION, "Newbie_Guide.npAction"),
    GAME_STR(Feed_Back_UI, "FeedBack"),
    GAME_STR(RES_LOAD_CONFIG_PATH, "Config/LoadConfig.xml"),
    GAME_STR(STATISTIC_UI, "StatisticUI"),
    GAME_STR(RES_LV_STR, "LV"),
    GAME_STR(UI_LV_STR, "Lv."),
    GAME_STR(BESTRECTORD_PARTICLE_PATH, "Particle/lightshine.particle"),
    GAME_STR(BGP1_PARTICLE_PATH, "Particle/snow.particle"),
    GAME_STR(BGP2_PARTICLE_PATH, "Particle/fallingstar.particle"),
    GAME_STR(MAIN_MENU_BASE_FRAME, "BaseFrame"),
    GAME_STR(ABOUT_UI, "AboutUI"),
    GAME_STR(QA_UI, "QAUI"),
    GAME_STR(PROP_INVICIBLE, "Invincible_2"),
    GAME_STR(PROP_CLOUDLADDER, "CloudLadder_2"),
    GAME_STR(PROP_FLY, "Fly_2"),
    GAME_STR(PROP_MAGNET, "Magnet_2"),
    GAME_STR(PROP_CHANGEOLD, "ChangeGold_2"),
    GAME_STR(PROP_BIGFLY, "BigFly_2"),
    GAME_STR(PROP_SHELL, "Shell_2"),
    GAME_STR(UI_DEFAULT_HEAD_PATH, "Icon/DefaultIcon.png"),
    GAME_STR(RES_UI_ACHIEVEMENT_ACTORNAME, "Normal"),
    GAME_STR(RES_ACTION_PLAYER_PATH, "Action/Character/"),
    GAME_STR(RES_ACTION_PLAYER_UI_PATH, "Action/Character/UI/"),
    GAME_STR(RES_ACTION_MOUNTS_UI_FILE, "UI_Mounts"),
    GAME_STR(RES_SPRITE_PLAYER_UI_PATH, "Sprite/Character/UI/"),
    GAME_STR(RES_SPRITE_UI_PATH, "Sprite/UI/"),
    GAME_STR(RES_SPRITE_MOUNTS_UI_PATH, "Sprite/Mounts/"),
    GAME_STR(RES_SPRITE_MOUNTS_UI_FILE, "Ui_Mounts"),
    GAME_STR(RES_ACTION_TREASURE_FILENAME, "TreasureBox"),
    GAME_STR(RES_ACTION_UNLOCK_RESNAME, "Deblocking"),
    GAME_STR(BACK_USERDATA, "back"),
    GAME_STR(NAME_NPGUIBUTTON, "NPGUIButton"),
    GAME_STR(NAME_NPGUILISTBOXADVITEM, "NPGUIListBoxAdvItem"),
    GAME_STR(NAME_NPGUIRADIOBOX, "NPGUIRadioBox"),
    GAME_STR(NAME_NPGUITOGGLE, "NPGUIToggle"),
    GAME_STR(NAME_NPGUISWITCH, "NPGUISwitch"),
    GAME_STR(TEXTURE_FILE_SUFFIX, ".pzd"),
    GAME_STR(QANDA_TEXT_INFO, "QandAText.bin"),
    GAME_STR(NOTICE_IMAGE_LIST, "NoticeImageList.bin"),
    GAME_STR(MAIN_UPGRADE, "MainUpgrade"),
    GAME_STR(SYSTEM_FONT_NAME, "STHeitiSC-Medium"),
    GAME_STR(WRENNA_SFX_FILENAME, "wrenna.ogg"),
    GAME_STR(THIEF_FILE_PATH, "Action/Pet/"),
    GAME_STR(THIEF_FILE_NAME, "box_1_1.npAction"),
    GAME_STR(DIAMAND_THIEF_FILE_NAME, "Diamond_01_1.npAction"),
    GAME_STR(BINFILENAME_MOUNTS_UPGRADE_PARAMS, "MountsUpgradeParams.bin"),
    GAME_STR(BINFILENAME_PLAYER_UPGRADE_PARAMS, "PlayerUpgradeParams.bin"),
    GAME_STR(PVP_MODE, "PvpMode"),
    GAME_STR(PVP_START, "PvpStart"),
    GAME_STR(PVP_WAITING, "PvpWaiting"),
    GAME_STR(PVP_RESULT, "PvpResult"),
    GAME_STR(PVPRANK, "PVPRank"),
    GAME_STR(SHARE, "Share"),
    GAME_STR(EFFECT_ROLE_STEAK_FILENAME, "SteakTest"),
    GAME_STR(RES_UI_EFFECT_TEXTURE, "Texture/effect/"),
    GAME_STR(RES_TEXTURE_MOUNTS, "Texture/Mounts/"),
    GAME_STR(RES_MOUNTS_ACTOR_PARHSTR, "Action/Mounts/"),
    GAME_STR(APP_ID_FILE_NAME, "APP_ID.list"),
    GAME_STR(RES_ACTION_MOUNTS_UI_PATH, "Action/UI_Mounts/"),
    GAME_STR(UI_CHARACTOR_GUIDE_PATH, "Action/Guide/"),
};

#undef GAME_STR
// Goes through kAll and compares each constant with its literal. Different constants may share a
// value, as "Sprite/UI/" does in four rows, so no uniqueness is demanded here.
TEST(GameStrDefTest, EveryConstantHasItsValue) {
    for (const NamedString& s : kAll) {
        // A null pointer ends the test at once, while a wrong value in the next check is only
        // recorded and the loop goes on to the remaining rows.
        ASSERT_NE(s.actual, nullptr) << s.name;
        // The comparison is by content and case sensitive. That matters for pairs such as
        // "UI_Mounts" for the action file and "Ui_Mounts" for the sprite file, which differ in one
        // letter's case.
        EXPECT_STREQ(s.actual, s.expected) << s.name;
    }
}

TEST(GameStrDefTest, EmptyStringAndEmptyResourceAreDifferent) {
    EXPECT_EQ(std::strlen(GameStrDef::STR_EMPTY), 0u);
    // RES_EMPTY holds a five letter word, so code that tests a string for zero length won't
    // recognise it. The two constants can't stand in for each other.
    EXPECT_STREQ(GameStrDef::RES_EMPTY, "Empty");
}

// The thief's folder and the pets' folder are separate constants that must keep the same value.
// Moving the pet animations means changing both, or this test fails.
TEST(GameStrDefTest, ThiefBoxLiesAmongThePetAnimations) {
    EXPECT_STREQ(GameStrDef::THIEF_FILE_PATH, GameStrDef::PET_SKIN_FILEPATH);
    // The left operand is made a std::string because two C string pointers can't be added. The
    // joined path also shows that the folder brings its own slash and the file name has none.
    EXPECT_EQ(std::string(GameStrDef::THIEF_FILE_PATH) + GameStrDef::THIEF_FILE_NAME,
              "Action/Pet/box_1_1.npAction");
}

// Table files are opened relative to "Config/": a value with a folder or without the binary
// suffix would name a file the table loader never finds.
TEST(GameStrDefTest, TableFilesAreBareBinaryNames) {
    // Holds each constant of kAll whose value ends in ".bin", 22 in all. The list is kept by hand:
    // a table added to GameStrDef and kAll but not here skips the checks below.
    const char* const tables[] = {
        GameStrDef::BACKGROUND_INFO,
        GameStrDef::DIFFICULTY_INFO,
        GameStrDef::ADVANCE_DIFFICULTY_INFO,
        GameStrDef::WHITE_INFO,
        GameStrDef::SHOP_LOCAL_INFO,
        GameStrDef::PET_INFO,
        GameStrDef::ROLE_UPGRADE_INFO,
        GameStrDef::MOUNT_UPGRADE_INFO,
        GameStrDef::RESURRECT_PROPS_INFO,
        GameStrDef::RATING_INFO,
        GameStrDef::WORLD_REWARD_INFO,
        GameStrDef::WORLD_TIME_DATA_INFO,
        GameStrDef::MENUBGMLIST_INFO,
        GameStrDef::INGAMEBGMLIST_INFO,
        GameStrDef::SFXLIST_INFO,
        GameStrDef::ACHIEVEMENT_DESC_INFO,
        GameStrDef::BINFILENAME_LOGINREWARD,
        GameStrDef::DAILYTASK_INFO,
        GameStrDef::QANDA_TEXT_INFO,
        GameStrDef::NOTICE_IMAGE_LIST,
        GameStrDef::BINFILENAME_MOUNTS_UPGRADE_PARAMS,
        GameStrDef::BINFILENAME_PLAYER_UPGRADE_PARAMS,
    };
    // Collects the names met so far, so that a repeated file name is noticed at its second
    // appearance.
    std::set<std::string> seen;
    for (const char* table : tables) {
        const std::string name(table);
        // Looks for the slash anywhere in the name, so a leading folder and a nested one are both
        // caught.
        EXPECT_EQ(name.find('/'), std::string::npos) << name;
        // Must come before the substr call. With fewer than four characters, size() - 4 would wrap
        // around to a huge unsigned value and substr would throw. Asking for more than four also
        // rejects a name that consists of the suffix alone.
        ASSERT_GT(name.size(), 4u) << name;
        // Takes the last four characters: "PetInfo.bin" has 11, so the part from position 7 on is
        // ".bin".
        EXPECT_EQ(name.substr(name.size() - 4), ".bin") << name;
        // insert reports false in second when the name is already in the set. Two constants with
        // one file name would make two different tables read the same data.
        EXPECT_TRUE(seen.insert(name).second) << "two tables share " << name;
    }
}

// Folder constants are joined to file names by plain concatenation.
TEST(GameStrDefTest, FolderConstantsEndWithASlash) {
    // Holds each constant of kAll whose value ends in a slash, 19 in all, and a new folder
    // constant has to be added by hand. Values that already name a complete file, such as
    // "Config/LoadConfig.xml" or "Particle/snow.particle", don't belong here because nothing needs
    // to be appended to them.
    const char* const folders[] = {
        GameStrDef::RES_EFFECT_ACTOR_PARHSTR,      GameStrDef::RES_UI_SPRITE_PARHSTR,
        GameStrDef::RES_UI_EFFECT_TEXTURE_PARHSTR, GameStrDef::PET_SKIN_FILEPATH,
        GameStrDef::STATIC_PET_SKIN_FILEPATH,      GameStrDef::LEVEL_ACTOR_FILEPATH,
        GameStrDef::ACHIEVE_FRAME_FILEPATH,        GameStrDef::UI_ACTION_PATH,
        GameStrDef::RES_ACTION_PLAYER_PATH,        GameStrDef::RES_ACTION_PLAYER_UI_PATH,
        GameStrDef::RES_SPRITE_PLAYER_UI_PATH,     GameStrDef::RES_SPRITE_UI_PATH,
        GameStrDef::RES_SPRITE_MOUNTS_UI_PATH,     GameStrDef::THIEF_FILE_PATH,
        GameStrDef::RES_UI_EFFECT_TEXTURE,         GameStrDef::RES_TEXTURE_MOUNTS,
        GameStrDef::RES_MOUNTS_ACTOR_PARHSTR,      GameStrDef::RES_ACTION_MOUNTS_UI_PATH,
        GameStrDef::UI_CHARACTOR_GUIDE_PATH,
    };
    for (const char* folder : folders) {
        const std::string path(folder);
        // Has to run first, since back() and front() are undefined on an empty string.
        ASSERT_FALSE(path.empty());
        // Without the final slash the folder and file name would run together.
        // LEVEL_ACTOR_FILEPATH and LEVEL_ACTOR_FILENAME give "Action/UI/Ui_Seal.npAction"; with
        // the slash lost, the result would be "Action/UIUi_Seal.npAction".
        EXPECT_EQ(path.back(), '/') << path;
        // A leading slash would turn the value into an absolute path on systems with Unix style
        // paths, so folders have to stay relative.
        EXPECT_NE(path.front(), '/') << path;
    }
}

} // namespace

} // namespace GameStrDefTestCases
