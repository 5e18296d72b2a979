#pragma once

#include <optional>
#include <string>

// The Ostrell library's facts about the device: the system version tests that choose between the
// two pasteboard transports and the login path, the machine's model texts and hardware texts.
// The system version is HALVORN_SYSTEM_VERSION (default "17.0", a current system) and the machine
// identifier HALVORN_MACHINE_ID (default the kernel's machine name), so either transport can run
// and a phone's model can be played.
namespace ostrell {

class DeviceInfo {
public:
    // The machine identifier.
    static std::string modelPlatform();
    // The model text of the machine identifier: the first matching prefix's text with the
    // identifier in it, else "unknown<ID>".
    static std::string DModel();
    // "NAME VERSION" of the system.
    static std::string DSystem();
    // The hardware texts of the machine's group, with counts from this machine; nullopt when no
    // group matches.
    static std::optional<std::string> DCPU();
    static std::optional<std::string> DMemory();
    static std::optional<std::string> DBus();
    // "line:%d L1(I):%dK L1(D):%dK L2:%dK" of this machine's caches.
    static std::string DCache();

    static bool isiPhone2G();
    static bool isiPhone3G();
    static bool isiPhone3GS();
    static bool isiPhone4();
    static bool isiPhone4S();
    static bool isiPhone5();
    static bool isiPodTouch(int generation); // 1 to 5
    static bool isiPad1();
    static bool isiPad2();
    static bool isiPad3();
    static bool isiPad4();
    static bool isiPadMini();

    // The system's name for the kind of device: a phone's machine identifier names an "iPhone",
    // an "iPod touch" or an "iPad"; any other machine (a Linux one) is called by its system's
    // name. The family tests look at its start.
    static std::string modelName();
    static bool isiPhone();
    static bool isiPodTouch();
    static bool isiPad();
    // Whether the main screen is 568 points high, asked once. A Linux window is no phone screen:
    // false.
    static bool is568hScreen();

    // The leading decimal number of the system version ("5.0.1" counts as 5.0), computed once and
    // kept while it is at least 0.1.
    static double getiOSVersion();
    static bool isiOS7plus();
    static bool isiOS6plus();
    static bool isiOS5_1plus();
    static bool isiOS5plus();
    static bool isiOS4_3plus();
    static bool isiOS4_2plus();
    static bool isiOS4_1plus();
    static bool isiOS4plus();
    static bool isiOS3_2plus();
    static bool isiOS3_1plus();
    static bool isiOS3plus();

    // Replace the settings' system version and machine identifier (empty: back to the setting).
    static void SetSystemVersionOverride(const std::string& version);
    static void SetMachineIdOverride(const std::string& machine);
};

} // namespace ostrell
