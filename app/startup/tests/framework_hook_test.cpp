/*
 * Tests the framework hook with a recording handler installed beneath it, standing in for Qt's
 * default output. Each recorded message keeps a copy of the log file taken when it arrived, which
 * shows whether the output came before the report. The fixture's log text and loop check what was
 * reported, and when.
 */
#include <QQmlComponent>
#include <QQmlEngine>
#include <QtGlobal>
#include <memory>
#include <thread>

#include "app/startup/tests/startup_fakes.h"

namespace veltrakin::app {
namespace {

// Stands for Qt's default output: records each message and what the log held
// when the message reached it.
struct Output {
    QtMsgType type;
    std::string message;
    std::string logAtThatTime;
};
// Globals, because a Qt message handler is a plain function pointer with no place for test data.
std::vector<Output>* g_output = nullptr;
std::filesystem::path g_logFile;

void recordingOutput(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (g_output) {
        g_output->push_back({type, message.toStdString(), testing::readFile(g_logFile)});
    }
}

class FrameworkHookTest : public testing::StartupFixture {
  protected:
    void SetUp() override {
        StartupFixture::SetUp();
        g_output = &output;
        g_logFile = logFile();
        DiagLog::enable(logFile().string());
        // Installed before the hook, so the hook records it as its previous handler.
        original_ = qInstallMessageHandler(recordingOutput);
        ::testing::internal::CaptureStdout();
    }
    void TearDown() override {
        ::testing::internal::GetCapturedStdout();
        // The hook is removed first, which restores recordingOutput; only then does the handler
        // from before SetUp come back.
        FrameworkErrorHook::uninstallForTesting();
        qInstallMessageHandler(original_);
        g_output = nullptr;
        StartupFixture::TearDown();
    }

    std::vector<Output> output;

  private:
    QtMessageHandler original_ = nullptr;
};

TEST_F(FrameworkHookTest, DefaultOutputFirstThenCriticalMessagesAreReported) {
    // With no engine, only the message handler is installed.
    FrameworkErrorHook::install(nullptr);
    qDebug("chatter");
    qInfo("info");
    qWarning("warning");
    EXPECT_EQ(logText(), "") << "only critical and fatal messages are errors";
    qCritical("Cannot anchor to an item that isn't a parent or sibling");
    // All four messages reach the output, but only the critical one is logged.
    ASSERT_EQ(output.size(), 4u);
    EXPECT_EQ(output[3].type, QtCriticalMsg);
    EXPECT_EQ(output[3].logAtThatTime, "") << "the default output comes before the report";
    EXPECT_EQ(logText(),
              line("error:qt", "Cannot anchor to an item that isn't a parent or sibling"));
}

TEST_F(FrameworkHookTest, QmlErrorsArePrintedThenReported) {
    QQmlEngine engine;
    ASSERT_TRUE(engine.outputWarningsToStandardError());
    FrameworkErrorHook::install(&engine);
    EXPECT_FALSE(engine.outputWarningsToStandardError()) << "the hook prints them itself";

    QQmlComponent component(&engine);
    component.setData("import QtQml\nQtObject { property int x: missingName + 1 }\n",
                      QUrl("qrc:/broken.qml"));
    std::unique_ptr<QObject> object(component.create());
    ASSERT_TRUE(object);

    // One line only: the engine's own printing is off, so the warning is not printed twice.
    ASSERT_EQ(output.size(), 1u);
    EXPECT_EQ(output[0].type, QtWarningMsg);
    EXPECT_NE(output[0].message.find("ReferenceError: missingName is not defined"),
              std::string::npos)
        << output[0].message;
    EXPECT_EQ(output[0].logAtThatTime, "");
    EXPECT_EQ(logText(), line("error:qt", output[0].message));

    FrameworkErrorHook::uninstallForTesting();
    EXPECT_TRUE(engine.outputWarningsToStandardError());
}

TEST_F(FrameworkHookTest, MessagesFromAnotherThreadAreReportedOnTheLoop) {
    FrameworkErrorHook::install(nullptr);
    std::thread worker([] { qCritical("worker failed"); });
    worker.join();
    // The worker's message was posted, so nothing is logged until the loop runs the task.
    EXPECT_EQ(logText(), "");
    loop.runUntilIdle();
    EXPECT_EQ(logText(), line("error:qt", "worker failed"));
}

}  // namespace
}  // namespace veltrakin::app
