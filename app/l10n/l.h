// The language variants of the user interface. A view picks each of its texts
// by the variant of its context: French, then Spanish, then English; every
// other case takes the German text.
#pragma once

#include <stdexcept>
#include <string>

class QObject;

namespace veltrakin::app {

class LDelegate;

class L {
  public:
    virtual ~L() = default;
    L(const L&) = delete;
    L& operator=(const L&) = delete;

    // "de", "en", "es" or "fr"; use sites pass it to the plural rules.
    const std::string& localeName() const { return localeName_; }

    // The variant held by the localisation scope above the given QML object.
    // Asking outside a scope is a programming error: throws std::logic_error.
    static const L& of(const QObject* context);

    // The application's localisation delegate (see l_delegate.h).
    static const LDelegate delegate;

  protected:
    explicit L(std::string localeName) : localeName_(std::move(localeName)) {}

  private:
    std::string localeName_;
};

class LDe final : public L {
  public:
    LDe() : L("de") {}
};
class LEn final : public L {
  public:
    LEn() : L("en") {}
};
class LEs final : public L {
  public:
    LEs() : L("es") {}
};
class LFr final : public L {
  public:
    LFr() : L("fr") {}
};

// The error type of the view layer, raised for misuse of the localisation.
class ToolkitError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The variant of a locale by its language code ("fr-CA" gives LFr). The four
// variants are process-wide constants. Any other language raises ToolkitError.
const L& lookupL(const std::string& locale);

}  // namespace veltrakin::app
