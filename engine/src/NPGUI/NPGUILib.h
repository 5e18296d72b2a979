#pragma once

/// Starts and stops the GUI toolkit: the control classes the layouts name, the language table,
/// the control templates and the toolkit's singletons (the desktop, the touch processor, the
/// keyboard bridge and the dialog factory registry). Both operations may run again: a running
/// toolkit is left as it is, a stopped one stays stopped.
class NPGUILib {
public:
    static void Init();
    static void ShutDown();
    /// Loads the templates of every template class (see NPGUIControlFactory::AllTempLoad).
    static void AllTempLoad();
    /// Deletes the templates of every template class.
    static void DelTempList();
};
