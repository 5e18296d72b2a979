#pragma once

#include <string>

#include "NPXmlNode.h"

/// The GUI library's start-up steps for controls: registering the control classes with the
/// factory and loading and deleting every class's templates. NPGUILib runs them in its Init and
/// ShutDown.
class NPGUIControlFactory {
public:
    /// Number of classes created by name, and of those that keep templates.
    static constexpr int kFactoryCount = 27;
    static constexpr int kTemplateClassCount = 25;
    /// The binary template file, under NPConfig::mGUITemplatePath.
    static constexpr const char* kTemplateFile = "Template/GUITemplate.bin";

    /// NPConfig's judge of an update-folder configuration: its template folder must hold the
    /// button templates (every page's buttons are made from them), as the binary template file or
    /// the button class's list file.
    static std::string JudgeConfig(TiXmlNode* top);

    /// Registers the 27 control classes with the control factory, in the fixed order.
    static void RegisterAll();
    /// Loads the templates of the 25 template classes: from "Template/GUITemplate.bin" under the
    /// template folder when binary loading is on (appending, and nothing at all when the file
    /// does not open), else from each class's list file (replacing).
    static void AllTempLoad();
    /// As AllTempLoad, except that without binary loading the classes' list files are read and
    /// their templates built later, in class order: at BuildTemplatesLeft, or at the first use of
    /// any class's templates (NPGUITemplate::AllLoadLater). The start builds them once its frame
    /// clocks are set.
    static void AllTempLoadLater();
    /// Builds the templates of every class AllTempLoadLater left.
    static void BuildTemplatesLeft();
    /// Has a helper parse the files of the classes AllTempLoadLater left
    /// (NPXmlHelper::PrepareDocumentsAhead), so that each class's build takes the files parsed
    /// while those before were built; false when none is left or a helper is at work already. The
    /// first frame drops what no build took.
    static bool PrepareWaitingTemplates();
    /// Deletes the templates of every template class.
    static void DelTempList();
    /// Writes the templates of every template class, in load order, as a binary template file;
    /// false when it could not be opened for writing.
    static bool SaveBinTemplates(const char* path);
};
