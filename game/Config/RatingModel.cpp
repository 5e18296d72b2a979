#include "RatingModel.h"

#include "GameStrDef.h"

namespace HalvornGame {

RatingModel::RatingModel() {
    Init(GameStrDef::RATING_INFO);
}

} // namespace HalvornGame
