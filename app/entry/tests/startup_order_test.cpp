// The start-up in the order the composition root assembles it, from the
// real steps of every module: the nine stages one after the other, each
// step once, the guards where a failure must not stop the start-up.
#include "app/entry/startup_assembly.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/desktop_background/background_startup_step.h"
#include "app/desktop_update/update_startup_step.h"
#include "app/firebase/firebase_startup_step.h"
#include "app/matchmaking/crew_startup_steps.h"
#include "app/root/view_startup_steps.h"
#include "app/startup/trade_startup_step.h"

namespace veltrakin::app {
namespace {

// The parts as the composition root makes them; nothing here runs them.
StartupParts realParts() {
    // One ViewServices is shared by the locale, theme and root steps, as the composition root
    // shares it.
    auto views = std::make_shared<ViewServices>();
    StartupParts parts;
    parts.update =
        desktop_update::updateStartupStep(std::make_shared<desktop_update::UpdateServices>(), {});
    parts.firebase = app::firebase::firebaseStartupStep();
    parts.callableClient = matchmaking::callableClientStep(nullptr);
    parts.adsBootstrap = adsBootstrapStep();
    parts.trade = tradeDataStep(std::make_shared<TradeServices>(), nullptr);
    parts.crewServices = matchmaking::crewServiceSteps(
        std::make_shared<matchmaking::CrewServices>(),
        [](engine::Messenger&) { return std::shared_ptr<matchmaking::UrlOpener>(); }, nullptr);
    parts.localeLoad = localeLoadStep(views);
    parts.themeLoad = themeLoadStep(views);
    parts.background = desktop_background::backgroundStartupStep({});
    parts.root = rootViewStep(views, {});
    return parts;
}

// Steps are compared by name only.
std::vector<std::string> namesOf(const std::vector<StartupStep>& steps) {
    std::vector<std::string> names;
    for (const auto& s : steps) {
        names.push_back(s.name);
    }
    return names;
}

// The nine stages of the start-up, each with its steps in order.
const std::vector<std::vector<std::string>> kStages = {
    {"bind toolkit", "window manager", "font licence", "framework error hook",
     "platform error hook"},
    {"base folder", "diagnostic log", "start line"},
    {"update"},
    {"firebase", "callable client", "ads bootstrap"},
    {"trade data"},
    {"identity service", "listing repository", "match repository", "matchmaking state"},
    {"locale controller", "theme controller"},
    {"background"},
    {"root view"},
};

// Flattens kStages into one list of 21 names: 5 + 3 + 1 + 3 + 1 + 4 + 1... more exactly 5, 3, 1,
// 3, 1, 4, 2, 1 and 1 per stage.
std::vector<std::string> stagesInOrder() {
    std::vector<std::string> names;
    for (const auto& stage : kStages) {
        names.insert(names.end(), stage.begin(), stage.end());
    }
    return names;
}

// Equality of the whole list checks order and that each of the 21 steps appears exactly once, with
// no extras.
TEST(StartupOrder, TheNineStagesFollowEachOther) {
    const auto steps = assembleStartupSteps(standardStartupSteps(), realParts());
    EXPECT_EQ(namesOf(steps), stagesInOrder());
}

// Firebase is placed before the last standard step; the result must still equal the plain order,
// so assembly keeps one Firebase step, after update.
TEST(StartupOrder, FirebaseAlreadyAmongTheStandardStepsIsNotAddedTwice) {
    auto standard = standardStartupSteps();
    standard.insert(standard.end() - 1, app::firebase::firebaseStartupStep());
    const auto steps = assembleStartupSteps(std::move(standard), realParts());
    EXPECT_EQ(namesOf(steps), stagesInOrder());
}

// Keyed by name. Every step except update and background must carry an empty guardTag, and those
// two must carry their own names.
TEST(StartupOrder, OnlyTheSelfUpdateAndBackgroundModeGuardThemselvesAsSteps) {
    std::map<std::string, std::string> guards;
    for (const auto& s : assembleStartupSteps(standardStartupSteps(), realParts())) {
        guards[s.name] = s.guardTag;
    }
    for (const auto& [name, guard] : guards) {
        const std::string expected =
            name == "update" ? "update" : (name == "background" ? "background" : "");
        EXPECT_EQ(guard, expected) << name;
    }
}

// Removing the "start line" anchor must throw logic_error, and so must an empty standard list.
TEST(StartupOrder, AStandardListWithoutItsAnchorsIsRefused) {
    auto noStartLine = standardStartupSteps();
    std::erase_if(noStartLine, [](const StartupStep& s) { return s.name == "start line"; });
    EXPECT_THROW(assembleStartupSteps(std::move(noStartLine), realParts()), std::logic_error);
    EXPECT_THROW(assembleStartupSteps({}, realParts()), std::logic_error);
}

}  // namespace
}  // namespace veltrakin::app
