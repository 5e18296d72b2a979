/*
 * Draws text with a bitmap font by turning the images of one sprite image file into glyph records.
 * The constructor looks up the file ID for a face, and the destructor gives that file back to the
 * manager. In between, a lookup asks the base class for a stored record first and builds one from
 * the image on a miss. The file ID is the state that links these steps, and kNone marks a font
 * without a file.
 */
#include "NPFontTextureArt.h"

#include "NP2DSImage.h"
#include "NP2DSImageFile.h"
#include "NP2DSImageFileMgr.h"
#include "NPConfig.h"
#include "NPFontInfo.h"
#include "r3aLog.h"

NPFontTextureArt::NPFontTextureArt(uint32_t face)
    : NPFontTexture(kSpareRecords), mFileID(NP2DSImageFileMgr::kNone) {
    if (NP2DSImageFileMgr::sInstance == nullptr || face >= NPConfig::mArtFontVec.size()) {
        r3aLog("NPFontTextureArt: no art font %u", face);
        return;
    }
    // On failure the ID stays kNone, which the destructor and AddCharInfo test before they ask the
    // manager.
    mFileID = NP2DSImageFileMgr::sInstance->GetFileID("", NPConfig::mArtFontVec[face], true);
    if (mFileID == NP2DSImageFileMgr::kNone) {
        r3aLog("NPFontTextureArt: art font \"%s\" is not a registered image file",
               NPConfig::mArtFontVec[face].c_str());
    }
}

NPFontTextureArt::~NPFontTextureArt() {
    // The null check lets this object outlive the manager.
    if (mFileID != NP2DSImageFileMgr::kNone && NP2DSImageFileMgr::sInstance != nullptr) {
        NP2DSImageFileMgr::sInstance->DelFile(mFileID, true);
    }
}

NPFontTexture::CharInfo* NPFontTextureArt::GetCharInfo(const NPFontInfo& font, uint32_t character) {
    CharInfo* found = NPFontTexture::GetCharInfo(font, character);
    return found != nullptr ? found : AddCharInfo(font, character);
}

// A record is stored even when no image is found, so that the next GetCharInfo for the character
// finds it instead of asking the file again.
NPFontTexture::CharInfo* NPFontTextureArt::AddCharInfo(const NPFontInfo& font, uint32_t character) {
    CharInfo record;
    record.mChar = character;
    NP2DSImageFile* file = nullptr;
    if (mFileID != NP2DSImageFileMgr::kNone && NP2DSImageFileMgr::sInstance != nullptr) {
        file = NP2DSImageFileMgr::sInstance->GetFile(mFileID);
    }
    if (file != nullptr) {
        // The asset id is the character code; a character without an image of its own shows
        // the image with asset id 0. Sets need not be dense: a digits-only file keeps its
        // images at the digits' codes.
        NP2DSImage* image = file->GetImage(character);
        if (image == nullptr) {
            image = file->GetImage(0);
        }
        if (image != nullptr) {
            record.mTextureID = file->GetCurrentTexID();
            record.mAdvance = image->GetSrcW();
            // Right and bottom are exclusive: a 10 x 16 image at (32, 48) gives (32, 48, 42, 64).
            record.mRect = NPRect(image->GetSrcX(), image->GetSrcY(), image->GetSrcX() + image->GetSrcW(),
                                  image->GetSrcY() + image->GetSrcH());
        }
    }
    return Store(GetGlyphKey(font, character), record);
}
