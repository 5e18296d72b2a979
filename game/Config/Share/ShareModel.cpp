/*
 * Reads the text fields of share records, loads picture files into memory and maps share result
 * codes to localized texts. The field getters pass each array's full size as the limit, since a
 * text that fills its field has no terminator.
 */
#include "ShareModel.h"

#include "SormBinLoader.h"
#include "StrUtils.h"
#include "r3aFile.h"
#include "r3aLog.h"

namespace HalvornGame {

const char* const ShareModel::BINFILENAME_SHAREINFO = "ShareInfo.bin";

std::string ShareInfo::GetTitleKey() const {
    return SormBinLoader::FieldText(titleKey, sizeof(titleKey));
}

std::string ShareInfo::GetContentKey() const {
    return SormBinLoader::FieldText(contentKey, sizeof(contentKey));
}

std::string ShareInfo::GetMediaTag() const {
    return SormBinLoader::FieldText(mediaTag, sizeof(mediaTag));
}

std::string ShareInfo::GetZimoLink() const {
    return SormBinLoader::FieldText(zimoLink, sizeof(zimoLink));
}

std::string ShareInfo::GetOstrellLink() const {
    return SormBinLoader::FieldText(ostrellLink, sizeof(ostrellLink));
}

std::string ShareInfo::GetImagePath() const {
    return SormBinLoader::FieldText(imagePath, sizeof(imagePath));
}

bool ShareModel::LoadImgSrcData(const std::string& path, ShareImgSrcData& record) {
    // Emptied first, so each failure return below leaves no old picture behind.
    record.data.reset();
    record.size = 0;
    r3aFile* file = r3aFileOpen(path.c_str(), "r", nullptr);
    if (file == nullptr) {
        return false;
    }
    const int64_t size = r3aFileGetSize(file);
    // An empty file is refused, and one of exactly 16 MiB is accepted. The upper limit also keeps
    // the size within the int32_t it is stored in.
    if (size <= 0 || size > kMaxImageBytes) {
        r3aLog("Share picture %s has an unusable size (%lld bytes)", path.c_str(),
               static_cast<long long>(size));
        r3aFileClose(file);
        return false;
    }
    auto bytes = std::make_unique<uint8_t[]>(static_cast<size_t>(size));
    const size_t read = r3aFileRead(bytes.get(), 1, static_cast<size_t>(size), file);
    r3aFileClose(file);
    if (read != static_cast<size_t>(size)) {
        return false;
    }
    // Handed over only after a full read; on a short read the local buffer frees itself.
    record.data = std::move(bytes);
    record.size = static_cast<int32_t>(size);
    return true;
}

std::string ShareModel::GetShareFailedDesc(int32_t code) {
    switch (code) {
        // These two codes give an empty text, while an unlisted one such as 1002 gets the general
        // failure text.
        case 1001:
        case 2002:
            return std::string();
        case 1004:
            return StrUtils::GetLocalizetionString("TEXT_ShareZimo_NotInstall");
        case 1005:
            return StrUtils::GetLocalizetionString("TEXT_ShareZimo_NotSupportApi");
        case 2000:
            return StrUtils::GetLocalizetionString("TEXT_ShareOstrell_NotInstall");
        case 2001:
            return StrUtils::GetLocalizetionString("TEXT_ShareOstrell_NotSupportApi");
        default:
            return StrUtils::GetLocalizetionString("TEXT_Share_Failed");
    }
}

} // namespace HalvornGame
