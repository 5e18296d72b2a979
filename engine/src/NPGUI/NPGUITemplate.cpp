/*
 * Builds and keeps the prototype controls of a control class, made from XML files, a binary stream
 * or clones of existing controls. Loads can be put off: LoadFilesLater and AllLoadLater only queue
 * an entry in gWaiting, which all classes share, and BuildNextWaiting takes entries from its
 * front. Lookups, additions and withdrawals first drain that queue, whereas DelAll drops its own
 * class's entry instead. gBuilding suspends the draining while a build runs, so controls being
 * loaded can look up templates without starting another build.
 */
#include "NPGUITemplate.h"

#include <algorithm>
#include <deque>
#include <memory>

#include "NPBinHelper.h"
#include "NPConfig.h"
#include "NPGUIControl.h"
#include "NPRTTI.h"
#include "NPXmlHelper.h"
#include "r3aFile.h"
#include "r3aLog.h"

namespace {

// A class has at most one entry, since WaitLater overwrites one that is already queued.
struct WaitingLoad {
    NPGUITemplate* templates;
    std::vector<std::string> files;
    // False while the class's list file is still to be read for the files.
    bool listed;
};

// The classes whose files wait to be built, longest waiting first.
std::deque<WaitingLoad> gWaiting;
// While a class is built, uses of templates leave the classes that wait as they are.
bool gBuilding = false;

} // namespace

NPGUITemplate::NPGUITemplate(const NPRTTI& rtti, Factory make) : mRTTI(rtti), mMake(make) {}

void NPGUITemplate::BuildWaitingBeforeUse() {
    if (!gBuilding && !gWaiting.empty()) {
        BuildAllWaiting();
    }
}

bool NPGUITemplate::BuildNextWaiting() {
    if (gWaiting.empty() || gBuilding) {
        return false;
    }
    // The entry leaves the queue before the build because LoadFilesNow calls DelAll, which erases
    // this class's entry from gWaiting; a reference to the front would dangle.
    WaitingLoad next = std::move(gWaiting.front());
    gWaiting.pop_front();
    gBuilding = true;
    if (!next.listed) {
        next.files = next.templates->ListFiles();
    }
    next.templates->LoadFilesNow(next.files);
    gBuilding = false;
    return true;
}

void NPGUITemplate::BuildAllWaiting() {
    // BuildNextWaiting also returns false during a build, so a call from inside one ends at once
    // and leaves the queue untouched.
    while (BuildNextWaiting()) {
    }
}

size_t NPGUITemplate::WaitingCount() {
    // A class being built is no longer counted, as its entry is popped first.
    return gWaiting.size();
}

std::vector<std::string> NPGUITemplate::WaitingFiles() {
    std::vector<std::string> files;
    for (WaitingLoad& waiting : gWaiting) {
        if (!waiting.listed) {
            // The names are kept in the entry, so the later build uses this same list and does not
            // read the list file again.
            waiting.files = waiting.templates->ListFiles();
            waiting.listed = true;
        }
        files.insert(files.end(), waiting.files.begin(), waiting.files.end());
    }
    return files;
}

void NPGUITemplate::LoadFilesLater(std::vector<std::string> files) {
    WaitLater(std::move(files), true);
}

void NPGUITemplate::AllLoadLater() {
    WaitLater({}, false);
}

void NPGUITemplate::WaitLater(std::vector<std::string> files, bool listed) {
    for (WaitingLoad& waiting : gWaiting) {
        if (waiting.templates == this) {
            // The latest request decides both fields: AllLoadLater after LoadFilesLater drops the
            // given files and goes back to the list file, and the reverse order makes the given
            // files win.
            waiting.files = std::move(files);
            waiting.listed = listed;
            return;
        }
    }
    gWaiting.push_back(WaitingLoad{this, std::move(files), listed});
}

const std::vector<NPGUIControl*>& NPGUITemplate::List() const {
    BuildWaitingBeforeUse();
    // This is the live vector, not a copy: a load, Add or Withdraw during iteration changes it
    // under the caller.
    return mTemplates;
}

const std::vector<NPGUIControl*>& NPGUITemplate::Withdrawn() const {
    BuildWaitingBeforeUse();
    return mWithdrawn;
}

NPGUIControl* NPGUITemplate::Get(const std::string& name) const {
    BuildWaitingBeforeUse();
    // The load paths append without comparing names, so of two loaded templates with one name the
    // earlier is found and the later is reachable only through List.
    for (NPGUIControl* t : mTemplates) {
        if (t->GetName() == name) {
            return t;
        }
    }
    return nullptr;
}

void NPGUITemplate::DelAll() {
    // Files still waiting would only make what is deleted here.
    for (auto it = gWaiting.begin(); it != gWaiting.end(); ++it) {
        if (it->templates == this) {
            // Erasing invalidates the iterator, so the loop must end here; no second entry for
            // this class can follow.
            gWaiting.erase(it);
            break;
        }
    }
    // Swapped out first: nothing deleted here may still be found through the lists.
    std::vector<NPGUIControl*> doomed;
    doomed.swap(mTemplates);
    doomed.insert(doomed.end(), mWithdrawn.begin(), mWithdrawn.end());
    mWithdrawn.clear();
    for (NPGUIControl* t : doomed) {
        t->DeleteThis();
    }
}

bool NPGUITemplate::BinLoad(NPStream* stream) {
    BuildWaitingBeforeUse();
    uint32_t count = 0;
    if (!NPBinHelper::ImportValue(stream, count)) {
        return false;
    }
    // Each template is read before the next is made: a forged count ends with the data.
    for (uint32_t i = 0; i < count; ++i) {
        NPGUIControl* control = mMake();
        if (!control->LoadBinProperty(stream) || !control->LoadBinChildren(stream)) {
            // The control is not in the list yet, so nothing else would delete it. With a count of
            // 3 and a failure in the second, the first stays, the second is deleted and the third
            // is never made.
            control->DeleteThis();
            return false;
        }
        mTemplates.push_back(control);
    }
    return true;
}

void NPGUITemplate::AllLoad() {
    LoadFiles(ListFiles());
}

std::string NPGUITemplate::ListFileIn(const std::string& templatePath) const {
    const std::string name = mRTTI.GetName();
    // The path must bring its own trailing slash: "ui/" and a class named NPGUITab give
    // "ui/Template/NPGUITab/NPGUITab.npMap".
    return templatePath + "Template/" + name + "/" + name + ".npMap";
}

std::vector<std::string> NPGUITemplate::ListFiles() const {
    const std::string name = mRTTI.GetName();
    const std::string mapFile = ListFileIn(NPConfig::mGUITemplatePath);
    // The slash is kept, so the file names of the folder listing can be appended directly.
    const std::string dir = mapFile.substr(0, mapFile.rfind('/') + 1);
    std::vector<std::string> files;
    const std::unique_ptr<TiXmlDocument> map = NPXmlHelper::LoadDocument(mapFile, R3A_UPDATE_FOLDER);
    if (map != nullptr) {
        // A list file without "TempList" lists nothing.
        if (TiXmlElement* list = map->FirstChildElement("TempList")) {
            for (TiXmlElement* e = list->FirstChildElement(); e != nullptr; e = e->NextSiblingElement()) {
                const char* text = e->GetText();
                if (text == nullptr || *text == '\0') {
                    continue;
                }
                // The list is data: its names must stay inside the resource folder.
                if (!r3a::IsContainedName(text)) {
                    r3aLog("NPGUITemplate: %s.npMap names \"%.128s\", absolute or with \"..\"; skipped",
                           name.c_str(), text);
                    continue;
                }
                files.emplace_back(text);
            }
        }
    } else {
        std::vector<std::string> listed;
        GetDirectoryFiles(dir, listed);
        for (const std::string& file : listed) {
            files.push_back(dir + file);
        }
    }
    return files;
}

void NPGUITemplate::LoadFiles(const std::vector<std::string>& files) {
    // If this class itself waits, its queued files are built here too, and LoadFilesNow then
    // replaces the result.
    BuildWaitingBeforeUse();
    LoadFilesNow(files);
}

void NPGUITemplate::LoadFilesNow(const std::vector<std::string>& files) {
    // The old templates go before any file is read, so files that fail to load leave the class
    // with fewer templates or none, and template pointers fetched earlier must not be used
    // afterwards.
    DelAll();
    const std::string name = mRTTI.GetName();
    for (const std::string& file : files) {
        const std::unique_ptr<TiXmlDocument> doc = NPXmlHelper::LoadDocument(file, R3A_UPDATE_FOLDER);
        TiXmlElement* element = doc != nullptr ? doc->FirstChildElement(name.c_str()) : nullptr;
        // A file that holds no control of the class makes no template.
        if (element == nullptr) {
            r3aLog("NPGUITemplate: %s holds no %s; skipped", file.c_str(), name.c_str());
            continue;
        }
        NPGUIControl* control = mMake();
        {
            const NPXmlHelper::ChildLookup lookup(element);
            control->LoadXmlProperty(element);
        }
        control->LoadXmlChildren(element);
        // Appended only once properties and children are loaded: a Get made during the load finds
        // templates from earlier files of this class, but not this one.
        mTemplates.push_back(control);
    }
}

NPGUIControl* NPGUITemplate::Add(NPGUIControl* control) {
    BuildWaitingBeforeUse();
    if (control == nullptr || Get(control->GetName()) != nullptr) {
        return nullptr;
    }
    // The list takes the copy; the control passed in is neither stored nor altered here and stays
    // with its caller.
    NPGUIControl* copy = control->Clone(nullptr);
    if (copy == nullptr) {
        return nullptr;
    }
    copy->SetTemplate(true);
    copy->DelTemplateLink();
    // A template always sits at position zero.
    copy->SetRenderPT(NPGUIUnitVec2::Zero);
    mTemplates.push_back(copy);
    return copy;
}

void NPGUITemplate::Withdraw(NPGUIControl* control) {
    BuildWaitingBeforeUse();
    // The match is by pointer, so another control with the same name does not withdraw the
    // template.
    const auto it = std::find(mTemplates.begin(), mTemplates.end(), control);
    if (it == mTemplates.end()) {
        return;
    }
    mTemplates.erase(it);
    // The template stays owned and alive for controls that still point to it, but Get no longer
    // finds it, so Add accepts its name again.
    mWithdrawn.push_back(control);
}

void NPGUITemplate::GetDirectoryFiles(const std::string& dir, std::vector<std::string>& files) {
    (void)dir;
    (void)files;
}
