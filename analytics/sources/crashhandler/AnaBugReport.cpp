// The machine-level half of the crash capture: the loaded images and the crashed thread's registers.

#include <elf.h>
#include <link.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <ctime>

#include "AnaBackTrace.h"
#include "AnaDeviceUtil.h"
#include "AnaModel.h"
#include "Analytics.h"
#include "LixBugReport.h"

namespace {

// Chosen at compile time. The result is a string literal, so it needs no freeing and CollectOne
// can copy from it at any time.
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
        // p_vaddr is relative to where the image was loaded, so the load bias is added to reach
        // the mapped notes.
        const auto* at = reinterpret_cast<const uint8_t*>(info.dlpi_addr + header.p_vaddr);
        const uint8_t* end = at + header.p_memsz;
        while (static_cast<size_t>(end - at) >= sizeof(ElfW(Nhdr))) {
            ElfW(Nhdr) note;
            // Copied out rather than read through a cast pointer, so the note's alignment does not
            // matter.
            std::memcpy(&note, at, sizeof note);
            // Name and description are each padded to four bytes.
            size_t nameSize = (note.n_namesz + 3u) & ~size_t{3};
            // Rounds up to a multiple of four: a 5-byte name takes 8 bytes, a 20-byte id stays 20.
            // The note's own fields keep the unpadded sizes.
            size_t descSize = (note.n_descsz + 3u) & ~size_t{3};
            const uint8_t* name = at + sizeof note;
            const uint8_t* desc = name + nameSize;
            // The name is tested first: only once it fits does desc lie at or before end, which
            // keeps the second difference from going negative. A note that overruns ends this
            // segment only; later PT_NOTE segments are still searched.
            if (static_cast<size_t>(end - name) < nameSize || static_cast<size_t>(end - desc) < descSize) {
                break;
            }
            // The name size of 4 counts the terminating zero, so the comparison covers "GNU" and
            // its terminator.
            if (note.n_type == NT_GNU_BUILD_ID && note.n_namesz == 4 && std::memcmp(name, "GNU", 4) == 0) {
                // A 20-byte id is cut to its first 16 bytes; an 8-byte one fills the first half
                // and the memset leaves zeros in the rest.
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

// In-process symbol lookup is off until SetSymbolicateInProcess turns it on; atomic, so one thread
// may set it while another reads it.
std::atomic<bool> gSymbolicateInProcess{false};

// The image's dynamic symbol table from its dynamic section, as the loader mapped it.
void ReadDynamicSymbols(const dl_phdr_info& info, LixBugReport::MachImageInfo& image) {
    // Set before any early return. Symbolicate adds it to symbol values to get run-time addresses.
    image.loadBias = info.dlpi_addr;
    const ElfW(Dyn)* dynamic = nullptr;
    for (ElfW(Half) i = 0; i < info.dlpi_phnum; ++i) {
        if (info.dlpi_phdr[i].p_type == PT_DYNAMIC) {
            dynamic = reinterpret_cast<const ElfW(Dyn)*>(info.dlpi_addr + info.dlpi_phdr[i].p_vaddr);
        }
    }
    if (dynamic == nullptr) {
        return;
    }
    // 0 stands for an entry the dynamic section does not have; the checks below rely on that.
    uint64_t symtab = 0, strtab = 0, strsz = 0, hash = 0, gnuHash = 0;
    // The section carries no count here; the DT_NULL entry is what ends the loop.
    for (const ElfW(Dyn)* d = dynamic; d->d_tag != DT_NULL; ++d) {
        switch (d->d_tag) {
            case DT_SYMTAB:
                symtab = d->d_un.d_ptr;
                break;
            case DT_STRTAB:
                strtab = d->d_un.d_ptr;
                break;
            case DT_STRSZ:
                strsz = d->d_un.d_val;
                break;
            case DT_HASH:
                hash = d->d_un.d_ptr;
                break;
            case DT_GNU_HASH:
                gnuHash = d->d_un.d_ptr;
                break;
            default:
                break;
        }
    }
    // The loader relocates these addresses in place for most images, not for all (the vDSO).
    const auto relocated = [&info](uint64_t address) {
        // An address below the load bias cannot be a mapped one yet. With a bias of
        // 0x7f0000000000, 0x2b0 becomes 0x7f00000002b0, while 0x7f00000002b0 stays as it is. 0
        // stays 0, so an absent table is still seen as absent.
        return address != 0 && address < info.dlpi_addr ? address + info.dlpi_addr : address;
    };
    symtab = relocated(symtab);
    strtab = relocated(strtab);
    hash = relocated(hash);
    gnuHash = relocated(gnuHash);
    if (symtab == 0 || strtab == 0 || strsz == 0) {
        return;
    }
    // Stays 0 when the image has neither hash table, and Symbolicate then returns at once. The
    // dynamic section has no symbol count of its own, so it is worked out from a hash table.
    uint32_t count = 0;
    if (hash != 0) {
        // nbucket, nchain: one chain entry per symbol.
        count = reinterpret_cast<const uint32_t*>(hash)[1];
    } else if (gnuHash != 0) {
        // The highest symbol a bucket starts at, then along its chain to the entry marked last.
        const auto* words = reinterpret_cast<const uint32_t*>(gnuHash);
        // The header is four 32-bit words, which is the 16 skipped below; the Bloom filter words
        // after it are address-sized. On a 64-bit host with bloomWords 2 the buckets start at 16 +
        // 2 * 8 = 32.
        const uint32_t buckets = words[0];
        const uint32_t first = words[1];
        const uint32_t bloomWords = words[2];
        const auto* bucket =
            reinterpret_cast<const uint32_t*>(gnuHash + 16 + bloomWords * sizeof(ElfW(Addr)));
        // Chain entries begin at symbol number first, not at 0, so a symbol's entry is
        // chain[symbol - first].
        const uint32_t* chain = bucket + buckets;
        uint32_t last = 0;
        for (uint32_t b = 0; b < buckets; ++b) {
            last = bucket[b] > last ? bucket[b] : last;
        }
        // Empty buckets hold 0, so a table without hashed symbols leaves last below first and the
        // chain is not touched.
        if (last >= first) {
            // The low bit marks a chain's last entry. With first 5 and a highest bucket start of
            // 9, an even chain[4] and an odd chain[5] give last 10 and a count of 11, which
            // includes the unhashed symbols before first.
            while ((chain[last - first] & 1u) == 0) {
                ++last;
            }
            count = last + 1;
        }
    }
    // The count is set together with the table addresses, so a count taken from here comes with
    // both tables; Symbolicate tests only the count before using them.
    image.symbolTable = symtab;
    image.stringTable = strtab;
    image.stringTableSize = strsz;
    image.symbolCount = count;
}

// Passes a missing value on as a null pointer, not as an empty string.
void SetText(LixBugReport::Text& text, const std::optional<std::string>& value) {
    text.set(value ? value->c_str() : nullptr);
}

void ReadExecutablePath(char* path, size_t capacity) {
    // readlink writes no terminator, hence the byte held back, and capacity must be at least 1. On
    // failure it returns -1 and the path becomes empty; a longer path is cut.
    ssize_t n = readlink("/proc/self/exe", path, capacity - 1);
    path[n > 0 ? n : 0] = '\0';
}

// What CollectOne needs from one call to the next. The vector belongs to the caller; first is true
// only until the first image, which the loader reports as the executable itself.
struct CollectState {
    std::vector<LixBugReport::MachImageInfo>* images;
    bool first;
    char executablePath[LixBugReport::MachImageInfo::kPathCapacity];
};

// Called by dl_iterate_phdr once per loaded image. It returns 0 even for an image it skips,
// because a nonzero result would end the iteration.
int CollectOne(dl_phdr_info* info, size_t, void* data) {
    auto& state = *static_cast<CollectState*>(data);
    // Taken and cleared before any return, so that a skipped executable does not pass its role,
    // and its path, to the next image.
    bool executable = state.first;
    state.first = false;
    LixBugReport::MachImageInfo image;
    bool text = false;
    for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& header = info->dlpi_phdr[i];
        if (header.p_type == PT_LOAD && (header.p_flags & PF_X) != 0) {
            // Only the first executable segment is recorded, so loadAddress is the start of the
            // code, not the image's load bias; that is kept apart in loadBias.
            image.loadAddress = info->dlpi_addr + header.p_vaddr;
            image.size = header.p_memsz;
            text = true;
            break;
        }
    }
    // An image without code or without a build id is left out altogether.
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
    ReadDynamicSymbols(*info, image);
    state.images->push_back(image);
    return 0;
}

} // namespace

// Appends without clearing, so a vector that already holds images would get them twice. Not for a
// signal handler: dl_iterate_phdr takes a loader lock and push_back may allocate.
void LixBugReport::CollectImages(std::vector<MachImageInfo>& images) {
    CollectState state{&images, true, {}};
    // Has to come before the iteration, since the executable is the first image to need the path.
    ReadExecutablePath(state.executablePath, sizeof state.executablePath);
    dl_iterate_phdr(CollectOne, &state);
}

// Collects ahead of time what a signal handler cannot ask for. The values are those of this
// moment; a later change shows only in a new snapshot.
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
    // Read from the network when nothing has set it yet, so that a crash text names it from the start.
    SetText(facts.apn, model.getAPN());
    SetText(facts.appId, model.appId());
    // The zone of now; the handler cannot ask (localtime takes a lock), so a later change of
    // the zone or of daylight saving is not seen.
    time_t now = time(nullptr);
    // Zeroed first, so a failed localtime_r leaves an offset of 0.
    struct tm local {};
    localtime_r(&now, &local);
    // tm_gmtoff is in seconds, positive east of UTC: 19800 gives 330 minutes, -12600 gives -210.
    facts.zoneMinutesEast = static_cast<int32_t>(local.tm_gmtoff / 60);
    return facts;
}

void LixBugReport::CaptureRegisters(const ucontext_t& context, Registers& out) {
    // Starting from 0 lets the same Registers be filled again.
    out.count = 0;
    auto add = [&out](const char* name, uint64_t value) {
        // Registers past kMax are dropped without notice, so the order of the add calls decides
        // which ones are lost. The names passed in are string literals and outlive the call.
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
    // The table's order is the order in which the registers are recorded.
    for (const auto& r : general) {
        add(r.name, static_cast<uint64_t>(g[r.index]));
    }
    // cs, gs and fs share one slot, 16 bits each from the low end.
    auto segments = static_cast<uint64_t>(g[REG_CSGSFS]);
    add("cs", segments & 0xFFFF);
    // fs lies above gs in the slot, though it is added first: 0x00000063002B0033 gives cs 0x33, fs
    // 0x63 and gs 0x2B.
    add("fs", (segments >> 32) & 0xFFFF);
    add("gs", (segments >> 16) & 0xFFFF);
    add("trapno", static_cast<uint64_t>(g[REG_TRAPNO]));
    add("err", static_cast<uint64_t>(g[REG_ERR]));
    // The address of a page fault; it says something about this signal only when trapno is 14, the
    // page fault.
    add("cr2", static_cast<uint64_t>(g[REG_CR2]));
#elif defined(__aarch64__)
    out.flavor = "ARM-64";
    static const char* const kNames[] = {"x0",  "x1",  "x2",  "x3",  "x4",  "x5",  "x6",  "x7",
                                         "x8",  "x9",  "x10", "x11", "x12", "x13", "x14", "x15",
                                         "x16", "x17", "x18", "x19", "x20", "x21", "x22", "x23",
                                         "x24", "x25", "x26", "x27", "x28", "fp",  "lr"};
    // Covers regs[0] to regs[30], so kNames must keep 31 entries in register order; x29 and x30
    // appear as fp and lr.
    for (int i = 0; i < 31; ++i) {
        add(kNames[i], context.uc_mcontext.regs[i]);
    }
    // The stack pointer and the pc are fields of their own, not part of regs.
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

bool LixBugReport::SymbolicateInProcess() {
    return gSymbolicateInProcess.load();
}

void LixBugReport::SetSymbolicateInProcess(bool on) {
    gSymbolicateInProcess.store(on);
}

// Writes to out only when a symbol is found. On the other paths the buffer stays as it was, so the
// caller has to give it a starting value.
void LixBugReport::Symbolicate(const MachImageInfo& image, uint64_t address, char* out, size_t capacity) {
    if (image.symbolCount == 0 || capacity == 0) {
        return;
    }
    // An image unloaded since it was collected: nothing of it may be touched.
    uint8_t probe[2];
    // ReadMemory reports an unmapped address as false, where a plain read would fault.
    if (!anabacktrace::ReadMemory(image.symbolTable, probe, 1) ||
        !anabacktrace::ReadMemory(image.stringTable, probe, 1)) {
        return;
    }
    const auto* symbols = reinterpret_cast<const ElfW(Sym)*>(image.symbolTable);
    const ElfW(Sym)* best = nullptr;
    uint64_t bestStart = 0;
    // The table is not sorted by address, so the whole of it is searched for the closest start.
    for (uint32_t i = 0; i < image.symbolCount; ++i) {
        const ElfW(Sym)& symbol = symbols[i];
        // The type is the low four bits of st_info; the binding above them is ignored, so weak and
        // local functions count too.
        const unsigned type = ELF64_ST_TYPE(symbol.st_info);
        // Leaves out imports, which have no address here, and symbols that are not functions. The
        // name offset test also keeps the subtraction for left from wrapping.
        if (symbol.st_shndx == SHN_UNDEF || symbol.st_value == 0 ||
            (type != STT_FUNC && type != STT_GNU_IFUNC) || symbol.st_name >= image.stringTableSize) {
            continue;
        }
        // A function starting at 0x1000 with size 0x40 matches up to 0x103F, not 0x1040; one with
        // size 0 has no upper end.
        const uint64_t start = image.loadBias + symbol.st_value;
        // The nearest symbol at or below the address; one with a size must also reach it.
        if (start > address || (symbol.st_size != 0 && address - start >= symbol.st_size)) {
            continue;
        }
        // Strictly greater, so of several names for the same start the first in the table wins.
        if (best == nullptr || start > bestStart) {
            best = &symbol;
            bestStart = start;
        }
    }
    if (best == nullptr) {
        return;
    }
    const char* name = reinterpret_cast<const char*>(image.stringTable) + best->st_name;
    const uint64_t left = image.stringTableSize - best->st_name;
    size_t n = 0;
    // Stops one short of capacity to leave room for the terminator: capacity 4 turns "malloc" into
    // "mal". The bound left keeps an unterminated name inside the string table.
    for (; n + 1 < capacity && n < left && name[n] != '\0'; ++n) {
        out[n] = name[n];
    }
    out[n] = '\0';
}
