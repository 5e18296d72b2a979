// The machine-level half of the crash capture: the loaded images and the crashed thread's registers.

#include <elf.h>
#include <link.h>
#include <ucontext.h>
#include <unistd.h>

#include <cstring>
#include <ctime>

#include "AnaDeviceUtil.h"
#include "AnaModel.h"
#include "Analytics.h"
#include "LixBugReport.h"

namespace {

const char* HostArch() {
#if defined(__x86_64__)
    return "x86_64";
#elif defined(__aarch64__)
    return "arm64";
#else
    return "unknown";
#endif
}

// The GNU build id among the image's notes, its first 16 bytes into uuid; false when there is none.
bool ReadBuildId(const dl_phdr_info& info, uint8_t* uuid) {
    for (ElfW(Half) i = 0; i < info.dlpi_phnum; ++i) {
        const ElfW(Phdr)& header = info.dlpi_phdr[i];
        if (header.p_type != PT_NOTE) {
            continue;
        }
        const auto* at = reinterpret_cast<const uint8_t*>(info.dlpi_addr + header.p_vaddr);
        const uint8_t* end = at + header.p_memsz;
        while (static_cast<size_t>(end - at) >= sizeof(ElfW(Nhdr))) {
            ElfW(Nhdr) note;
            std::memcpy(&note, at, sizeof note);
            // Name and description are each padded to four bytes.
            size_t nameSize = (note.n_namesz + 3u) & ~size_t{3};
            size_t descSize = (note.n_descsz + 3u) & ~size_t{3};
            const uint8_t* name = at + sizeof note;
            const uint8_t* desc = name + nameSize;
            if (static_cast<size_t>(end - name) < nameSize || static_cast<size_t>(end - desc) < descSize) {
                break;
            }
            if (note.n_type == NT_GNU_BUILD_ID && note.n_namesz == 4 && std::memcmp(name, "GNU", 4) == 0) {
                size_t n = note.n_descsz < 16 ? note.n_descsz : 16;
                std::memset(uuid, 0, 16);
                std::memcpy(uuid, desc, n);
                return n > 0;
            }
            at = desc + descSize;
        }
    }
    return false;
}

void SetText(LixBugReport::Text& text, const std::optional<std::string>& value) {
    text.set(value ? value->c_str() : nullptr);
}

void ReadExecutablePath(char* path, size_t capacity) {
    ssize_t n = readlink("/proc/self/exe", path, capacity - 1);
    path[n > 0 ? n : 0] = '\0';
}

struct CollectState {
    std::vector<LixBugReport::MachImageInfo>* images;
    bool first;
    char executablePath[LixBugReport::MachImageInfo::kPathCapacity];
};

int CollectOne(dl_phdr_info* info, size_t, void* data) {
    auto& state = *static_cast<CollectState*>(data);
    bool executable = state.first;
    state.first = false;
    LixBugReport::MachImageInfo image;
    bool text = false;
    for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& header = info->dlpi_phdr[i];
        if (header.p_type == PT_LOAD && (header.p_flags & PF_X) != 0) {
            image.loadAddress = info->dlpi_addr + header.p_vaddr;
            image.size = header.p_memsz;
            text = true;
            break;
        }
    }
    if (!text || !ReadBuildId(*info, image.uuid)) {
        return 0;
    }
    // The loader names the executable "", so its path comes from /proc.
    const char* path = info->dlpi_name;
    if (executable && (path == nullptr || path[0] == '\0')) {
        path = state.executablePath;
    }
    image.setPath(path);
    std::strncpy(image.arch, HostArch(), sizeof image.arch - 1);
    state.images->push_back(image);
    return 0;
}

} // namespace

void LixBugReport::CollectImages(std::vector<MachImageInfo>& images) {
    CollectState state{&images, true, {}};
    ReadExecutablePath(state.executablePath, sizeof state.executablePath);
    dl_iterate_phdr(CollectOne, &state);
}

LixBugReport::Facts LixBugReport::SnapshotFacts() {
    Facts facts;
    AnaModel& model = AnaModel::getDefualtAnaModel();
    Analytics& engine = Analytics::getDefualtAnalytics();
    SetText(facts.hardwareModel, model.hardwareModel());
    SetText(facts.localizedModel, AnaDeviceUtil::getDeviceModel());
    SetText(facts.processName, AnaDeviceUtil::getProcessName());
    facts.processId = static_cast<uint64_t>(AnaDeviceUtil::getProcessId());
    SetText(facts.parentProcessName, AnaDeviceUtil::getParentProcessName());
    facts.parentProcessId = static_cast<uint64_t>(AnaDeviceUtil::getParentProcessId());
    ReadExecutablePath(facts.executablePath, sizeof facts.executablePath);
    SetText(facts.bundleId, model.bundleId());
    SetText(facts.appVersion, model.appVersion());
    // The host's own system and version rather than a phone system's fixed name.
    SetText(facts.osName, AnaDeviceUtil::getOSName());
    SetText(facts.osVersion, AnaDeviceUtil::getOSVersion());
    SetText(facts.deviceName, model.deviceName());
    facts.startTime = engine.startTime();
    facts.backGroundTime = engine.backGroundTime();
    facts.resumeTime = engine.resumeTime();
    facts.serverInitTime = engine.serverInitTime();
    facts.serverTimeDelta = model.serverTimeDelta();
    facts.appUseTime = model.appUseTime();
    facts.appAvaTime = model.appAvaTime();
    facts.lastRecordTime = model.lastRecordTime();
    SetText(facts.appVerbuild, model.appVerbuild());
    SetText(facts.sdkId, model.sdkId());
    SetText(facts.sdkVersion, model.sdkVersion());
    SetText(facts.qua, model.qua());
    SetText(facts.guid, model.guid());
    facts.openUdid.set(model.getOpenUdid().c_str());
    SetText(facts.apn, model.apn());
    SetText(facts.appId, model.appId());
    // The zone of now; the handler cannot ask (localtime takes a lock), so a later change of
    // the zone or of daylight saving is not seen.
    time_t now = time(nullptr);
    struct tm local {};
    localtime_r(&now, &local);
    facts.zoneMinutesEast = static_cast<int32_t>(local.tm_gmtoff / 60);
    return facts;
}

void LixBugReport::CaptureRegisters(const ucontext_t& context, Registers& out) {
    out.count = 0;
    auto add = [&out](const char* name, uint64_t value) {
        if (out.count < Registers::kMax) {
            out.names[out.count] = name;
            out.values[out.count] = value;
            ++out.count;
        }
    };
#if defined(__x86_64__)
    out.flavor = "X86-64";
    const greg_t* g = context.uc_mcontext.gregs;
    const struct {
        const char* name;
        int index;
    } general[] = {
        {"rax", REG_RAX}, {"rbx", REG_RBX}, {"rcx", REG_RCX},    {"rdx", REG_RDX}, {"rdi", REG_RDI},
        {"rsi", REG_RSI}, {"rbp", REG_RBP}, {"rsp", REG_RSP},    {"r8", REG_R8},   {"r9", REG_R9},
        {"r10", REG_R10}, {"r11", REG_R11}, {"r12", REG_R12},    {"r13", REG_R13}, {"r14", REG_R14},
        {"r15", REG_R15}, {"rip", REG_RIP}, {"rflags", REG_EFL},
    };
    for (const auto& r : general) {
        add(r.name, static_cast<uint64_t>(g[r.index]));
    }
    // cs, gs and fs share one slot, 16 bits each from the low end.
    auto segments = static_cast<uint64_t>(g[REG_CSGSFS]);
    add("cs", segments & 0xFFFF);
    add("fs", (segments >> 32) & 0xFFFF);
    add("gs", (segments >> 16) & 0xFFFF);
    add("trapno", static_cast<uint64_t>(g[REG_TRAPNO]));
    add("err", static_cast<uint64_t>(g[REG_ERR]));
    add("cr2", static_cast<uint64_t>(g[REG_CR2]));
#elif defined(__aarch64__)
    out.flavor = "ARM-64";
    static const char* const kNames[] = {"x0",  "x1",  "x2",  "x3",  "x4",  "x5",  "x6",  "x7",
                                         "x8",  "x9",  "x10", "x11", "x12", "x13", "x14", "x15",
                                         "x16", "x17", "x18", "x19", "x20", "x21", "x22", "x23",
                                         "x24", "x25", "x26", "x27", "x28", "fp",  "lr"};
    for (int i = 0; i < 31; ++i) {
        add(kNames[i], context.uc_mcontext.regs[i]);
    }
    add("sp", context.uc_mcontext.sp);
    add("pc", context.uc_mcontext.pc);
    add("cpsr", context.uc_mcontext.pstate);
    add("far", context.uc_mcontext.fault_address);
#else
    (void)context;
    (void)add;
    out.flavor = "unknown";
#endif
}
