// The window background mode shows: a show asked for before the first
// screen is in place waits for it; a hide meanwhile drops it.
#include "app/desktop_background/first_screen_window.h"

#include <gtest/gtest.h>

#include "recording_facades.h"
#include "veltrakin/engine/async/manual_scheduler.h"

namespace veltrakin::desktop_background {
namespace {

using testing::Journal;
using testing::RecordingWindow;

TEST(FirstScreenWindow, AShowBeforeTheFirstScreenWaitsForItAndAHideDropsIt) {
    struct Case {
        const char* name;
        std::vector<std::string> before;  // calls before the first screen
        Journal shownBefore;
        Journal shownAfter;
    };
    const Case cases[] = {
        {"a show", {"show"}, {}, {"window.show"}},
        {"a show, then a hide", {"show", "hide"}, {"window.hide"}, {"window.hide"}},
        {"a hide, then a show", {"hide", "show"}, {"window.hide"}, {"window.hide", "window.show"}},
        {"nothing", {}, {}, {}},
    };
    for (const Case& c : cases) {
        engine::ManualScheduler loop;
        engine::ScopedScheduler scope{loop};
        Journal journal;
        engine::Promise<void> firstScreen;
        FirstScreenWindow window(std::make_shared<RecordingWindow>(journal), firstScreen.future());
        for (const std::string& call : c.before) {
            auto done = call == "show" ? window.show() : window.hide();
            loop.runUntilIdle();
            EXPECT_TRUE(done.isReady()) << c.name << ": " << call << " answers at once";
        }
        EXPECT_EQ(journal, c.shownBefore) << c.name;
        firstScreen.setValue();
        loop.runUntilIdle();
        EXPECT_EQ(journal, c.shownAfter) << c.name;
        // Once the screen is in, a show is at once.
        journal.clear();
        window.show().ignore();
        loop.runUntilIdle();
        EXPECT_EQ(journal, Journal{"window.show"}) << c.name;
    }
}

}  // namespace
}  // namespace veltrakin::desktop_background
