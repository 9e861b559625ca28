// A private Xvfb screen for a test program: it picks a free display itself,
// ends with the test however the test ends, and writes nothing to the test's
// output.
#pragma once

#include <sys/types.h>

#include <string>

namespace veltrakin::testing {

class PrivateScreen {
  public:
    // Starts Xvfb with one screen of this size ("1280x800x24").
    explicit PrivateScreen(const std::string& geometry);
    ~PrivateScreen();
    PrivateScreen(const PrivateScreen&) = delete;
    PrivateScreen& operator=(const PrivateScreen&) = delete;

    bool started() const { return pid_ > 0; }
    // ":N" once started.
    const std::string& display() const { return display_; }

  private:
    pid_t pid_ = -1;
    std::string display_;
};

}  // namespace veltrakin::testing
