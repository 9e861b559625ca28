// The consent manager prints why no privacy-options form showed, and never
// fails: once for a form error, once when asking the platform throws.
#include "app/ads/consent_manager.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "veltrakin/engine/async/manual_scheduler.h"

namespace veltrakin::app {
namespace {

// A consent interface that reports a form error, none, or throws when asked.
class ScriptedForms : public ConsentForms {
  public:
    enum class Answer { FormError, NoError, Throws };
    explicit ScriptedForms(Answer answer) : answer_(answer) {}
    engine::Future<std::optional<std::string>> showPrivacyOptionsForm() override {
        ++asked;
        switch (answer_) {
            case Answer::FormError:
                return engine::makeReadyFuture(
                    std::optional<std::string>("Form unavailable (code 2)"));
            case Answer::NoError:
                return engine::makeReadyFuture(std::optional<std::string>());
            case Answer::Throws:
                break;
        }
        throw std::runtime_error("no consent service");
    }
    int asked = 0;

  private:
    Answer answer_;
};

// Runs showPrivacyOptions on the forms given and returns what reached stdout.
std::string printedBy(ConsentForms* forms) {
    engine::ManualScheduler loop;
    engine::ScopedScheduler scope(loop);
    ::testing::internal::CaptureStdout();
    engine::Future<void> shown =
        forms ? ConsentManager::showPrivacyOptions(forms) : ConsentManager::showPrivacyOptions();
    loop.runUntilIdle();
    std::string printed = ::testing::internal::GetCapturedStdout();
    EXPECT_TRUE(shown.isReady());
    EXPECT_EQ(shown.error(), nullptr) << "showing the privacy options never fails";
    return printed;
}

TEST(ConsentManager, ShowPrivacyOptionsPrintsTheFormErrorOrTheFailureToAsk) {
    struct Case {
        const char* name;
        ScriptedForms::Answer answer;
        std::string printed;
    };
    const Case cases[] = {
        {"form error", ScriptedForms::Answer::FormError,
         "[ads] privacy options: Form unavailable (code 2)\n"},
        {"no form error", ScriptedForms::Answer::NoError, ""},
        {"asking throws", ScriptedForms::Answer::Throws,
         "[ads] privacy options failed: no consent service\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedForms forms(c.answer);
        EXPECT_EQ(printedBy(&forms), c.printed);
        EXPECT_EQ(forms.asked, 1);
    }
}

TEST(ConsentManager, OnThisPlatformAskingFailsAndIsOnlyPrinted) {
    const std::string printed = printedBy(nullptr);
    EXPECT_EQ(printed.rfind("[ads] privacy options failed: ", 0), 0u) << printed;
    EXPECT_EQ(printed.back(), '\n');
    EXPECT_EQ(printed.find('\n'), printed.size() - 1) << "one line";
}

TEST(ConsentManager, PrivacyOptionsAreNeverRequired) {
    engine::ManualScheduler loop;
    engine::ScopedScheduler scope(loop);
    engine::Future<bool> required = ConsentManager::privacyOptionsRequired();
    loop.runUntilIdle();
    ASSERT_TRUE(required.isReady());
    EXPECT_FALSE(required.value());
}

}  // namespace
}  // namespace veltrakin::app
