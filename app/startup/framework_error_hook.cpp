/*
 * Routes Qt's log messages and a QML engine's warnings to _reportError under the "qt" tag, after
 * first passing each one to the handler Qt had before. One process-wide MessageHookState holds
 * that previous handler, the thread that installed the hook, and the engine whose warnings are
 * redirected. install fills the state; uninstallForTesting restores what it changed and clears it.
 * A report is made at once when the message is fatal, comes from the installing thread, or has no
 * current scheduler; otherwise it is posted to the scheduler.
 */
#include <QList>
#include <QQmlEngine>
#include <QQmlError>
#include <QString>
#include <QtGlobal>
#include <thread>

#include "app/startup/error_hooks.h"
#include "app/startup/report_error.h"
#include "veltrakin/engine/async/scheduler.h"

namespace veltrakin::app {

namespace {

struct MessageHookState {
    bool installed = false;
    QtMessageHandler previous = nullptr;
    // The thread that first called install; messages from it are reported inline.
    std::thread::id loopThread;
    QMetaObject::Connection qmlWarnings;
    QQmlEngine* engine = nullptr;
    bool engineWasPrinting = true;
};

MessageHookState& messageHookState() {
    static MessageHookState s;
    return s;
}

void reportFramework(const std::string& text, bool fatal) {
    auto error = std::make_exception_ptr(FrameworkError(text));
    // A fatal message is reported inline because Qt ends the process once the handler returns, so
    // a posted task would never run.
    if (fatal || std::this_thread::get_id() == messageHookState().loopThread ||
        !engine::Scheduler::hasCurrent()) {
        _reportError(error, "", FrameworkErrorHook::kTag);
        return;
    }
    engine::Scheduler::current().postFromAnyThread(
        [error] { _reportError(error, "", FrameworkErrorHook::kTag); });
}

void messageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    // Per-thread guard: a critical message raised while reporting still reaches the previous
    // handler, but it is not reported again, which would recurse.
    static thread_local bool inside = false;
    if (QtMessageHandler previous = messageHookState().previous) {
        previous(type, context, message);
    }
    if (inside || (type != QtCriticalMsg && type != QtFatalMsg)) {
        return;
    }
    inside = true;
    reportFramework(message.toStdString(), type == QtFatalMsg);
    inside = false;
}

void qmlErrors(const QList<QQmlError>& errors) {
    for (const QQmlError& error : errors) {
        const QString text = error.toString();
        if (QtMessageHandler previous = messageHookState().previous) {
            // file must outlive the call, because QMessageLogContext keeps only its raw pointer.
            const QByteArray file = error.url().toString().toUtf8();
            QMessageLogContext context(file.constData(), error.line(), nullptr, "qml");
            previous(QtWarningMsg, context, text);
        }
        reportFramework(text.toStdString(), false);
    }
}

}  // namespace

void FrameworkErrorHook::install(QQmlEngine* engine) {
    MessageHookState& s = messageHookState();
    if (!s.installed) {
        s.loopThread = std::this_thread::get_id();
        s.previous = qInstallMessageHandler(messageHandler);
        s.installed = true;
    }
    // Installing again with the same engine changes nothing; a different engine replaces the
    // warnings connection.
    if (engine && engine != s.engine) {
        QObject::disconnect(s.qmlWarnings);
        s.engine = engine;
        s.engineWasPrinting = engine->outputWarningsToStandardError();
        // The hook prints them itself, first, through the default output.
        engine->setOutputWarningsToStandardError(false);
        s.qmlWarnings = QObject::connect(engine, &QQmlEngine::warnings, engine, qmlErrors);
    }
}

bool FrameworkErrorHook::installed() {
    return messageHookState().installed;
}

void FrameworkErrorHook::uninstallForTesting() {
    MessageHookState& s = messageHookState();
    if (!s.installed) {
        return;
    }
    qInstallMessageHandler(s.previous);
    QObject::disconnect(s.qmlWarnings);
    if (s.engine) {
        s.engine->setOutputWarningsToStandardError(s.engineWasPrinting);
    }
    s = MessageHookState{};
}

}  // namespace veltrakin::app
