/*
 * Gathers fixed names, directory paths, file names and short texts as static members, so callers
 * read them through the class without creating an object. The members are independent of each
 * other: no method combines them, and a full path is put together by the code that uses it.
 * Directory values end in a slash, while file values come either with their suffix or as a bare
 * stem, so check the value before appending anything. Each member is a plain pointer, so ==
 * compares addresses; compare the characters with strcmp or through std::string.
 */
#pragma once

namespace HalvornGame {

// String constants shared by every subsystem, so that an entity template, a page, a table file, a
// resource path or a sound file is named in one place. Template names are also the keys of the
// templates file, so both must agree. Some names and values keep their odd spellings on purpose:
// content and stored files use them as they stand.
//
// Constant-initialised pointers rather than std::string: they are safe to read from any other
// static initialiser, whatever the link order.
class GameStrDef {
public:
    // Entity templates and entity names of the worlds, the run and the menus.
    static constexpr const char* STR_EMPTY = "";
    // From C++17 on, static constexpr members are implicitly inline, so these need no definition
    // in a source file even when one is bound to a reference.
    static constexpr const char* CAMERA = "Camera";
    static constexpr const char* GAME = "Game";
    static constexpr const char* LOGO = "Logo";
    static constexpr const char* SPLASH = "Splash";
    static constexpr const char* COMIC = "Comic";
    static constexpr const char* GROUND = "Ground";
    static constexpr const char* SCENESPAWNER = "SceneSpawner";
    // Compare whole names, not prefixes: "Star" also begins "StartPlay" and "StartPlayComic"
    // below.
    static constexpr const char* STAR = "Star";
    static constexpr const char* FLYSTAR = "FlyStar";
    static constexpr const char* CLOUD = "Cloud";
    // The next three values end in this same word, so a substring search for "Monster" would match
    // all four templates.
    static constexpr const char* MONSTER = "Monster";
    static constexpr const char* LARGEMONSTER = "LargeMonster";
    static constexpr const char* FLOATMONSTER = "FloatMonster";
    static constexpr const char* MOVEMONSTER = "MoveMonster";
    static constexpr const char* THIEF = "Thief";
    static constexpr const char* AIRCRAFT = "AirCraft";
    static constexpr const char* BLACKHOLE = "BlackHole";
    static constexpr const char* ICEAWL = "IceAwl";
    static constexpr const char* STRATAGEM = "Stratagem";
    static constexpr const char* CLOUDLADDER = "CloudLadder";
    static constexpr const char* AEROLITE = "Aerolite";
    static constexpr const char* GLUE = "Glue";
    static constexpr const char* BOX = "Box";
    static constexpr const char* BILLBOARD = "Billboard";
    static constexpr const char* PIPELINE = "Pipeline";
    // This value is a prefix of the spawner's name on the next line, so a prefix test cannot tell
    // the two apart.
    static constexpr const char* FRIENDHEAD = "FriendHead";
    static constexpr const char* FRIENDHEADSPAWNER = "FriendHeadSpawner";
    static constexpr const char* MAILBOX = "MailBox";
    static constexpr const char* BROADCAST = "BroadCast";
    static constexpr const char* MARQUEE = "Marquee";
    static constexpr const char* LOGINREWARD = "LoginReward";
    static constexpr const char* LBS_RANK = "LBSRank";
    static constexpr const char* BONUS_CLOUD = "BonusCloud";
    static constexpr const char* PRE_EFFECT = "PreEffect";
    static constexpr const char* TUTORIAL_START = "TutorialStart";
    static constexpr const char* MAIN_MENU = "MainMenu";
    // The value is just "Hall", without the menu prefix that the constant's name carries.
    static constexpr const char* MAIN_MENU_HALL = "Hall";
    // Not the same entry as PURCHASE further down, whose value is "Purchase".
    static constexpr const char* MAIN_MENU_PURCHASE = "PurchaseMenu";
    static constexpr const char* START_PLAY = "StartPlay";
    static constexpr const char* START_PLAY_COMIC = "StartPlayComic";
    static constexpr const char* UPDATE_UI = "Update";
    static constexpr const char* ACTIVE_REWARD_UI = "ActiveReward";
    static constexpr const char* ACTIVE_DESCRIBE_UI = "ActiveDescribe";
    static constexpr const char* BACKGROUND = "Background";
    static constexpr const char* GAME_DIFFICULTY = "GameDifficulty";
    static constexpr const char* SHADOW = "Shadow";
    static constexpr const char* PROPS = "Props";
    // The plain name; PROP_INVICIBLE below holds "Invincible_2". CLOUDLADDER and PROP_CLOUDLADDER
    // differ in the same way, so neither of a pair can stand in for the other.
    static constexpr const char* INVINCIBLE = "Invincible";
    static constexpr const char* SCENEMASK = "SceneMask";

    // Resource paths and files.
    static constexpr const char* RES_EFFECT_ACTOR_PARHSTR = "Action/Effect/";
    // Already carries its suffix; adding RES_ACTION_SUFFIX would double it to
    // "Game_Effect.npAction.npAction".
    static constexpr const char* RES_EFFECT_ACTOR_FILESTR = "Game_Effect.npAction";
    static constexpr const char* RES_EFFECT_ACTOR_FILESTR_SUB = "Game_Effect_Sub.npAction";
    // The same directory text is repeated in STATIC_PET_SKIN_FILEPATH, ACHIEVE_FRAME_FILEPATH and
    // RES_SPRITE_UI_PATH. Moving the directory means changing all four.
    static constexpr const char* RES_UI_SPRITE_PARHSTR = "Sprite/UI/";
    // Letter case varies between these files: "UI_01", "Ui_Icon" and "ui_public". On a
    // case-sensitive file system each must match its file exactly, so do not even them out.
    static constexpr const char* RES_UI_SPRITE_FILESTR = "UI_01.npSprite";
    static constexpr const char* RES_UI_SPRITE_ICON_FILESTR = "Ui_Icon.npSprite";
    static constexpr const char* RES_UI_SPRITE_UI_PUBLIC_FILESTR = "ui_public.npSprite";
    // Same stem as the sprite file above; only the suffix separates the action from the sprite.
    static constexpr const char* RES_UI_ACTOR_UI_PUBLIC_FILESTR = "ui_public.npAction";
    // Easily confused with RES_UI_EFFECT_TEXTURE near the end, which is "Texture/effect/" and not
    // this directory.
    static constexpr const char* RES_UI_EFFECT_TEXTURE_PARHSTR = "Texture/UI/";
    // Upper case, so it fits "UI_01.npSprite" but not "Ui_Icon.npSprite" or "ui_public.npSprite"
    // in a case-sensitive match.
    static constexpr const char* RES_UI_PREFIX = "UI_";

    // Further entity and page names.
    static constexpr const char* TUTORIAL_END = "TutorialEnd";
    static constexpr const char* SCENE_MENU = "SceneMenu";
    // The value has a single "l" in "Controler"; any text matched against it needs the same
    // spelling.
    static constexpr const char* CONTROLLER_UI = "MainSceneControler";
    static constexpr const char* MAIN_SCNEN_GUI_MGR = "MainSceneGUIMgr";
    static constexpr const char* SURROUND_EFFECT = "SurroundEffect";
    static constexpr const char* PROFILE_UI = "Profile";
    static constexpr const char* OPTION_UI = "OptionUI";
    static constexpr const char* COMBO_UI = "ComboUI";
    static constexpr const char* RANK_CHANGE_UI = "RankChangeUI";
    static constexpr const char* FLY_PET = "FlyPet";
    static constexpr const char* CRAWL_PET = "CrawlPet";
    // Does not follow its siblings MAIN_MENU_CHARACTER_SELECTION and MAIN_MENU_MOUNT_SELECTION,
    // whose values are "CharacterSelection" and "MountSelection". The value cannot be derived from
    // the constant's name.
    static constexpr const char* MAIN_MENU_PET_SELECTION = "PetUI";
    static constexpr const char* MILESTONE_UI = "MileStone";
    // A name without a suffix, not to be mixed up with PET_INFO, which is the table file
    // "PetInfo.bin".
    static constexpr const char* PET_INFORMATION = "PetInformation";
    static constexpr const char* PET_PURCHASE = "PetPurchase";
    static constexpr const char* DAILY_REPORT_UI = "DailyReport";
    static constexpr const char* WORLD_BATTLE_UI = "WorldBattle";
    static constexpr const char* POINT_MALL_UI = "PointMallUI";

    // Binary table files.
    static constexpr const char* BACKGROUND_INFO = "BackGroundInfo.bin";
    // The table names here carry no directory, so whoever opens one has to supply its location.
    static constexpr const char* DIFFICULTY_INFO = "DifficultyInfo.bin";
    static constexpr const char* ADVANCE_DIFFICULTY_INFO = "AdvanceDifficultyInfo.bin";
    static constexpr const char* WHITE_INFO = "WhiteInfo.bin";
    static constexpr const char* SHOP_LOCAL_INFO = "ShopLocalInfo.bin";
    static constexpr const char* PET_INFO = "PetInfo.bin";
    // The constant says role but the file says Player. BINFILENAME_PLAYER_UPGRADE_PARAMS below is
    // a different table, "PlayerUpgradeParams.bin", and the mounts have the same pair of files.
    static constexpr const char* ROLE_UPGRADE_INFO = "PlayerUpgradeInfo.bin";
    static constexpr const char* MOUNT_UPGRADE_INFO = "MountsUpgradeInfo.bin";
    static constexpr const char* RESURRECT_PROPS_INFO = "ResurrectConsumeInfo.bin";
    static constexpr const char* RATING_INFO = "RatingInfo.bin";
    // The constants speak of world while this file and the next are named Pvp, so a search for one
    // word misses the other.
    static constexpr const char* WORLD_REWARD_INFO = "PvpMatchRewardData.bin";
    static constexpr const char* WORLD_TIME_DATA_INFO = "PvpTimeInfo.bin";

    // Further entity names and shadow animation names.
    static constexpr const char* PURCHASE = "Purchase";
    static constexpr const char* WEEKRANK = "WeekRank";
    static constexpr const char* TUTORIAL = "Tutorial";
    static constexpr const char* TUTORIAL_UI = "TutorialUI";
    static constexpr const char* SHADOWEFFECT_ACTION_PLAYER = "Shadow_role";
    static constexpr const char* SHADOWEFFECT_ACTION_MOUNT = "Shadow_mounts";
    static constexpr const char* SHADOWEFFECT_ACTION_PET = "Shadow_pet";
    // The suffix is "box", not "thief", so this value cannot be built from the THIEF name in the
    // way the pet one might seem to allow.
    static constexpr const char* SHADOWEFFECT_ACTION_THIEF = "Shadow_box";
    static constexpr const char* SHOW_SCORE = "ShowScore";
    static constexpr const char* INGAME_USE_ITEM = "IngameUseItem";
    static constexpr const char* FUNC_DEBUG = "FuncDebug";

    // Sound, achievement, login-reward and daily-task table files.
    static constexpr const char* MENUBGMLIST_INFO = "MenuBGMListInfo.bin";
    static constexpr const char* INGAMEBGMLIST_INFO = "IngameBGMListInfo.bin";
    static constexpr const char* SFXLIST_INFO = "SFXListInfo.bin";
    static constexpr const char* ACHIEVEMENT_DESC_INFO = "AchieveItemDesc.bin";
    // The table file; LOGINREWARD above is the bare name "LoginReward" without ".bin".
    static constexpr const char* BINFILENAME_LOGINREWARD = "LoginReward.bin";
    static constexpr const char* DAILYTASK_INFO = "DailyTaskDesc.bin";

    // Role and mount resource names.
    static constexpr const char* PLAYER_RESNAME1 = "Character1";
    // Numbering starts at 1, so a zero-based index needs one added: index 0 is "Character1" and
    // index 8 is "Character9". The constants are separate members, not an array, so a tenth name
    // also needs its own case wherever code picks among them.
    static constexpr const char* PLAYER_RESNAME2 = "Character2";
    static constexpr const char* PLAYER_RESNAME3 = "Character3";
    static constexpr const char* PLAYER_RESNAME4 = "Character4";
    static constexpr const char* PLAYER_RESNAME5 = "Character5";
    static constexpr const char* PLAYER_RESNAME6 = "Character6";
    static constexpr const char* PLAYER_RESNAME7 = "Character7";
    static constexpr const char* PLAYER_RESNAME8 = "Character8";
    static constexpr const char* PLAYER_RESNAME9 = "Character9";
    // Mounts stop at 8 while the roles run to 9, so one shared upper bound would not fit both
    // sets.
    static constexpr const char* MOUNT_RESNAME1 = "Mount1";
    static constexpr const char* MOUNT_RESNAME2 = "Mount2";
    static constexpr const char* MOUNT_RESNAME3 = "Mount3";
    static constexpr const char* MOUNT_RESNAME4 = "Mount4";
    static constexpr const char* MOUNT_RESNAME5 = "Mount5";
    static constexpr const char* MOUNT_RESNAME6 = "Mount6";
    static constexpr const char* MOUNT_RESNAME7 = "Mount7";
    static constexpr const char* MOUNT_RESNAME8 = "Mount8";

    // Further resources, texts and names.
    static constexpr const char* RES_EMPTY = "Empty";
    // The leading dot is part of both suffixes, so append them straight to a stem: "Character1"
    // becomes "Character1.npAction".
    static constexpr const char* RES_ACTION_SUFFIX = ".npAction";
    static constexpr const char* RES_SPRITE_SUFFIX = ".npSprite";
    static constexpr const char* LOADING_WAITING = "Please Waiting...";
    static constexpr const char* MAIN_MENU_CHARACTER_SELECTION = "CharacterSelection";
    static constexpr const char* MAIN_MENU_MOUNT_SELECTION = "MountSelection";
    static constexpr const char* COIN_SIGNER = "G";
    // THIEF_FILE_PATH below repeats this directory, so a move of the pet actions has to consider
    // the thief files too.
    static constexpr const char* PET_SKIN_FILEPATH = "Action/Pet/";
    static constexpr const char* PET_SKIN_FILENAME = "pet.npAction";
    static constexpr const char* STATIC_PET_SKIN_FILEPATH = "Sprite/UI/";
    // UI_PET_ACTION shares the stem "Ui_Pet" but is the action file, so the two are not
    // interchangeable.
    static constexpr const char* STATIC_PET_SKIN_FILENAME = "Ui_Pet.npSprite";
    // UI_ACTION_PATH holds the same text; keep both in step if the directory moves.
    static constexpr const char* LEVEL_ACTOR_FILEPATH = "Action/UI/";
    static constexpr const char* LEVEL_ACTOR_FILENAME = "Ui_Seal.npAction";
    static constexpr const char* UI_PET_ACTION = "Ui_Pet.npAction";
    static constexpr const char* ACHIEVE_FRAME_FILEPATH = "Sprite/UI/";
    static constexpr const char* ACHIEVE_FRAME_FILENAME = "chengjiu.npSprite";
    static constexpr const char* UI_ACTION_PATH = "Action/UI/";
    static constexpr const char* UI_GUIDE_ACTION = "Newbie_Guide.npAction";
    static constexpr const char* Feed_Back_UI = "FeedBack";
    static constexpr const char* RES_LOAD_CONFIG_PATH = "Config/LoadConfig.xml";
    static constexpr const char* STATISTIC_UI = "StatisticUI";
    static constexpr const char* RES_LV_STR = "LV";
    // Differs from RES_LV_STR in both case and the final dot, so the two cannot replace each
    // other.
    static constexpr const char* UI_LV_STR = "Lv.";
    // The particle constants are complete relative paths with directory and suffix; prefixing a
    // directory would break them.
    static constexpr const char* BESTRECTORD_PARTICLE_PATH = "Particle/lightshine.particle";
    static constexpr const char* BGP1_PARTICLE_PATH = "Particle/snow.particle";
    static constexpr const char* BGP2_PARTICLE_PATH = "Particle/fallingstar.particle";
    static constexpr const char* MAIN_MENU_BASE_FRAME = "BaseFrame";
    static constexpr const char* ABOUT_UI = "AboutUI";
    static constexpr const char* QA_UI = "QAUI";
    static constexpr const char* PROP_INVICIBLE = "Invincible_2";
    static constexpr const char* PROP_CLOUDLADDER = "CloudLadder_2";
    static constexpr const char* PROP_FLY = "Fly_2";
    static constexpr const char* PROP_MAGNET = "Magnet_2";
    // The value reads "ChangeGold_2" although the constant's name lacks the "G"; search by value
    // to find related content.
    static constexpr const char* PROP_CHANGEOLD = "ChangeGold_2";
    static constexpr const char* PROP_BIGFLY = "BigFly_2";
    static constexpr const char* PROP_SHELL = "Shell_2";
    static constexpr const char* UI_DEFAULT_HEAD_PATH = "Icon/DefaultIcon.png";
    static constexpr const char* RES_UI_ACHIEVEMENT_ACTORNAME = "Normal";
    static constexpr const char* RES_ACTION_PLAYER_PATH = "Action/Character/";
    // Equals RES_ACTION_PLAYER_PATH followed by "UI/"; a renamed parent directory has to be
    // changed in both.
    static constexpr const char* RES_ACTION_PLAYER_UI_PATH = "Action/Character/UI/";
    // A stem without suffix, spelled "UI_Mounts", whereas RES_SPRITE_MOUNTS_UI_FILE is
    // "Ui_Mounts". The case difference matters once a file name is built from either.
    static constexpr const char* RES_ACTION_MOUNTS_UI_FILE = "UI_Mounts";
    static constexpr const char* RES_SPRITE_PLAYER_UI_PATH = "Sprite/Character/UI/";
    static constexpr const char* RES_SPRITE_UI_PATH = "Sprite/UI/";
    static constexpr const char* RES_SPRITE_MOUNTS_UI_PATH = "Sprite/Mounts/";
    static constexpr const char* RES_SPRITE_MOUNTS_UI_FILE = "Ui_Mounts";
    static constexpr const char* RES_ACTION_TREASURE_FILENAME = "TreasureBox";
    static constexpr const char* RES_ACTION_UNLOCK_RESNAME = "Deblocking";
    static constexpr const char* BACK_USERDATA = "back";
    // These widget names are plain text that the compiler does not check against any type, so
    // renaming a type leaves them unchanged.
    static constexpr const char* NAME_NPGUIBUTTON = "NPGUIButton";
    static constexpr const char* NAME_NPGUILISTBOXADVITEM = "NPGUIListBoxAdvItem";
    static constexpr const char* NAME_NPGUIRADIOBOX = "NPGUIRadioBox";
    static constexpr const char* NAME_NPGUITOGGLE = "NPGUIToggle";
    static constexpr const char* NAME_NPGUISWITCH = "NPGUISwitch";
    static constexpr const char* TEXTURE_FILE_SUFFIX = ".pzd";
    static constexpr const char* QANDA_TEXT_INFO = "QandAText.bin";
    static constexpr const char* NOTICE_IMAGE_LIST = "NoticeImageList.bin";
    static constexpr const char* MAIN_UPGRADE = "MainUpgrade";
    // A font name rather than a font file, hence neither directory nor suffix.
    static constexpr const char* SYSTEM_FONT_NAME = "STHeitiSC-Medium";
    static constexpr const char* WRENNA_SFX_FILENAME = "wrenna.ogg";
    static constexpr const char* THIEF_FILE_PATH = "Action/Pet/";
    static constexpr const char* THIEF_FILE_NAME = "box_1_1.npAction";
    static constexpr const char* DIAMAND_THIEF_FILE_NAME = "Diamond_01_1.npAction";
    static constexpr const char* BINFILENAME_MOUNTS_UPGRADE_PARAMS = "MountsUpgradeParams.bin";
    static constexpr const char* BINFILENAME_PLAYER_UPGRADE_PARAMS = "PlayerUpgradeParams.bin";
    static constexpr const char* PVP_MODE = "PvpMode";
    static constexpr const char* PVP_START = "PvpStart";
    static constexpr const char* PVP_WAITING = "PvpWaiting";
    static constexpr const char* PVP_RESULT = "PvpResult";
    // Written "PVPRank", unlike the "Pvp" spelling of the four values before it; a case-sensitive
    // search for "Pvp" skips it.
    static constexpr const char* PVPRANK = "PVPRank";
    static constexpr const char* SHARE = "Share";
    static constexpr const char* EFFECT_ROLE_STEAK_FILENAME = "SteakTest";
    static constexpr const char* RES_UI_EFFECT_TEXTURE = "Texture/effect/";
    static constexpr const char* RES_TEXTURE_MOUNTS = "Texture/Mounts/";
    static constexpr const char* RES_MOUNTS_ACTOR_PARHSTR = "Action/Mounts/";
    static constexpr const char* APP_ID_FILE_NAME = "APP_ID.list";
    // The UI part sits in the directory name itself, so this is a sibling of "Action/Mounts/" and
    // not a folder beneath it, unlike the character paths above.
    static constexpr const char* RES_ACTION_MOUNTS_UI_PATH = "Action/UI_Mounts/";
    static constexpr const char* UI_CHARACTOR_GUIDE_PATH = "Action/Guide/";
};

} // namespace HalvornGame
