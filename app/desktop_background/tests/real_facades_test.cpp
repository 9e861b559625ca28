// The facades against recording channel handlers and a recording
// notification service: what each operation sends, in which order, and how
// the plug-ins' events reach the callbacks.
#include "app/desktop_background/real_facades.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>
#include <sstream>

#include "app/desktop_background/desktop_channels.h"
#include "app/diagnostics/diag_log.h"
#include "veltrakin/engine/async/manual_scheduler.h"

namespace veltrakin::desktop_background {
namespace {

using engine::Value;
using engine::ValueMap;

// One method call seen by a handler; the defaulted comparison and the stream operator let
// EXPECT_EQ compare and print whole call lists.
struct Call {
    std::string channel;
    std::string method;
    Value arguments;
    bool operator==(const Call&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Call& call) {
    return out << call.channel << " " << call.method << " "
               << engine::toDebugString(call.arguments);
}

class FacadesTest : public ::testing::Test {
  protected:
    // Each method channel gets a handler that records the call and answers from answers by method
    // name, or with an empty Value when no answer is set; the event channels hand out the two
    // stream controllers.
    FacadesTest() {
        for (const char* channel :
             {channels::kWindowManager, channels::kWindowToFront, channels::kTrayManager}) {
            messenger.setMethodHandler(
                channel, [this, channel](const std::string& method, const Value& arguments) {
                    calls.push_back({channel, method, arguments});
                    auto it = answers.find(method);
                    return engine::makeReadyFuture(it == answers.end() ? Value() : it->second);
                });
        }
        messenger.setStreamHandler(channels::kWindowManagerEvents,
                                   [this](const Value&) { return windowEvents.stream(); });
        messenger.setStreamHandler(channels::kTrayManagerEvents,
                                   [this](const Value&) { return trayEvents.stream(); });
    }

    // The fakes answer with ready futures, so one runUntilIdle must finish each operation; a
    // future still pending fails the check.
    template <typename T>
    engine::Result<T> await(engine::Future<T> future) {
        future.ignore();  // the test reads the outcome itself
        loop.runUntilIdle();
        EXPECT_TRUE(future.isReady());
        return *future.result();
    }

    engine::ManualScheduler loop;
    engine::ScopedScheduler scope{loop};
    engine::Messenger messenger;
    std::vector<Call> calls;
    std::map<std::string, Value> answers;
    engine::StreamController<Value> windowEvents;
    // The close test relies on windowEvents holding an event added before anyone listens;
    // trayEvents is a broadcast controller.
    engine::StreamController<Value> trayEvents = engine::StreamController<Value>::broadcast();
};

// Wraps the entries in a ValueMap Value, for building expected arguments and events.
Value map(std::initializer_list<std::pair<const std::string, Value>> entries) {
    return Value(ValueMap(entries));
}

// focus sends two calls: activate on the window-to-front channel first, then focus on the window
// manager; every other operation sends one call named after itself.
TEST_F(FacadesTest, WindowOperationsGoToTheWindowPlugins) {
    WindowManagerFacade window(messenger);
    answers["isVisible"] = true;
    answers["isFocused"] = false;
    EXPECT_TRUE(await(window.hide()).ok());
    EXPECT_TRUE(await(window.show()).ok());
    EXPECT_TRUE(await(window.focus()).ok());
    EXPECT_TRUE(await(window.isVisible()).value());
    EXPECT_FALSE(await(window.isFocused()).value());
    EXPECT_TRUE(await(window.destroy()).ok());
    EXPECT_EQ(calls, (std::vector<Call>{{channels::kWindowManager, "hide", {}},
                                        {channels::kWindowManager, "show", {}},
                                        {channels::kWindowToFront, "activate", {}},
                                        {channels::kWindowManager, "focus", {}},
                                        {channels::kWindowManager, "isVisible", {}},
                                        {channels::kWindowManager, "isFocused", {}},
                                        {channels::kWindowManager, "destroy", {}}}));

    // An answer that is not a bool makes value() throw ChannelError instead of converting.
    answers["isVisible"] = "yes";
    EXPECT_THROW(await(window.isVisible()).value(), engine::ChannelError);
}

// The event kept before listening arrives while no callback is set and is dropped. Once setOnClose
// is set, only the map with event close counts; the focus map and the bare string are ignored,
// giving one.
TEST_F(FacadesTest, CloseEventsReachTheCallbackOnceClosingIsPrevented) {
    WindowManagerFacade window(messenger);
    int closes = 0;
    windowEvents.add(map({{"event", "close"}}));  // before anyone listens: kept
    EXPECT_TRUE(await(window.setPreventClose(true)).ok());
    EXPECT_EQ(calls.back(),
              (Call{channels::kWindowManager, "setPreventClose", map({{"isPreventClose", true}})}));
    EXPECT_EQ(closes, 0) << "no callback set yet: nothing happens";

    window.setOnClose([&] { ++closes; });
    windowEvents.add(map({{"event", "close"}}));
    windowEvents.add(map({{"event", "focus"}}));
    windowEvents.add(Value("close"));
    loop.runUntilIdle();
    EXPECT_EQ(closes, 1);

    // A second setPreventClose does not add a second listener: one close event raises the count by
    // one, not two.
    EXPECT_TRUE(await(window.setPreventClose(true)).ok()) << "a second call listens once";
    windowEvents.add(map({{"event", "close"}}));
    loop.runUntilIdle();
    EXPECT_EQ(closes, 2);
}

// The icon path is the data folder joined with the relative path. An entry with std::nullopt
// becomes a normal item, one with a bool becomes a checkbox carrying checked, and kTraySeparator
// becomes a disabled separator. The calls go icon, tooltip, menu.
TEST_F(FacadesTest, InstallSetsIconTooltipAndMenuInOrder) {
    TrayManagerFacade tray(messenger, "/opt/v/data/engine_assets");
    const std::vector<TrayMenuEntry> entries = {
        {false, "open", "Open Veltrakin", std::nullopt},
        {false, "autostart", "Start with Windows", true},
        kTraySeparator,
        {false, "quit", "Quit", std::nullopt},
    };
    EXPECT_TRUE(await(tray.install(
                          "assets/tray/veltrakin.ico", entries, [] {}, [](const std::string&) {},
                          "Veltrakin"))
                    .ok());
    const Value menu = map(
        {{"items",
          engine::ValueList{
              map({{"type", "normal"},
                   {"key", "open"},
                   {"label", "Open Veltrakin"},
                   {"disabled", false}}),
              map({{"type", "checkbox"},
                   {"key", "autostart"},
                   {"label", "Start with Windows"},
                   {"checked", true},
                   {"disabled", false}}),
              map({{"type", "separator"}, {"disabled", true}}),
              map({{"type", "normal"}, {"key", "quit"}, {"label", "Quit"}, {"disabled", false}}),
          }}});
    EXPECT_EQ(calls,
              (std::vector<Call>{
                  {channels::kTrayManager, "setIcon",
                   map({{"iconPath", "/opt/v/data/engine_assets/assets/tray/veltrakin.ico"}})},
                  {channels::kTrayManager, "setToolTip", map({{"toolTip", "Veltrakin"}})},
                  {channels::kTrayManager, "setContextMenu", menu}}));

    // updateMenu sends a single call whose items carry the new checked state, here false.
    calls.clear();
    EXPECT_TRUE(await(tray.updateMenu({{false, "autostart", "Start with Windows", false}})).ok());
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].arguments["items"].asList()[0]["checked"], Value(false));
}

// A click event counts as a click, and menuItemClick passes its key; a menuItemClick with an empty
// or missing key and a rightMouseDown reach no callback. After destroy the facade stops listening.
TEST_F(FacadesTest, TrayEventsReachTheCallbacksUntilDestroy) {
    TrayManagerFacade tray(messenger, "/a");
    int clicks = 0;
    std::vector<std::string> keys;
    ASSERT_TRUE(await(tray.install(
                          "i.ico", {}, [&] { ++clicks; },
                          [&](const std::string& key) { keys.push_back(key); }, "Veltrakin"))
                    .ok());
    trayEvents.add(map({{"event", "click"}}));
    trayEvents.add(map({{"event", "menuItemClick"}, {"key", "autostart"}}));
    trayEvents.add(map({{"event", "menuItemClick"}, {"key", ""}}));
    trayEvents.add(map({{"event", "menuItemClick"}}));
    trayEvents.add(map({{"event", "rightMouseDown"}}));
    loop.runUntilIdle();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(keys, std::vector<std::string>{"autostart"});

    ASSERT_TRUE(await(tray.destroy()).ok());
    EXPECT_EQ(calls.back().method, "destroy");
    trayEvents.add(map({{"event", "click"}}));
    loop.runUntilIdle();
    EXPECT_EQ(clicks, 1) << "no events after destroy";
}

// The handler throws on setIcon, so install ends with ChannelError and never sends the tooltip or
// menu.
TEST_F(FacadesTest, AFailingStepEndsInstall) {
    messenger.setMethodHandler(
        channels::kTrayManager, [this](const std::string& method, const Value& arguments) {
            calls.push_back({channels::kTrayManager, method, arguments});
            if (method == "setIcon") {
                throw engine::ChannelError("tray_unavailable", "no system tray");
            }
            return engine::makeReadyFuture(Value());
        });
    TrayManagerFacade tray(messenger, "/a");
    auto installed = await(tray.install(
        "i.ico", {}, [] {}, [](const std::string&) {}, "V"));
    ASSERT_FALSE(installed.ok());
    EXPECT_THROW(installed.value(), engine::ChannelError);
    EXPECT_EQ(calls.size(), 1u) << "nothing after the failing step";
}

// A notification service that answers as told and records what it shows.
class RecordingService : public platform::NotificationService {
  public:
    // Stores the identity and the activation callback before choosing the outcome, so tests can
    // read them whether init fails or not.
    engine::Future<bool> initialize(platform::NotificationIdentity id,
                                    ActivationCallback cb) override {
        identity = std::move(id);
        onActivated = std::move(cb);
        if (failInit) {
            return engine::makeErrorFuture<bool>(std::runtime_error("no service"));
        }
        return engine::makeReadyFuture(answer);
    }
    // Records every attempt, failing ones too, so a test can see which id each show used.
    engine::Future<void> show(int id, std::string title, std::optional<std::string> body) override {
        shown.push_back({id, std::move(title), std::move(body)});
        if (failShow) {
            return engine::makeErrorFuture<void>(platform::NotificationError("refused"));
        }
        return engine::makeReadyFuture();
    }

    struct Shown {
        int id;
        std::string title;
        std::optional<std::string> body;
        bool operator==(const Shown&) const = default;
    };
    bool answer = true;
    bool failInit = false;
    bool failShow = false;
    platform::NotificationIdentity identity;
    ActivationCallback onActivated;
    std::vector<Shown> shown;
};

// Sends DiagLog into the temporary folder so tests can search the log; the reset in the destructor
// stops later tests writing there.
class NotificationsFacadeTest : public FacadesTest {
  protected:
    NotificationsFacadeTest() {
        app::DiagLog::enable(folder.filePath("veltrakin.log").toStdString());
    }
    ~NotificationsFacadeTest() override { app::DiagLog::resetForTesting(); }

    std::string logText() const {
        std::ifstream in(folder.filePath("veltrakin.log").toStdString());
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    QTemporaryDir folder;
    RecordingService service;
    int taps = 0;
    // Declared after service and taps, so both exist when the facade is built.
    LocalNotificationsFacade notifier{service, [this] { ++taps; }};
};

// Ids start at one and rise with each show; an empty body reaches the service as std::nullopt.
// activatorId has 36 characters, the length of a textual UUID.
TEST_F(NotificationsFacadeTest, ShowsWithRunningIdsAndTheTitleAloneForAnEmptyBody) {
    ASSERT_TRUE(await(notifier.init()).ok());
    EXPECT_TRUE(notifier.notificationsReady());
    EXPECT_EQ(service.identity.appName, "Veltrakin");
    EXPECT_EQ(service.identity.appUserModelId, "Dorkaleth.Veltrakin");
    EXPECT_EQ(service.identity.activatorId.size(), 36u);
    EXPECT_NE(logText().find(" [bg] notifications ready=true\n"), std::string::npos) << logText();

    ASSERT_TRUE(await(notifier.show("Someone wants to join your beacon", "Ana")).ok());
    ASSERT_TRUE(await(notifier.show("Your request was accepted", "")).ok());
    EXPECT_EQ(service.shown, (std::vector<RecordingService::Shown>{
                                 {1, "Someone wants to join your beacon", "Ana"},
                                 {2, "Your request was accepted", std::nullopt}}));

    // The activation callback counts any id as a tap, so ids two and one give two taps.
    service.onActivated(2);
    service.onActivated(1);
    EXPECT_EQ(taps, 2) << "any of the program's notifications is a tap";
}

// The failed show still uses id one, so the next show gets two.
TEST_F(NotificationsFacadeTest, AFailingShowFailsAndTheIdIsNotReused) {
    ASSERT_TRUE(await(notifier.init()).ok());
    service.failShow = true;
    EXPECT_THROW(await(notifier.show("a", "b")).value(), platform::NotificationError);
    service.failShow = false;
    ASSERT_TRUE(await(notifier.show("c", "d")).ok());
    EXPECT_EQ(service.shown.back().id, 2);
}

// Init that answers false and init that throws both complete successfully and leave the facade not
// ready. A show then succeeds without reaching the service and uses no id, and the log names the
// exception type.
TEST_F(NotificationsFacadeTest, NotReadyDropsNotificationsAndInitNeverFails) {
    struct Case {
        const char* what;
        bool answer;
        bool failInit;
        const char* line;
    };
    const Case cases[] = {
        {"refused", false, false, " [bg] notifications ready=false\n"},
        {"failed", true, true, " [bg] notifications init failed: runtime_error\n"},
    };
    for (const Case& c : cases) {
        // Each case gets its own service and facade, but both write to the fixture's one log file,
        // so the second case finds its line among the first case's lines.
        RecordingService refusing;
        refusing.answer = c.answer;
        refusing.failInit = c.failInit;
        LocalNotificationsFacade facade(refusing, [] {});
        EXPECT_TRUE(await(facade.init()).ok()) << c.what;
        EXPECT_FALSE(facade.notificationsReady()) << c.what;
        EXPECT_TRUE(await(facade.show("t", "b")).ok()) << c.what;
        EXPECT_TRUE(refusing.shown.empty()) << c.what;
        EXPECT_EQ(facade.nextId(), 1) << c.what;
        EXPECT_NE(logText().find(c.line), std::string::npos) << c.what << "\n" << logText();
    }
}

}  // namespace
}  // namespace veltrakin::desktop_background
