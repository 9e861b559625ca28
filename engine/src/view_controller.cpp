#include "view_controller.h"

#include <QColor>
#include <QEventLoop>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSGRendererInterface>
#include <QScreen>
#include <QSessionManager>
#include <QTimer>
#include <QUrl>
#include <cmath>

#include "engine.h"
#include "engine_app_host.h"
#ifdef VELTRAKIN_FRAME_LOG_HOOK
#include "frame_log.h"
#endif
#include "veltrakin/engine/async/error_route.h"

namespace {

// Failures of the engine itself, outside the application's guarded zone.
constexpr const char kPlatformTag[] = "platform";

int toLogical(int physical, qreal ratio) {
    return std::max(1, static_cast<int>(std::ceil(physical / ratio)));
}

// The view is drawn by Qt Quick's software renderer: a screen of cards and
// text that changes in small places (a pulsing symbol, a turning ring) is
// painted into the window's backing store only where it changed, where a
// graphics API redraws the whole window every frame (on a machine without a
// GPU driver, on the CPU too). QT_QUICK_BACKEND, when set, chooses instead.
void useSoftwareSceneGraph() {
    if (!qEnvironmentVariableIsSet("QT_QUICK_BACKEND")) {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    }
}

}  // namespace

VeViewController_* VeViewController_::create(int width, int height, VeEngine_& engine) {
    auto app = veltrakin::engine::AppLibrary::load(engine.project.appLibraryPath);
    if (!app) {
        return nullptr;
    }
    auto* controller = new VeViewController_(engine, std::move(app));
    controller->build(width, height);
    controller->queueApplicationStart();
    return controller;
}

VeViewController_::VeViewController_(VeEngine_& engine,
                                     std::unique_ptr<veltrakin::engine::AppLibrary> app)
    : engine(engine), app(std::move(app)) {
    engine.retain();
    engine.controller = this;
}

void VeViewController_::build(int width, int height) {
    qml = std::make_unique<QQmlEngine>();
    qml->setBaseUrl(QUrl::fromLocalFile(QString::fromStdString(engine.project.assetsPath + "/")));
    useSoftwareSceneGraph();
    view.window = new QQuickWindow();
    view.window->setObjectName(QStringLiteral("veltrakinEngineView"));
    // Until the application shows its root, every frame (the first, forced
    // one included) is the application's background rather than Qt's white.
    if (const auto color = app->backgroundColor()) {
        view.window->setColor(QColor::fromRgba(*color));
    }

    const QScreen* screen = view.window->screen();
    const qreal ratio = screen != nullptr ? screen->devicePixelRatio() : 1.0;
    view.window->resize(toLogical(width, ratio), toLogical(height, ratio));

    // Qt sizes the content item on resize events, which a window without a
    // platform window (never shown, rendered off screen) does not get.
    QQuickWindow* window = view.window.data();
    auto fitContent = [window] {
        veltrakin::engine::runGuarded(veltrakin::engine::kQtTag,
                                      [&] { window->contentItem()->setSize(window->size()); });
    };
    fitContent();
    QObject::connect(window, &QWindow::widthChanged, window, fitContent);
    QObject::connect(window, &QWindow::heightChanged, window, fitContent);

    // frameSwapped may come from the render thread: the callback runs on
    // the loop thread. A frame swapped before the application's root (the
    // view may count as exposed while the main window is still hidden: on X
    // its child window is mapped before the main window is) shows the
    // background alone and is not the engine's frame.
    QObject::connect(
        view.window.data(), &QQuickWindow::frameSwapped, qml.get(),
        [this] {
            veltrakin::engine::runGuarded(veltrakin::engine::kQtTag, [this] {
                if (root) {
                    engine.frameRendered();
                }
            });
        },
        Qt::QueuedConnection);

#ifdef VELTRAKIN_FRAME_LOG_HOOK
    veltrakin::engine::logFramesWhenAsked(*view.window);
#endif

    appHost = std::make_shared<veltrakin::engine::EngineAppHost>(*this);

    if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        QObject::connect(
            gui, &QGuiApplication::commitDataRequest, qml.get(), [this](QSessionManager&) {
                veltrakin::engine::runGuarded(kPlatformTag, [this] { answerSessionEnd(); });
            });
    }
}

bool VeViewController_::offerClose(QWindow* topLevel) {
    if (!exitRequestHandler || exitApproved) {
        return false;
    }
    if (exitPending) {
        return true;
    }
    exitPending = true;
    QPointer<QWindow> window = topLevel;
    veltrakin::engine::Future<bool> answer = exitRequestHandler();
    QPointer<QQuickWindow> alive = view.window;
    answer.onComplete([this, window, alive](const veltrakin::engine::Result<bool>& result) {
        if (!alive) {
            return;
        }
        exitPending = false;
        // A failed answer lets the program end: nothing should keep it open.
        exitApproved = !result.ok() || result.value();
        if (exitApproved && window) {
            window->close();
        }
    });
    return true;
}

void VeViewController_::answerSessionEnd() {
    if (!exitRequestHandler || exitApproved || exitPending) {
        return;
    }
    exitPending = true;
    veltrakin::engine::Future<bool> answer = exitRequestHandler();
    QEventLoop wait;
    bool answered = false;
    answer.onComplete([&wait, &answered](const veltrakin::engine::Result<bool>&) {
        answered = true;
        wait.quit();
    });
    if (!answered) {
        wait.exec();
    }
    exitPending = false;
    exitApproved = true;
}

void VeViewController_::queueApplicationStart() {
    // The host registers its plug-ins after this returns; the application's
    // registrant and entry run as the loop's first tasks, in that order.
    std::weak_ptr<veltrakin::engine::EngineAppHost> host = appHost;
    const VeAppEntry registerPlugins = app->registerPlugins();
    const VeAppEntry main = app->main();
    engine.scheduler->post([host, registerPlugins] {
        if (auto alive = host.lock()) {
            veltrakin::engine::runGuarded(kPlatformTag, [&] { registerPlugins(alive.get()); });
        }
    });
    engine.scheduler->post([host, main] {
        if (auto alive = host.lock()) {
            veltrakin::engine::runGuarded(kPlatformTag, [&] { main(alive.get()); });
        }
    });
}

VeViewController_::~VeViewController_() {
    appHost.reset();
    delete root.data();
    delete view.window.data();
    qml.reset();
    if (engine.controller == this) {
        engine.controller = nullptr;
    }
    engine.release();
}

void VeViewController_::forceRedraw() {
    QQuickWindow* window = view.window.data();
    if (window == nullptr) {
        return;
    }
    // Before the application's root there is nothing to show but the
    // background: the frame comes with the root.
    if (!root) {
        firstFrameAwaited = true;
        return;
    }
    if (window->isExposed()) {
        window->update();
        return;
    }
    // A hidden window keeps no pixels (X holds none for an unmapped window),
    // so its frame is not drawn off screen, in a second rendering context,
    // only to be drawn again once shown. The hidden frame is the view ready
    // to draw the application's first screen, its root in place; it is drawn
    // into the window, on the window's own context, once the window is
    // exposed.
    engine.frameRendered();
}

void VeViewController_::setRootItem(QQuickItem* next) {
    QQuickWindow* window = view.window.data();
    if (root.data() != next) {
        delete root.data();
        root = next;
    }
    if (next == nullptr || window == nullptr) {
        return;
    }
    QQmlEngine::setObjectOwnership(next, QQmlEngine::CppOwnership);
    QQuickItem* content = window->contentItem();
    next->setParentItem(content);
    next->setPosition(QPointF(0, 0));
    next->setSize(content->size());
    auto fill = [content, next] {
        veltrakin::engine::runGuarded(veltrakin::engine::kQtTag,
                                      [&] { next->setSize(content->size()); });
    };
    QObject::connect(content, &QQuickItem::widthChanged, next, fill);
    QObject::connect(content, &QQuickItem::heightChanged, next, fill);
    window->update();
    if (firstFrameAwaited) {
        firstFrameAwaited = false;
        // As a loop task: the application finishes handing its root over
        // before the host hears of the frame (and shows the window). An
        // exposed view reports it when the frame with the root is swapped.
        QTimer::singleShot(0, qml.get(), [this] {
            veltrakin::engine::runGuarded(kPlatformTag, [this] { forceRedraw(); });
        });
    }
}
