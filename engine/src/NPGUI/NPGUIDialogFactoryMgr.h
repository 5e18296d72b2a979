#pragma once

#include <cstdint>
#include <map>

#include "NPObjectRef.h"

class NPGUIWindow;

/// Makes the window of one dialog: a creator function, with the window it was registered for.
class NPGUIDialogFactory {
public:
    using Creator = NPGUIWindow* (*)();

    NPGUIDialogFactory(NPGUIWindow* window, Creator creator) : mWindow(window), mCreator(creator) {}
    virtual ~NPGUIDialogFactory() = default;
    NPGUIDialogFactory(const NPGUIDialogFactory&) = delete;
    NPGUIDialogFactory& operator=(const NPGUIDialogFactory&) = delete;

    NPGUIWindow* GetWindow() const { return mWindow; }
    Creator GetCreator() const { return mCreator; }

private:
    NPGUIWindow* mWindow; // not owned
    Creator mCreator;
};

/// The registry of dialog factories by dialog id. Nothing in the toolkit registers or looks up a
/// factory yet: the registry exists from the toolkit's start-up to its shutdown, and owns whatever
/// it holds.
class NPGUIDialogFactoryMgr : public NPObjectRef {
public:
    /// Null before Init and after ShutDown.
    static NPGUIDialogFactoryMgr* sInstance;

    /// Creates the registry when there is none.
    static void Init();
    /// Deletes the registry with its factories; returns 0.
    static int ShutDown();

    ~NPGUIDialogFactoryMgr() override;

    const std::map<uint16_t, NPGUIDialogFactory*>& GetFactories() const { return mFactories; }

private:
    NPGUIDialogFactoryMgr() = default;

    std::map<uint16_t, NPGUIDialogFactory*> mFactories; // owned
};
