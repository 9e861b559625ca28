// A small application library for the engine's and the program's tests. It
// records what it sees from the engine: the order of its two entries, its
// entry arguments, the answers of a few channels and the main window's state.
// With VELTRAKIN_TEST_APP_REPORT set it writes the record to that file and
// closes the main window.
#include <QApplication>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "veltrakin/engine/app_host.h"
#include "veltrakin/engine/channels/messenger.h"

// C names and default visibility let the engine and the fixture find these entries with dlsym.
#define TEST_APP_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// `joined` keeps the text VeltrakinTestAppRecord returns alive; `pending` counts probes still
// waiting for an answer.
struct Record {
    std::vector<std::string> lines;
    std::string joined;
    int pending = 0;
};

// Set in VeltrakinAppMain; VeltrakinTestAppHoldExit uses it, so it may only be called after main.
veltrakin::engine::AppHost* currentHost = nullptr;
// Holds the promise of the exit request now waiting for an answer; empty when none is pending.
std::optional<veltrakin::engine::Promise<bool>> exitAnswer;

// A function-local static exists from first use, whichever entry runs first.
Record& record() {
    static Record r;
    return r;
}

void add(std::string line) {
    record().lines.push_back(std::move(line));
}

// Writes each byte as two lowercase hex digits, high half first: 'A' (0x41) gives "41", and empty
// text gives an empty string.
std::string hex(const std::string& text) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : text) {
        out += digits[c >> 4];
        out += digits[c & 0xF];
    }
    return out;
}

// A string value gives "ok:text", null gives "ok" and any other value "ok:value"; an error is
// rethrown so its type can be told apart.
std::string outcome(const veltrakin::engine::Result<veltrakin::engine::Value>& result) {
    if (result.ok()) {
        const veltrakin::engine::Value& value = result.value();
        return value.isString() ? "ok:" + value.asString() : (value.isNull() ? "ok" : "ok:value");
    }
    try {
        std::rethrow_exception(result.error());
    } catch (const veltrakin::engine::NotImplementedError&) {
        return "not_implemented";
    } catch (const veltrakin::engine::ChannelError& e) {
        return "error:" + e.code();
    } catch (...) {
        return "error";
    }
}

// The main window is found by its title; nullptr when no top-level widget has it.
QWidget* mainWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->windowTitle() == QStringLiteral("Veltrakin")) {
            return widget;
        }
    }
    return nullptr;
}

QQuickWindow* engineView() {
    for (QWindow* window : QGuiApplication::allWindows()) {
        if (window->objectName() == QStringLiteral("veltrakinEngineView")) {
            return qobject_cast<QQuickWindow*>(window);
        }
    }
    return nullptr;
}

std::string sizeText(QSize size) {
    return std::to_string(size.width()) + "x" + std::to_string(size.height());
}

void describeWindows() {
    QWidget* window = mainWindow();
    if (window == nullptr) {
        add("window=none");
        return;
    }
    // Sizes are scaled by the device pixel ratio to give physical pixels, e.g. 800x600 at 1.5
    // gives 1200x900.
    const qreal ratio = window->devicePixelRatioF();
    add("visible=" + std::to_string(window->isVisible() ? 1 : 0));
    add("physical=" + sizeText(window->size() * ratio));
    add("minimum=" + sizeText(window->minimumSize() * ratio));
    add("origin=" + std::to_string(window->x()) + "," + std::to_string(window->y()));
    QQuickWindow* view = engineView();
    // 1 only when the engine's view is parented to the main window's native window.
    add("viewInMain=" +
        std::to_string(view != nullptr && view->parent() == window->windowHandle() ? 1 : 0));
    if (view != nullptr) {
        add("viewSize=" + sizeText(view->size()));
        add("clientSize=" + sizeText(window->size()));
    }
}

void finish() {
    describeWindows();
    add("done");
    // Without the variable the record stays in memory for the fixture to read.
    const char* path = std::getenv("VELTRAKIN_TEST_APP_REPORT");
    if (path == nullptr) {
        return;
    }
    if (std::FILE* file = std::fopen(path, "w")) {
        for (const std::string& line : record().lines) {
            std::fprintf(file, "%s\n", line.c_str());
        }
        std::fclose(file);
    }
    // Closing the main window comes after the report is written, so the file is complete by then.
    if (QWidget* window = mainWindow()) {
        window->close();
    }
}

void probe(veltrakin::engine::AppHost& host, const std::string& label, const std::string& channel,
           const std::string& method) {
    // The count rises before the call and falls in the completion; the completion that brings it
    // to zero calls finish.
    ++record().pending;
    host.messenger()
        .invokeMethod(channel, method)
        .onComplete([label](const veltrakin::engine::Result<veltrakin::engine::Value>& result) {
            add(label + "=" + outcome(result));
            if (--record().pending == 0) {
                finish();
            }
        });
}

}  // namespace

TEST_APP_EXPORT void VeltrakinAppRegisterPlugins(veltrakin::engine::AppHost* host) {
    (void)host;
    // Starts the record afresh, so "register" is always its first line.
    record() = Record{};
    add("register");
}

TEST_APP_EXPORT void VeltrakinAppMain(veltrakin::engine::AppHost* host) {
    currentHost = host;
    add("main");
    add("argc=" + std::to_string(host->entryArguments().size()));
    for (const std::string& argument : host->entryArguments()) {
        add("arg=" + hex(argument));
    }
    add("assets=" + host->assetFolder());
    add("program=" + host->programPath());

    QQmlComponent component(&host->qmlEngine());
    component.setData("import QtQuick\nRectangle { objectName: \"testRoot\"; color: \"#008080\" }",
                      QUrl());
    // Handing over the root is what lets an awaited first frame come.
    host->setRootItem(qobject_cast<QQuickItem*>(component.create()));

    probe(*host, "windowManager", "veltrakin/window_manager", "ensureInitialized");
    for (const char* plugin : {"webview_window", "screen_retriever", "tray_manager", "url_launcher",
                               "window_manager", "window_to_front"}) {
        probe(*host, plugin, veltrakin::engine::channelName(plugin), "someMethod");
    }
    probe(*host, "probe", "veltrakin/probe", "hello");
    probe(*host, "nobody", "veltrakin/nobody", "anything");
}

// The colour the view shows until the root is set.
TEST_APP_EXPORT uint32_t VeltrakinAppBackgroundColor() {
    // Returned as one 32-bit value; the runtime tests expect the view to show QColor(0x2A, 0x1C,
    // 0x0F) from it.
    return 0xFF2A1C0F;
}

// Answers exit requests with a future the test completes.
TEST_APP_EXPORT void VeltrakinTestAppHoldExit() {
    currentHost->setExitRequestHandler([] {
        add("exitRequest");
        // Each request replaces any promise still pending.
        exitAnswer.emplace();
        return exitAnswer->future();
    });
}

TEST_APP_EXPORT void VeltrakinTestAppAnswerExit(bool mayExit) {
    if (exitAnswer) {
        // The slot is cleared before the value is set, so anything run by setValue sees no answer
        // pending.
        veltrakin::engine::Promise<bool> answer = *exitAnswer;
        exitAnswer.reset();
        answer.setValue(mayExit);
    }
}

// Forgets what was recorded (tests start each engine with an empty record).
TEST_APP_EXPORT void VeltrakinTestAppReset() {
    record() = Record{};
}

// The record so far, one line per entry.
TEST_APP_EXPORT const char* VeltrakinTestAppRecord() {
    // The text is stored in the record, so the returned pointer stays valid until the next call or
    // reset.
    std::string joined;
    for (const std::string& line : record().lines) {
        joined += line + "\n";
    }
    record().joined = joined;
    return record().joined.c_str();
}
