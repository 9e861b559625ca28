/*
 * Runs the engine end to end through its C embedding interface with the test application library,
 * checking the order of the application's two entries, the arguments and paths it receives, when
 * asset fonts are registered, how the first frame and background colour behave, which registrars
 * plug-ins get, and how top-level closes wait on the application's exit answer. Each test starts
 * from EngineFixture, turns Qt's loop until the application's record shows a marker such as "main"
 * or "done", then reads the record or the view window. The helpers below turn opaque handles back
 * into Qt and plug-in objects and count expose and close events.
 */
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QTemporaryDir>
#include <filesystem>

#include "engine.h"
#include "engine_fixture.h"
#include "veltrakin/engine/channels/messenger.h"
#include "veltrakin/engine/plugin_registrar.h"

namespace veltrakin::engine::testing {
namespace {

// The view's native window handle is cast straight back to the QQuickWindow the controller built.
QQuickWindow* viewWindow(VeViewControllerRef controller) {
    return reinterpret_cast<QQuickWindow*>(
        VeViewGetNativeWindow(VeViewControllerGetView(controller)));
}

// Dereferences the registrar without a check, so `engine` must be valid; asking again with the
// same name gives the same registrar.
PluginRegistrar& registrarFor(VeEngineRef engine, const char* name) {
    return *pluginRegistrar(
        VePluginRegistryGetRegistrarForPlugin(VeEngineGetPluginRegistry(engine), name));
}

// Event filter that counts the Expose events reaching the window it is installed on.
class CountsExposes : public QObject {
  public:
    int exposes = 0;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Expose) {
            ++exposes;
        }
        // The base filter returns false, so every event still reaches the window as it would
        // without the filter.
        return QObject::eventFilter(watched, event);
    }
};

using EngineRuntimeTest = EngineFixture;

// Creation only queues the start, so a handler added after creation is in place before the
// application's probes run.
TEST_F(EngineRuntimeTest, ApplicationStartsAsFirstLoopTasksAfterTheHostRegisteredItsPlugins) {
    start();
    EXPECT_TRUE(record().empty()) << "nothing of the application runs inside the creation";

    // The host registers its plug-ins after the controller exists.
    registrarFor(engine, "probe")
        .messenger()
        .setMethodHandler(channelName("probe"), [](const std::string&, const Value&) {
            return makeReadyFuture(Value("pong"));
        });

    // "done" is added only once every probe of the application has answered, so all probe labels
    // are in the record by then.
    turnLoopUntil([&] { return recorded("done"); });
    const auto lines = record();
    // VeltrakinAppRegisterPlugins clears the record and writes first, so "register" can only come
    // before "main".
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "register");
    EXPECT_EQ(lines[1], "main");
    EXPECT_EQ(recordedValue("probe"), "ok:pong");
    EXPECT_EQ(recordedValue("nobody"), "not_implemented")
        << "a channel with no handler answers not implemented";
    EXPECT_EQ(recordedValue("windowManager"), "not_implemented");
}

// A non-ASCII UTF-8 argument and an empty one are passed; the empty one still counts, so argc is
// 3.
TEST_F(EngineRuntimeTest, EntryArgumentsAndPathsReachTheApplication) {
    start({"--minimized",
           "Gr\xc3\xbc\xc3\x9f"
           "e",
           ""});
    turnLoopUntil([&] { return recorded("done"); });

    EXPECT_EQ(recordedValue("argc"), "3");
    std::vector<std::string> args;
    for (const std::string& line : record()) {
        if (line.rfind("arg=", 0) == 0) {
            args.push_back(line.substr(4));
        }
    }
    // The application records each argument as hex, so bytes outside ASCII compare exactly, and
    // the empty argument gives an empty string.
    EXPECT_EQ(args, (std::vector<std::string>{"2d2d6d696e696d697a6564", "4772c3bcc39f65", ""}));

    // /proc/self/exe links to the running program; its folder is what the relative asset path
    // resolves against.
    const std::filesystem::path folder =
        std::filesystem::read_symlink("/proc/self/exe").parent_path();
    EXPECT_EQ(recordedValue("assets"), (folder / kTestAssets).string())
        << "relative paths resolve against the program's folder";
    EXPECT_EQ(recordedValue("program"), std::filesystem::read_symlink("/proc/self/exe").string());
}

// What the next-frame callback saw of the view when it ran.
struct SeenAtFrame {
    QQuickWindow* view = nullptr;
    int frames = 0;
    // -1 marks a callback that never ran, since a real child count is never negative.
    qsizetype rootItems = -1;
    size_t fonts = 0;
    VeEngineRef engine = nullptr;

    // Matches the C callback's shape; `data` must point to a SeenAtFrame that is still alive when
    // the callback runs.
    static void onFrame(void* data) {
        auto* seen = static_cast<SeenAtFrame*>(data);
        ++seen->frames;
        // The content item holds one child once the application's root is set.
        seen->rootItems = seen->view->contentItem()->childItems().size();
        seen->fonts = seen->engine->fonts.count();
    }
};

// A hidden window keeps no pixels, so a hidden view renders nothing: its
// first frame is the application's root in place, drawn on the window's
// own context once the window is exposed.
TEST_F(EngineRuntimeTest, AHiddenViewsFirstFrameIsTheApplicationsRootRenderedNowhereElse) {
    start();
    QQuickWindow* view = viewWindow(controller);
    ASSERT_NE(view, nullptr);
    CountsExposes exposes;
    // Counting exposes shows the window is never put on screen during the test.
    view->installEventFilter(&exposes);
    int rendered = 0;
    // A direct connection counts a render on whatever thread emits the signal, without waiting for
    // the loop.
    QObject::connect(
        view, &QQuickWindow::afterRendering, view, [&] { ++rendered; }, Qt::DirectConnection);

    SeenAtFrame seen{view, 0, -1, 0, engine};
    VeEngineSetNextFrameCallback(engine, &SeenAtFrame::onFrame, &seen);
    // Before the root, the controller only records the wish and asks again once the root arrives,
    // so the callback has not run yet.
    VeViewControllerForceRedraw(controller);
    EXPECT_EQ(seen.frames, 0) << "before the application's root there is no frame";

    turnLoopUntil([&] { return recorded("done"); });
    EXPECT_EQ(seen.frames, 1) << "the frame comes with the root";
    EXPECT_EQ(seen.rootItems, 1) << "and holds it";
    EXPECT_EQ(rendered, 0) << "nothing is rendered off screen, on a context of its own";
    EXPECT_EQ(exposes.exposes, 0);
    EXPECT_FALSE(view->isExposed());

    VeViewControllerForceRedraw(controller);
    // The callback is cleared once it has run, so this redraw finds none to call.
    EXPECT_EQ(seen.frames, 1) << "the callback is one-shot";

    VeEngineSetNextFrameCallback(engine, &SeenAtFrame::onFrame, &seen);
    // With the root set and the window hidden, the callback runs before ForceRedraw returns.
    VeViewControllerForceRedraw(controller);
    EXPECT_EQ(seen.frames, 2) << "with the root in place, a forced frame is ready at once";
    EXPECT_EQ(rendered, 0);
}

// An asset folder with one font under it, copied from the system's.
class FontAssets {
  public:
    // Builds assets/fonts inside a temporary folder and copies one system font there; the
    // error_code overload reports a failed copy through `copied` instead of throwing.
    FontAssets() {
        const std::filesystem::path fonts =
            std::filesystem::path(folder.path().toStdString()) / "assets/fonts";
        std::filesystem::create_directories(fonts);
        std::error_code error;
        std::filesystem::copy_file(kSystemFont, fonts / "Face.ttf", error);
        copied = !error;
    }
    std::string path() const { return folder.path().toStdString(); }

    static constexpr const char* kSystemFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    // The temporary folder is removed when this object is destroyed.
    QTemporaryDir folder;
    bool copied = false;
};

TEST_F(EngineRuntimeTest, AssetFontsAreRegisteredBeforeTheApplicationAndItsFirstFrame) {
    FontAssets assets;
    ASSERT_TRUE(assets.copied) << FontAssets::kSystemFont;
    useAssets(assets.path());
    start();
    // Registration is queued as a loop task, so nothing is registered right after creation.
    EXPECT_EQ(engine->fonts.count(), 0u) << "not inside the host's creation of the view";
    SeenAtFrame seen{viewWindow(controller), 0, -1, 0, engine};
    VeEngineSetNextFrameCallback(engine, &SeenAtFrame::onFrame, &seen);
    VeViewControllerForceRedraw(controller);

    // "register" is the application's first line, so the count read here is the one the
    // application starts with.
    turnLoopUntil([&] { return recorded("register"); });
    EXPECT_EQ(engine->fonts.count(), 1u) << "registered by the time the application runs";
    turnLoopUntil([&] { return recorded("done"); });
    EXPECT_EQ(engine->fonts.count(), 1u);
    EXPECT_EQ(seen.frames, 1);
    EXPECT_EQ(seen.fonts, 1u) << "the first frame draws with them";
}

TEST_F(EngineRuntimeTest, FontsReloadedBeforeTheLoopRunsAreRegisteredOnce) {
    FontAssets assets;
    ASSERT_TRUE(assets.copied) << FontAssets::kSystemFont;
    useAssets(assets.path());
    start();
    // Registering at once here makes the task queued at creation find the font present, so the
    // count stays at one.
    VeEngineReloadSystemFonts(engine);
    EXPECT_EQ(engine->fonts.count(), 1u);
    turnLoopUntil([&] { return recorded("done"); });
    EXPECT_EQ(engine->fonts.count(), 1u) << "the queued registration finds them registered";
}

TEST_F(EngineRuntimeTest, AnEngineGoneBeforeItsLoopRanLeavesNoFontTask) {
    FontAssets assets;
    ASSERT_TRUE(assets.copied) << FontAssets::kSystemFont;
    useAssets(assets.path());
    ASSERT_NE(createEngine(), nullptr);
    // With no controller, stop only destroys the engine, before any of its queued tasks has run.
    stop();
    // The queued registration would reach the deleted engine here.
    turnLoopUntil([] { return false; });
    ASSERT_NE(createEngine(), nullptr);
    // A second engine must still get its own font registration.
    turnLoopUntil([&] { return engine->fonts.count() > 0; });
    EXPECT_EQ(engine->fonts.count(), 1u);
}

TEST_F(EngineRuntimeTest, BeforeTheRootTheViewShowsTheApplicationsBackgroundColour) {
    start();
    QQuickWindow* view = viewWindow(controller);
    ASSERT_NE(view, nullptr);
    // The colour comes from VeltrakinAppBackgroundColor and is set while the view is created,
    // before any application entry runs.
    EXPECT_EQ(view->color(), QColor(0x2A, 0x1C, 0x0F));
    // The forced first frame comes before the application has run at all.
    const QImage frame = view->grabWindow();
    ASSERT_FALSE(frame.isNull());
    EXPECT_TRUE(view->contentItem()->childItems().isEmpty());
    // With no root, the centre pixel shows only the background.
    EXPECT_EQ(frame.pixelColor(frame.width() / 2, frame.height() / 2), QColor(0x2A, 0x1C, 0x0F));
}

TEST_F(EngineRuntimeTest, TheApplicationsRootFillsTheViewAndIsRendered) {
    start();
    turnLoopUntil([&] { return recorded("done"); });
    QQuickWindow* view = viewWindow(controller);
    ASSERT_NE(view, nullptr);
    const auto children = view->contentItem()->childItems();
    ASSERT_EQ(children.size(), 1);
    QQuickItem* root = children.front();
    EXPECT_EQ(root->objectName(), "testRoot");
    // The root is sized to the content item when set.
    EXPECT_EQ(root->size(), view->contentItem()->size());

    // The root keeps following the view's size after it was set, not only at the moment it was
    // set.
    view->resize(640, 480);
    EXPECT_EQ(root->width(), 640);
    EXPECT_EQ(root->height(), 480);

    const QImage frame = view->grabWindow();
    ASSERT_FALSE(frame.isNull());
    // The centre pixel is the colour of the Rectangle built by the test application's QML.
    EXPECT_EQ(frame.pixelColor(frame.width() / 2, frame.height() / 2), QColor("#008080"));
}

TEST_F(EngineRuntimeTest, NoViewControllerWithoutAUsableApplicationLibrary) {
    const struct {
        const char* what;
        std::string library;
    } cases[] = {
        {"missing", "engine_test_bundle/data/none.so"},
        {"without the two entries", VELTRAKIN_LIBRARY_WITHOUT_ENTRIES},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The engine accepts both libraries; the failure only shows when the view controller is
        // created.
        ASSERT_NE(createEngine(c.library), nullptr);
        EXPECT_EQ(VeViewControllerCreate(800, 600, engine), nullptr);
        // Destroys this case's engine so the next case starts from none.
        stop();
    }
}

TEST_F(EngineRuntimeTest, EngineNeedsAProjectNamingTheApplicationLibrary) {
    // A null property block, a block naming no application library and a null engine are each
    // refused.
    EXPECT_EQ(VeEngineCreate(nullptr), nullptr);
    VeEngineProperties properties{};
    properties.assets_path = kTestAssets;
    EXPECT_EQ(VeEngineCreate(&properties), nullptr);
    EXPECT_EQ(VeViewControllerCreate(800, 600, nullptr), nullptr);
}

TEST_F(EngineRuntimeTest, OneRegistrarPerNameSeeingTheViewAndItsTopLevelWindow) {
    start();
    VePluginRegistryRef registry = VeEngineGetPluginRegistry(engine);
    VePluginRegistrarRef first = VePluginRegistryGetRegistrarForPlugin(registry, "window_manager");
    EXPECT_EQ(VePluginRegistryGetRegistrarForPlugin(registry, "window_manager"), first);
    EXPECT_NE(VePluginRegistryGetRegistrarForPlugin(registry, "tray_manager"), first);

    PluginRegistrar& registrar = *pluginRegistrar(first);
    EXPECT_EQ(registrar.pluginName(), "window_manager");
    QQuickWindow* view = viewWindow(controller);
    EXPECT_EQ(registrar.view(), view);
    // An unparented view is its own top-level window.
    EXPECT_EQ(registrar.topLevelWindow(), view) << "not placed yet";

    QWindow outer;
    QWindow inner(&outer);
    // With the view nested two levels deep, the registrar walks up to the outermost parent.
    view->setParent(&inner);
    EXPECT_EQ(registrar.topLevelWindow(), &outer);
    // The view is a QObject child of `inner` here and would be deleted with it at the end of the
    // scope.
    view->setParent(nullptr);
}

// A window that counts the close events it receives.
class CountingWindow : public QWindow {
  public:
    int closes = 0;

  protected:
    // Counts each Close event, then lets QWindow handle it so the window still closes.
    bool event(QEvent* event) override {
        if (event->type() == QEvent::Close) {
            ++closes;
        }
        return QWindow::event(event);
    }
};

TEST_F(EngineRuntimeTest, AMainWindowCloseWaitsForTheApplicationsAnswer) {
    start();
    // The exit hook installed below needs the host that VeltrakinAppMain stores.
    turnLoopUntil([&] { return recorded("main"); });
    CountingWindow top;
    top.create();  // a window without a platform window is never closed
    const auto window = reinterpret_cast<intptr_t>(&top);
    intptr_t result = 0;
    EXPECT_FALSE(VeViewControllerHandleTopLevelWindowProc(controller, window, 19, 0, 0, &result))
        << "without an exit hook a close goes through";

    // From here on, each exit request is recorded and answered with a future that stays pending
    // until the test completes it.
    symbol<void (*)()>("VeltrakinTestAppHoldExit")();
    for (bool mayExit : {false, true}) {
        SCOPED_TRACE(mayExit);
        result = 0;
        EXPECT_TRUE(
            VeViewControllerHandleTopLevelWindowProc(controller, window, 19, 0, 0, &result));
        // A result of 1 tells the host to ignore this close.
        EXPECT_EQ(result, 1) << "the host ignores the close";
        // A second close while the answer is pending is held too, without
        // asking again.
        EXPECT_TRUE(
            VeViewControllerHandleTopLevelWindowProc(controller, window, 19, 0, 0, &result));
        symbol<void (*)(bool)>("VeltrakinTestAppAnswerExit")(mayExit);
        const int before = top.closes;
        // On no, no close comes and the loop runs all 500 passes; on yes, the controller closes
        // the window again, adding one close.
        turnLoopUntil([&] { return top.closes > before; });
        EXPECT_EQ(top.closes - before, mayExit ? 1 : 0);
    }
    int asked = 0;
    for (const std::string& line : record()) {
        asked += line == "exitRequest" ? 1 : 0;
    }
    // Two requests in all, one per round, so the second close held in each round did not ask
    // again.
    EXPECT_EQ(asked, 2);
    // Once the answer was yes, the close goes through.
    EXPECT_FALSE(VeViewControllerHandleTopLevelWindowProc(controller, window, 19, 0, 0, &result));
}

TEST_F(EngineRuntimeTest, LinuxSpecificsOfTheEmbeddingInterface) {
    start();
    intptr_t result = 42;
    // The message is not handled and `result` is left untouched.
    EXPECT_FALSE(VeViewControllerHandleTopLevelWindowProc(controller, 0, 0x001D, 0, 0, &result))
        << "there are no window messages to handle on Linux";
    EXPECT_EQ(result, 42);

    EXPECT_EQ(VeDesktopGetDpiForMonitor(nullptr), 96u);
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    // The result is 96 scaled by the device pixel ratio and truncated, e.g. ratio 1.5 gives 144.
    EXPECT_EQ(VeDesktopGetDpiForMonitor(screen),
              static_cast<uint32_t>(96 * screen->devicePixelRatio()));

    VeEngineReloadSystemFonts(engine);  // no fonts in the test assets: nothing to lose
    // Only checks that the call returns.
    VeDesktopResyncOutputStreams();
}

}  // namespace
}  // namespace veltrakin::engine::testing
