#pragma once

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

    /// Registers the 27 control classes with the control factory, in the fixed order.
    static void RegisterAll();
    /// Without binary loading: reads the template classes' list files and has a helper parse the
    /// files they list (NPXmlHelper::PrepareDocumentsAhead), so that AllTempLoad builds the controls
    /// of one file while the next is parsed.
    static void PrepareTemplates();
    /// Loads the templates of the 25 template classes: from "Template/GUITemplate.bin" under the
    /// template folder when binary loading is on (appending, and nothing at all when the file
    /// does not open), else from each class's list file (replacing).
    static void AllTempLoad();
    /// Deletes the templates of every template class.
    static void DelTempList();
    /// Writes the templates of every template class, in load order, as a binary template file;
    /// false when it could not be opened for writing.
    static bool SaveBinTemplates(const char* path);
};
