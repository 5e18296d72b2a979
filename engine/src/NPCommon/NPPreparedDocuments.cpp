#include "NPPreparedDocuments.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <pthread.h>
#include <thread>
#include <utility>
#include <vector>

#include "NPStringUtil.h"
#include "NPXmlHelper.h"
#include "r3aFile.h"

namespace NPPreparedDocuments {

namespace {

// A list is a few kilobytes; anything far larger is no list.
constexpr int64_t kMaxListBytes = 1 << 20;

struct Entry {
    enum State { Pending, Parsing, Ready, Gone };
    State state = Pending;
    r3a::FileIdentity identity;
    std::unique_ptr<TiXmlDocument> doc;
};

struct Set {
    std::string listFile;
    std::string folder; // empty: read without a folder
    bool haveFolder = false;
    bool listRead = false; // the helper has filled names
    bool done = false;     // the helper has gone through them
    std::vector<std::string> names;
    std::map<std::string, size_t> index;
    std::vector<Entry> entries;
    size_t taken = 0;
    // Works on the set by a plain pointer and never owns it, so the set's end (wherever the last
    // owner lets it go, a process's exit included) waits for it.
    std::thread helper;

    ~Set() {
        if (helper.joinable()) {
            helper.join();
        }
    }
};

// Guards the set and everything in it; the helper parses outside it.
std::mutex gMutex;
std::condition_variable gChanged;
std::shared_ptr<Set> gSet;

const char* FolderOf(const Set& set) {
    return set.haveFolder ? set.folder.c_str() : nullptr;
}

bool SameFolder(const Set& set, const char* folder) {
    return folder == nullptr ? !set.haveFolder : set.haveFolder && set.folder == folder;
}

// Reads and parses one listed name as LoadDocument would read it, with the identity of the file.
std::unique_ptr<TiXmlDocument> ParseAhead(const std::string& name, const char* folder,
                                          r3a::FileIdentity& identity) {
    r3aFile* file = r3aFileOpen(name.c_str(), "rb", folder);
    if (file == nullptr) {
        return nullptr;
    }
    std::unique_ptr<TiXmlDocument> doc =
        r3a::IdentityOf(file, identity) ? NPXmlHelper::ReadOpenDocument(file) : nullptr;
    r3aFileClose(file);
    return doc;
}

void RunHelper(Set* set) {
    pthread_setname_np(pthread_self(), "PrepareDocs");
    std::string text;
    std::vector<std::string> names;
    if (r3a::ReadWholeFile(set->listFile, FolderOf(*set), text, kMaxListBytes)) {
        for (std::string& name : NPStringUtil::ListLines(text)) {
            if (r3a::IsContainedName(name.c_str())) {
                names.push_back(std::move(name));
            }
        }
    }
    {
        std::lock_guard<std::mutex> lock(gMutex);
        set->names = std::move(names);
        set->entries.resize(set->names.size());
        for (size_t i = 0; i < set->names.size(); ++i) {
            set->index.emplace(set->names[i], i);
        }
        set->listRead = true;
    }
    gChanged.notify_all();
    for (size_t i = 0;; ++i) {
        std::string name;
        {
            std::lock_guard<std::mutex> lock(gMutex);
            if (i >= set->names.size()) {
                break;
            }
            // A load came first and read it itself.
            if (set->entries[i].state != Entry::Pending) {
                continue;
            }
            set->entries[i].state = Entry::Parsing;
            name = set->names[i];
        }
        r3a::FileIdentity identity;
        std::unique_ptr<TiXmlDocument> doc = ParseAhead(name, FolderOf(*set), identity);
        {
            std::lock_guard<std::mutex> lock(gMutex);
            Entry& entry = set->entries[i];
            entry.state = doc != nullptr ? Entry::Ready : Entry::Gone;
            entry.identity = identity;
            entry.doc = std::move(doc);
        }
        gChanged.notify_all();
    }
    {
        std::lock_guard<std::mutex> lock(gMutex);
        set->done = true;
    }
    gChanged.notify_all();
}

} // namespace

void Prepare(const std::string& listFile, const char* folder) {
    Drop();
    auto set = std::make_shared<Set>();
    set->listFile = listFile;
    set->haveFolder = folder != nullptr;
    set->folder = folder != nullptr ? folder : "";
    set->helper = std::thread(RunHelper, set.get());
    std::lock_guard<std::mutex> lock(gMutex);
    gSet = std::move(set);
}

Report Drop() {
    std::shared_ptr<Set> set;
    {
        std::lock_guard<std::mutex> lock(gMutex);
        set = std::move(gSet);
    }
    if (set == nullptr) {
        return {};
    }
    // A load that found the set before it was taken away keeps it alive while it waits; the helper
    // ends the wait.
    set->helper.join();
    std::lock_guard<std::mutex> lock(gMutex);
    return {set->names.size(), set->taken};
}

void Wait() {
    std::unique_lock<std::mutex> lock(gMutex);
    const std::shared_ptr<Set> set = gSet;
    if (set != nullptr) {
        gChanged.wait(lock, [&set] { return set->done; });
    }
}

bool Active() {
    std::lock_guard<std::mutex> lock(gMutex);
    return gSet != nullptr;
}

std::unique_ptr<TiXmlDocument> Take(const std::string& path, const char* folder, r3aFile* file,
                                    size_t maxBytes) {
    std::unique_lock<std::mutex> lock(gMutex);
    const std::shared_ptr<Set> set = gSet;
    if (set == nullptr || !SameFolder(*set, folder)) {
        return nullptr;
    }
    gChanged.wait(lock, [set] { return set->listRead; });
    const auto found = set->index.find(path);
    if (found == set->index.end()) {
        return nullptr;
    }
    Entry& entry = set->entries[found->second];
    if (entry.state == Entry::Pending) {
        // The loader reads it now; the helper leaves it.
        entry.state = Entry::Gone;
        return nullptr;
    }
    gChanged.wait(lock, [&entry] { return entry.state != Entry::Parsing; });
    if (entry.state != Entry::Ready) {
        return nullptr;
    }
    std::unique_ptr<TiXmlDocument> doc = std::move(entry.doc);
    entry.state = Entry::Gone;
    r3a::FileIdentity opened;
    if (!r3a::IdentityOf(file, opened) || !(opened == entry.identity) || opened.size < 0 ||
        static_cast<uint64_t>(opened.size) > maxBytes) {
        return nullptr;
    }
    ++set->taken;
    return doc;
}

} // namespace NPPreparedDocuments
