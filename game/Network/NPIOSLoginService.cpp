#include "NPIOSLoginService.h"

namespace HalvornGame {

NPIOSLoginService* NPIOSLoginService::GetInstance() {
    // Never deleted: the connection keeps it as its login observer until the process ends.
    static NPIOSLoginService* instance = new NPIOSLoginService();
    return instance;
}

void NPIOSLoginService::Login(const char* name, const char* password, uint32_t id) {
    (void)name;
    (void)password;
    (void)id;
}

void NPIOSLoginService::Login(const char* name, const uint8_t* password, uint32_t length, uint32_t id) {
    (void)name;
    (void)password;
    (void)length;
    (void)id;
}

} // namespace HalvornGame
