// The view controller: the application library, the view (a QQuickWindow
// built with its own QQmlEngine) and the application's host object. Creating
// it queues the application's start; it holds one share of the engine.
#pragma once

#include <QPointer>
#include <QQuickWindow>
#include <functional>
#include <memory>

#include "veltrakin/engine/async/future.h"

#include "app_library.h"

class QQmlEngine;
class QQuickItem;
struct VeEngine_;

namespace veltrakin::engine {
class EngineAppHost;
}

struct VeView_ {
    QPointer<QQuickWindow> window;
};

struct VeViewController_ {
    // None when the application library or the view cannot be made.
    static VeViewController_* create(int width, int height, VeEngine_& engine);
    ~VeViewController_();
    VeViewController_(const VeViewController_&) = delete;
    VeViewController_& operator=(const VeViewController_&) = delete;

    QQuickWindow* window() const { return view.window.data(); }
    // Asks for a frame now. Before the application's root there is none: it
    // comes once the root is set (asked again as a loop task then). With the
    // root, an exposed window renders its next frame; a hidden one draws
    // nothing: its frame is ready (the next-frame callback runs before this
    // returns) and drawn when the window is exposed.
    void forceRedraw();
    // Shows `root` filling the view; drops any earlier root.
    void setRootItem(QQuickItem* root);
    // A close of the top-level window. True when the engine holds it: the
    // application is asked first, and once it answers yes the window is
    // closed again and that close goes through.
    bool offerClose(QWindow* topLevel);
    // The user logs out: the application's answer is awaited here.
    void answerSessionEnd();

    VeEngine_& engine;
    VeView_ view;
    std::unique_ptr<QQmlEngine> qml;
    std::unique_ptr<veltrakin::engine::AppLibrary> app;
    std::shared_ptr<veltrakin::engine::EngineAppHost> appHost;
    QPointer<QQuickItem> root;
    std::function<veltrakin::engine::Future<bool>()> exitRequestHandler;

  private:
    VeViewController_(VeEngine_& engine, std::unique_ptr<veltrakin::engine::AppLibrary> app);
    void build(int width, int height);
    void queueApplicationStart();

    // A hidden frame was asked for before the application's root was set.
    bool firstFrameAwaited = false;
    bool exitPending = false;
    bool exitApproved = false;
};
