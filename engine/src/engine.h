// The engine: the project, the loop, the messenger and the plug-in registry.
// Shared between the host's reference and its view controller; it goes when
// the last share is released.
#pragma once

#include <QApplication>
#include <memory>
#include <string>
#include <vector>

#include "asset_fonts.h"
#include "plugin_registry.h"
#include "project.h"
#include "veltrakin/engine/async/qt_scheduler.h"
#include "veltrakin/engine/channels/messenger.h"

struct VeViewController_;

struct VeEngine_ {
    explicit VeEngine_(veltrakin::engine::Project project);
    ~VeEngine_();
    VeEngine_(const VeEngine_&) = delete;
    VeEngine_& operator=(const VeEngine_&) = delete;

    void retain() { ++shares; }
    // Drops one share; the engine is deleted with the last one.
    void release();

    void setNextFrameCallback(VeVoidCallback callback, void* userData);
    // Runs the pending next-frame callback once, if there is one.
    void frameRendered();

    veltrakin::engine::Project project;

    // QApplication keeps references to its argument count and vector.
    int qtArgc = 1;
    std::string qtProgram;
    std::vector<char*> qtArgv;
    std::unique_ptr<QApplication> ownedApplication;

    std::unique_ptr<veltrakin::engine::QtScheduler> scheduler;
    veltrakin::engine::Scheduler* previousScheduler = nullptr;
    veltrakin::engine::Messenger messenger;
    VePluginRegistry_ registry{*this};
    veltrakin::engine::AssetFonts fonts{project.assetsPath};

    VeViewController_* controller = nullptr;  // the view, while one exists
    VeVoidCallback nextFrameCallback = nullptr;
    void* nextFrameUserData = nullptr;
    int shares = 1;
};
