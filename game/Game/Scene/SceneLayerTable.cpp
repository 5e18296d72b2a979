/*
 * Translates what a course file stores into what the game spawns: a layer name into an entity
 * type, an entity type into its template name, and a star picture number into a star type. Each
 * lookup goes through a constant table and has a fallback for unknown input, so callers get a
 * usable value rather than an error.
 */
#include "SceneLayerTable.h"

#include <iterator>

#include "GameStrDef.h"

namespace HalvornGame {

namespace {

// Pairs a layer name with the type it spawns; several names may share a type, so the table cannot
// be read backwards to get one name.
struct LayerEntry {
    const char* layer;
    EntityType type;
};

// The three monster layers spawn the same kind and differ only in the monster type they set.
constexpr LayerEntry kLayers[] = {
    {GameStrDef::GROUND, ET_GROUND},
    {GameStrDef::CLOUD, ET_CLOUD},
    {GameStrDef::MONSTER, ET_MONSTER},
    {GameStrDef::LARGEMONSTER, ET_MONSTER},
    {GameStrDef::FLOATMONSTER, ET_MONSTER},
    {GameStrDef::STAR, ET_STAR},
    {GameStrDef::ICEAWL, ET_ICEAWL},
    {GameStrDef::PROPS, ET_PROPS},
    {GameStrDef::AEROLITE, ET_AEROLITE},
    {GameStrDef::STRATAGEM, ET_STRATAGEM},
    {GameStrDef::GLUE, ET_GLUE},
    {GameStrDef::BOX, ET_BOX},
    {GameStrDef::PIPELINE, ET_PIPELINE},
    {GameStrDef::BILLBOARD, ET_BILLBOARD},
    {GameStrDef::TUTORIAL, ET_TUTORIAL},
    {GameStrDef::TUTORIAL_END, ET_TUTORIALEND},
    {GameStrDef::MOVEMONSTER, ET_MOVEMONSTER},
};

// Indexed by EntityType.
constexpr const char* kTemplates[] = {
    GameStrDef::STR_EMPTY,    GameStrDef::GROUND,      GameStrDef::CLOUD,       GameStrDef::MONSTER,
    GameStrDef::STAR,         GameStrDef::ICEAWL,      GameStrDef::CLOUDLADDER, GameStrDef::PROPS,
    GameStrDef::FLYSTAR,      GameStrDef::AEROLITE,    GameStrDef::STRATAGEM,   GameStrDef::GLUE,
    GameStrDef::BOX,          GameStrDef::PIPELINE,    GameStrDef::BILLBOARD,   GameStrDef::TUTORIAL,
    GameStrDef::TUTORIAL_END, GameStrDef::MOVEMONSTER,
};

struct StarEntry {
    uint32_t frameId;
    StarType type;
};

// The editor numbered its star pictures in another order than the star sprite file.
constexpr StarEntry kStars[] = {
    {5, ST_GOLD},           {4, ST_SILIVER}, {3, ST_BRONZE},  {14, ST_GOLD_HOLLOW}, {13, ST_SILIVER_HOLLOW},
    {12, ST_BRONZE_HOLLOW}, {9, ST_ANIM_1},  {10, ST_ANIM_2}, {11, ST_ANIM_3},      {15, ST_ANIM_4},
    {16, ST_ANIM_5},        {17, ST_ANIM_6}, {18, ST_ANIM_7}, {19, ST_STAR},        {20, ST_STAR2},
};

} // namespace

// The match is exact, including case, and a layer name outside the table gives ET_NONE.
EntityType SceneLayerTable::GetEntityType(const std::string& layerName) {
    for (const LayerEntry& entry : kLayers) {
        if (layerName == entry.layer) {
            return entry.type;
        }
    }
    return ET_NONE;
}

const char* SceneLayerTable::GetTemplateName(EntityType type) {
    // The negative test must come before the cast, which would turn a negative type into a huge
    // index. kTemplates has to follow the order of EntityType, as nothing here checks that they
    // agree.
    if (type < 0 || static_cast<size_t>(type) >= std::size(kTemplates)) {
        return GameStrDef::STR_EMPTY;
    }
    return kTemplates[type];
}

StarType SceneLayerTable::GetStarType(uint32_t frameId) {
    for (const StarEntry& entry : kStars) {
        if (entry.frameId == frameId) {
            return entry.type;
        }
    }
    // An unlisted number is drawn as gold, so a caller cannot tell it from frame 5.
    return ST_GOLD;
}

} // namespace HalvornGame
