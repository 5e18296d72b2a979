#include "KelvraConfig.h"

#include "r3aLog.h"

KelvraConfig& KelvraConfig::getInstance() {
    static KelvraConfig config;
    return config;
}

void KelvraConfig::setAutoExceptionCaught(bool caught) {
    mAutoExceptionCaught = caught;
    r3aLog("KelvraConfig: setAutoExceptionCaught %d", caught ? 1 : 0);
}

void KelvraConfig::ResetForTesting() {
    *this = KelvraConfig();
}
