// What the start-up needs from the engine and the operating system, as small
// ports: the engine adapter over the application host in production, test
// doubles in the start-up's tests.
#pragma once

#include <cstdint>
#include <string>

class QQmlEngine;

namespace veltrakin::app {

// The UI toolkit as the engine offers it.
class Toolkit {
  public:
    virtual ~Toolkit() = default;
    // Binds the toolkit to the engine, so that plug-in calls and the loop
    // work before the first view. Throws when the engine cannot be reached.
    virtual void bind() = 0;
    // The QML engine views are built with; null where there is none (tests).
    virtual QQmlEngine* qmlEngine() = 0;
    // Shows an empty root filling the view, in the given colour (ARGB).
    virtual void showEmptyRoot(std::uint32_t argb) = 0;
};

// Text assets of the engine's asset folder, by their path inside it
// ("assets/fonts/OFL.txt"). Throws when the asset cannot be read.
class AssetSource {
  public:
    virtual ~AssetSource() = default;
    virtual std::string readText(const std::string& assetPath) const = 0;
};

class SystemInfo {
  public:
    virtual ~SystemInfo() = default;
    // The running program's resolved full path.
    virtual std::string programPath() const = 0;
    // The operating system's version text as the platform reports it.
    virtual std::string osVersionText() const = 0;
};

}  // namespace veltrakin::app
