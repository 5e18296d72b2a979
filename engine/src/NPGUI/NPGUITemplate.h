#pragma once

#include <cstddef>
#include <string>
#include <vector>

class NPGUIControl;
class NPRTTI;
class NPStream;

/// The templates of one control class: named prototype controls that layouts link to by name.
/// Each template class keeps one of these as a static; it owns every template in both lists.
/// A class's files may be built later (LoadFilesLater): the classes waiting are built in the order
/// they were asked for, one at each BuildNextWaiting, and all of them at the first use of any
/// class's templates, so that every use finds what a load at once would have made. Main thread
/// only.
class NPGUITemplate {
public:
    /// Makes a new control of the class.
    using Factory = NPGUIControl* (*)();

    NPGUITemplate(const NPRTTI& rtti, Factory make);
    NPGUITemplate(const NPGUITemplate&) = delete;
    NPGUITemplate& operator=(const NPGUITemplate&) = delete;

    /// The first template of that name, or null.
    NPGUIControl* Get(const std::string& name) const;
    /// The templates in load order (sTemplateSPList).
    const std::vector<NPGUIControl*>& List() const;
    /// Templates withdrawn with Withdraw (sTemplateDPList), alive until DelAll.
    const std::vector<NPGUIControl*>& Withdrawn() const;
    /// Deletes every template of both lists.
    void DelAll();
    /// Appends the templates of one block of the binary template file: a count, then that many
    /// controls of the class. False when the block is cut short or names an unknown class; the
    /// templates read before stay.
    bool BinLoad(NPStream* stream);
    /// Replaces the templates with those listed by the class's ".npMap" file under the template
    /// folder; without a list file the class has none.
    void AllLoad();
    /// The files the class's ".npMap" file lists (those that stay inside the resource folder).
    std::vector<std::string> ListFiles() const;
    /// The class's ".npMap" list file under the template folder templatePath.
    std::string ListFileIn(const std::string& templatePath) const;
    /// Replaces the templates with those of the files.
    void LoadFiles(const std::vector<std::string>& files);
    /// LoadFiles(files), once the classes asked for before have been built: at a BuildNextWaiting
    /// or at the first use of any class's templates. A class asked for again waits in its first
    /// place with the newer files.
    void LoadFilesLater(std::vector<std::string> files);
    /// AllLoad, later in the same way; the list file is read when the class is built or its files
    /// are asked for (WaitingFiles).
    void AllLoadLater();
    /// Builds the class that has waited longest; false when none waits.
    static bool BuildNextWaiting();
    /// Builds every class that waits.
    static void BuildAllWaiting();
    /// The count of classes that wait to be built.
    static size_t WaitingCount();
    /// The files of the classes that wait, in the order they will be built (reading the list files
    /// not read yet).
    static std::vector<std::string> WaitingFiles();
    /// Makes a template from a clone of control, at position zero and linking no other template;
    /// null when a template of that name exists or the class cannot be cloned.
    NPGUIControl* Add(NPGUIControl* control);
    /// Moves a template to the withdrawn list; anything else is left alone.
    void Withdraw(NPGUIControl* control);

    /// The folder listing used when a class has no list file; this platform lists nothing.
    static void GetDirectoryFiles(const std::string& dir, std::vector<std::string>& files);

private:
    // A use of templates builds the classes that wait first; a build's own uses of other classes
    // find them as they stand, as they would in a load at once in the same order.
    static void BuildWaitingBeforeUse();
    void LoadFilesNow(const std::vector<std::string>& files);
    void WaitLater(std::vector<std::string> files, bool listed);

    const NPRTTI& mRTTI;
    Factory mMake;
    std::vector<NPGUIControl*> mTemplates; // owned
    std::vector<NPGUIControl*> mWithdrawn; // owned
};

/// In a public section of a control class: its factory function beside the base's by-name one.
#define NP_DECLARE_GUI_FACTORY                                                                               \
    using NPGUIControl::NewControl;                                                                          \
    static NPGUIControl* NewControl();

#define NP_IMPLEMENT_GUI_FACTORY(ClassName)                                                                  \
    NPGUIControl* ClassName::NewControl() {                                                                  \
        return new ClassName();                                                                              \
    }

/// In a public section of a template class: its template statics and the four template operations.
#define NP_DECLARE_GUI_TEMPLATES                                                                             \
    static NPGUITemplate sTemplates;                                                                         \
    static NPGUIControl* sGetTemplate(const std::string& name);                                              \
    static void sDelTemplateList();                                                                          \
    static bool sBinTemplateLoad(NPStream* stream);                                                          \
    static void sAllTemplateLoad();                                                                          \
    std::vector<NPGUIControl*> GetTemplateList() const override;                                             \
    NPGUIControl* AddTemplate() override;                                                                    \
    void DelTemplate() override;                                                                             \
    NPGUIControl* GetTemplate(const std::string& name) const override;

#define NP_IMPLEMENT_GUI_TEMPLATES(ClassName)                                                                \
    NPGUITemplate ClassName::sTemplates(ClassName::sRTTI, &ClassName::NewControl);                           \
    NPGUIControl* ClassName::sGetTemplate(const std::string& name) {                                         \
        return sTemplates.Get(name);                                                                         \
    }                                                                                                        \
    void ClassName::sDelTemplateList() {                                                                     \
        sTemplates.DelAll();                                                                                 \
    }                                                                                                        \
    bool ClassName::sBinTemplateLoad(NPStream* stream) {                                                     \
        return sTemplates.BinLoad(stream);                                                                   \
    }                                                                                                        \
    void ClassName::sAllTemplateLoad() {                                                                     \
        sTemplates.AllLoad();                                                                                \
    }                                                                                                        \
    std::vector<NPGUIControl*> ClassName::GetTemplateList() const {                                          \
        return sTemplates.List();                                                                            \
    }                                                                                                        \
    NPGUIControl* ClassName::AddTemplate() {                                                                 \
        return sTemplates.Add(this);                                                                         \
    }                                                                                                        \
    void ClassName::DelTemplate() {                                                                          \
        sTemplates.Withdraw(this);                                                                           \
    }                                                                                                        \
    NPGUIControl* ClassName::GetTemplate(const std::string& name) const {                                    \
        return sTemplates.Get(name);                                                                         \
    }
