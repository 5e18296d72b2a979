#include "CrashUploadDump.h"

#include <cstdio>
#include <exception>

#include "NSExpUpload.h"
#include "QuellInputStream.h"

std::string Quoted(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\x%02X", c);
            out += esc;
        }
    }
    return out + "\"";
}

void PrintCrashRecord(NSExpUpload& crash, const std::string& pad) {
    std::printf("%scrash %s  address %s  causedBy %s  time %lld  count %d\n", pad.c_str(),
                Quoted(crash.exceptionType).c_str(), Quoted(crash.excepitonAddress).c_str(),
                Quoted(crash.causedBy).c_str(), static_cast<long long>(crash.cashTime), crash.count());
    std::printf("%s  hash %s  crashType %s  thread %s\n", pad.c_str(), Quoted(crash.hash).c_str(),
                Quoted(crash.crashType).c_str(), Quoted(crash.threadName).c_str());
    std::printf("%s  app %s  arch %s  uuid %s\n", pad.c_str(), Quoted(crash.appName).c_str(),
                Quoted(crash.appArch).c_str(), Quoted(crash.appUUID).c_str());
    for (const NSAppInfo& image : crash.appInfoList) {
        std::printf("%s  image %s  arch %s  uuid %s\n", pad.c_str(), Quoted(image.processName).c_str(),
                    Quoted(image.cpuArchVersion).c_str(), Quoted(image.processUUID).c_str());
    }
    for (const NSExpAttachment& attachment : crash.attachmentList) {
        std::printf("%s  attachment %s  type %d: %s\n", pad.c_str(), Quoted(attachment.fileName).c_str(),
                    attachment.type,
                    Quoted(std::string(attachment.data.begin(), attachment.data.end())).c_str());
    }
}

void PrintCrashUploadList(const std::vector<uint8_t>& body, const std::string& pad) {
    try {
        analyticsvmr::QuellInputStream in(body.data(), body.size());
        NSExceptionUploadPackage package;
        package.readFromBuffer(in);
        std::printf("%scrashes (%zu):\n", pad.c_str(), package.list.size());
        for (const auto& crash : package.list) {
            PrintCrashRecord(*crash, pad + "  ");
            if (crash->mobileInfo) {
                std::printf("%s    device %s\n", pad.c_str(), Quoted(crash->mobileInfo->symbol).c_str());
            }
            if (crash->runInfo) {
                std::printf("%s    battery %g  cpu %g  freeMem %lld  freeStorage %lld  freeSDCard %lld\n",
                            pad.c_str(), static_cast<double>(crash->runInfo->battery),
                            static_cast<double>(crash->runInfo->cpu),
                            static_cast<long long>(crash->runInfo->freeMem),
                            static_cast<long long>(crash->runInfo->freeStorage),
                            static_cast<long long>(crash->runInfo->freeSDCard));
            }
            if (crash->contactInfo) {
                std::printf("%s    contact all %s  qua %s  other %s\n", pad.c_str(),
                            Quoted(crash->contactInfo->all).c_str(), Quoted(crash->contactInfo->qua).c_str(),
                            Quoted(crash->contactInfo->other).c_str());
            }
            std::printf("%s    memo %s\n", pad.c_str(), Quoted(crash->memo).c_str());
        }
    } catch (const std::exception& e) {
        std::printf("%snot a crash list: %s\n", pad.c_str(), e.what());
    }
}
