// The fonts shipped in the engine's asset folder: every TrueType, OpenType and
// WOFF file under it is registered with Qt once the engine's loop runs, and
// registered again when the system fonts are reloaded.
#pragma once

#include <string>
#include <vector>

namespace veltrakin::engine {

class AssetFonts {
  public:
    explicit AssetFonts(std::string assetFolder) : folder_(std::move(assetFolder)) {}

    // Registers the folder's fonts; a missing folder or a bad file is skipped.
    void load();
    // Registers them unless they were registered before (by load or reload).
    void ensureLoaded();
    // Drops the fonts registered here, which makes Qt read the system's font
    // list anew on its next use, and registers them again. Fonts that others
    // registered are left alone.
    void reload();

    std::size_t count() const { return ids_.size(); }

  private:
    std::string folder_;
    std::vector<int> ids_;
    bool loaded_ = false;
};

}  // namespace veltrakin::engine
