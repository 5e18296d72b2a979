/*
 * Reports a second getUploadData call made before uploadFinishWithResult, through the log and
 * error code 8; it returns nothing, so the caller decides what to hand out.
 */
#include "AnaUploader.h"

#include "AnaErrorPopulator.h"
#include "r3aLog.h"

void AnaUploader::refuseTakeBeforeFinish(AnaError* error) {
    r3aLog("ERROR: error getUploadData, you didnot clean data gotten last time, call uploadFinishWithResult "
           "first");
    AnaErrorPopulator::populateError(error, 8,
                                     "invalid callable, set cleanDataAtomatic to NO must call "
                                     "uploadFinishWithResult before another call of  getUploadData");
}
