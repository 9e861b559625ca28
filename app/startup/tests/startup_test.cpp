/*
 * Drives main over the fixture's fakes on the manual scheduler to check the start-up's contract.
 * The steps run in order and wait at the window manager until its promise settles. An unguarded
 * failure ends the run as stopped with one zone report, which is logged only if the log is already
 * on. A guarded failure is logged under its own tag and the run goes on. Returning endStartup
 * gives replaced. After start-up, loop-task errors and Qt critical messages are still reported.
 */
#include <QtGlobal>
#include <filesystem>

#include "app/startup/tests/startup_fakes.h"

namespace veltrakin::app {
namespace {

namespace fs = std::filesystem;
using testing::readFile;

class StartupTest : public testing::StartupFixture {};

TEST_F(StartupTest, StepsRunInOrderAndTheEmptyRootIsShown) {
    // Steps advance only as the loop runs; after runUntilIdle the run is parked on the pending
    // windowManager promise.
    engine::Future<StartupOutcome> outcome = main(ctx);
    loop.runUntilIdle();
    // Waiting for the window manager: nothing after the "window manager" step has run.
    EXPECT_EQ(toolkit.calls, (std::vector<std::string>{"bind"}));
    EXPECT_EQ(windowManagerCalls, (std::vector<std::string>{"ensureInitialized"}));
    EXPECT_EQ(LicenseRegistry::collectorCount(), 0u);
    EXPECT_FALSE(FrameworkErrorHook::installed());
    EXPECT_FALSE(fs::exists(dir.path() / "Veltrakin"));
    EXPECT_FALSE(outcome.isReady());

    // Settling the promise lets the remaining steps run: they install the hooks, open the log,
    // register the licence collector and show the empty root.
    windowManager.setValue(engine::Value());
    loop.runUntilIdle();
    ASSERT_TRUE(outcome.isReady());
    EXPECT_EQ(outcome.value(), StartupOutcome::running);
    EXPECT_EQ(toolkit.calls, (std::vector<std::string>{"bind", "root"}));
    EXPECT_EQ(toolkit.root, kEmptyRootColor);
    EXPECT_TRUE(FrameworkErrorHook::installed());
    EXPECT_TRUE(PlatformErrorHook::installed());
    EXPECT_EQ(ctx->baseFolder, dir.path().string());
    EXPECT_EQ(logText(), startLine());

    // The licence asset is read only when the list is read.
    EXPECT_EQ(LicenseRegistry::collectorCount(), 1u);
    // Registering the collector read nothing; the single read happens inside licenses() below.
    EXPECT_EQ(assets->reads, 0);
    const auto licenses = LicenseRegistry::licenses();
    ASSERT_EQ(licenses.size(), 1u);
    // The blank line in the asset text splits it into two paragraphs.
    EXPECT_EQ(licenses[0].paragraphs(),
              (std::vector<std::string>{"Copyright the font authors", "SIL OPEN FONT LICENSE"}));
    EXPECT_EQ(assets->reads, 1);
}

// Steps 1 and 2 fail before the log is on: the report reaches the standard
// output only, and nothing after the failing step runs.
struct EarlyFailure {
    const char* name;
    bool failBind;
    bool windowManagerFails;
    bool noWindowManager;
};

TEST_F(StartupTest, EarlyUnguardedFailureStopsTheStartup) {
    // Each case fails before the log folder exists: bind throws, the window manager answers with
    // an error, or no handler answers at all.
    const EarlyFailure cases[] = {
        {"bind", true, false, false},
        {"window manager error", false, true, false},
        {"no window manager", false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh toolkit for each case, so one case's calls or root can't satisfy the checks of
        // the next.
        testing::FakeToolkit fresh;
        fresh.failBind = c.failBind;
        ctx->toolkit = &fresh;
        if (c.noWindowManager) {
            messenger.setMethodHandler("veltrakin/window_manager", nullptr);
        } else if (c.windowManagerFails) {
            messenger.setMethodHandler("veltrakin/window_manager",
                                       [](const std::string&, const engine::Value&) {
                                           return engine::makeErrorFuture<engine::Value>(
                                               engine::ChannelError("init_failed", "no window"));
                                       });
        }
        ::testing::internal::CaptureStdout();
        engine::Future<StartupOutcome> outcome = main(ctx);
        loop.runUntilIdle();
        const std::string out = ::testing::internal::GetCapturedStdout();
        ASSERT_TRUE(outcome.isReady());
        EXPECT_EQ(outcome.value(), StartupOutcome::stopped);
        // rfind at position 0 checks that the output starts with the zone prefix.
        EXPECT_EQ(out.rfind("[zone] uncaught error: ", 0), 0u) << out;
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 2) << "one report: text, empty stack";
        EXPECT_FALSE(fresh.root);
        EXPECT_EQ(LicenseRegistry::collectorCount(), 0u);
        EXPECT_FALSE(FrameworkErrorHook::installed());
        EXPECT_FALSE(PlatformErrorHook::installed());
        EXPECT_FALSE(ctx->baseFolder);
        EXPECT_FALSE(fs::exists(dir.path() / "Veltrakin"));
    }
}

TEST_F(StartupTest, UnguardedFailureAfterTheLogIsOnGivesOneZoneLine) {
    // The program path is read after the log is on, so this failure is both logged and printed,
    // and the start line, which needs the path, is never written.
    system.failProgramPath = true;
    windowManager.setValue(engine::Value());
    ::testing::internal::CaptureStdout();
    engine::Future<StartupOutcome> outcome = main(ctx);
    loop.runUntilIdle();
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(outcome.value(), StartupOutcome::stopped);
    EXPECT_EQ(logText(), line("error:zone", "program path unknown"));
    EXPECT_EQ(out, "[zone] uncaught error: program path unknown\n\n");
    EXPECT_FALSE(toolkit.root) << "no view";
}

// Throws before any future exists, to cover a step that fails synchronously.
engine::Future<StepOutcome> failsAtOnce(StartupContext&) {
    throw std::runtime_error("bad public key");
}

// Fails only once the loop has advanced 10 ms, to cover a step whose future fails later.
engine::Future<StepOutcome> failsLater(StartupContext&) {
    co_await engine::delay(std::chrono::milliseconds(10));
    throw std::runtime_error("preferences store unreadable");
}

// Lets the traced step write into the running test's vector; it is set back to null after use.
std::vector<std::string>* g_trace = nullptr;
engine::Future<StepOutcome> traced(StartupContext&) {
    g_trace->push_back("after");
    return engine::makeReadyFuture(StepOutcome::next);
}

TEST_F(StartupTest, GuardedFailureIsLoggedUnderItsTagAndTheStartupGoesOn) {
    std::vector<std::string> trace;
    g_trace = &trace;
    auto steps = standardStartupSteps();
    // Inserted just before the last standard step. The second field is the guard tag, so the two
    // failing steps report under "update" and "localeLoad", while "next" has no tag and only
    // records that it ran after both failures.
    steps.insert(steps.end() - 1, {{"self-update", "update", failsAtOnce},
                                   {"locale", "localeLoad", failsLater},
                                   {"next", "", traced}});
    windowManager.setValue(engine::Value());
    ::testing::internal::CaptureStdout();
    engine::Future<StartupOutcome> outcome = main(ctx, steps);
    loop.runUntilIdle();
    EXPECT_FALSE(outcome.isReady()) << "the guarded step is still waiting";
    // Advancing 10 ms fires failsLater's delay; its failure is reported, and the run goes on to
    // the traced step and the root.
    loop.advance(std::chrono::milliseconds(10));
    const std::string out = ::testing::internal::GetCapturedStdout();
    g_trace = nullptr;

    EXPECT_EQ(outcome.value(), StartupOutcome::running);
    EXPECT_EQ(logText(), startLine() + line("error:update", "bad public key") +
                             line("error:localeLoad", "preferences store unreadable"));
    EXPECT_NE(out.find("[update] uncaught error: bad public key\n"), std::string::npos);
    EXPECT_NE(out.find("[localeLoad] uncaught error: preferences store unreadable\n"),
              std::string::npos);
    EXPECT_EQ(trace, (std::vector<std::string>{"after"}));
    EXPECT_EQ(toolkit.root, kEmptyRootColor);
}

engine::Future<StepOutcome> replacedByNewBuild(StartupContext&) {
    return engine::makeReadyFuture(StepOutcome::endStartup);
}

TEST_F(StartupTest, StepThatEndsTheStartupLeavesTheRestUnrun) {
    auto steps = standardStartupSteps();
    // Placed before the last step, so the root is never shown and the outcome is replaced.
    steps.insert(steps.end() - 1, {"self-update", "update", replacedByNewBuild});
    windowManager.setValue(engine::Value());
    engine::Future<StartupOutcome> outcome = main(ctx, steps);
    loop.runUntilIdle();
    EXPECT_EQ(outcome.value(), StartupOutcome::replaced);
    EXPECT_FALSE(toolkit.root);
    EXPECT_EQ(logText(), startLine());
}

TEST_F(StartupTest, LogFolderThatCannotBeMadeLeavesLoggingOffAndTheStartupGoesOn) {
    // A plain file sits where the base folder should be, so the log folder can't be created under
    // it.
    testing::writeFile(dir.path() / "not-a-folder", "");
    env.set("LOCALAPPDATA", (dir.path() / "not-a-folder").string());
    windowManager.setValue(engine::Value());
    engine::Future<StartupOutcome> outcome = main(ctx);
    loop.runUntilIdle();
    EXPECT_EQ(outcome.value(), StartupOutcome::running);
    EXPECT_FALSE(DiagLog::file());
    EXPECT_EQ(toolkit.root, kEmptyRootColor);

    // Reports still reach the standard output.
    ::testing::internal::CaptureStdout();
    // A task that throws after start-up still produces the zone report on stdout, even though no
    // log is open.
    loop.post([] { throw std::runtime_error("late"); });
    loop.runUntilIdle();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "[zone] uncaught error: late\n\n");
}

// Once running, errors of loop tasks and Qt's critical messages are reported
// under their tags and the application goes on.
TEST_F(StartupTest, LaterErrorsAreReportedWhileTheApplicationRuns) {
    windowManager.setValue(engine::Value());
    engine::Future<StartupOutcome> outcome = main(ctx);
    loop.runUntilIdle();
    ASSERT_EQ(outcome.value(), StartupOutcome::running);

    ::testing::internal::CaptureStdout();
    loop.post([] { throw std::runtime_error("preference write failed"); });
    loop.runUntilIdle();
    // Only the critical message is expected in the log; qDebug and qWarning leave no line there.
    qCritical("binding loop detected");
    qDebug("just chatter");
    qWarning("a warning");
    bool later = false;
    // A task posted after the failing one still runs, which shows the loop survived the error.
    loop.post([&] { later = true; });
    loop.runUntilIdle();
    ::testing::internal::GetCapturedStdout();

    EXPECT_TRUE(later);
    EXPECT_EQ(logText(), startLine() + line("error:zone", "preference write failed") +
                             line("error:qt", "binding loop detected"));
}

}  // namespace
}  // namespace veltrakin::app
