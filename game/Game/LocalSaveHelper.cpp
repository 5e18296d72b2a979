#include "LocalSaveHelper.h"

#include "ConfigCenter.h"
#include "TextModel.h"

namespace HalvornGame {

void LocalSaveHelper::SetNextTipsTextIndex(int32_t i, int32_t n) {
    m_TipsIndex = i < n - 1 ? i + 1 : 0;
}

int32_t LocalSaveHelper::SetCurTipsTextIndex(int32_t index, int32_t count) {
    ConfigCenter* config = ConfigCenter::self;
    TextModel* text = config != nullptr ? config->GetTextModel() : nullptr;
    const int32_t n = text != nullptr ? static_cast<int32_t>(text->GetTipsCount()) : 0;
    if (n <= 0) {
        m_TipsIndex = index;
        return m_TipsIndex;
    }
    // 64-bit sum: a stored index may be anything an options file held.
    const int64_t advanced = static_cast<int64_t>(index) + text->GetRealPlayedTipsCount(index, count);
    int64_t wrapped = advanced % n;
    if (wrapped < 0) {
        wrapped += n;
    }
    m_TipsIndex = static_cast<int32_t>(wrapped);
    return m_TipsIndex;
}

} // namespace HalvornGame
