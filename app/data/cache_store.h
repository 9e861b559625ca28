// The market snapshot cache: "market_snapshot.json" in the per-user
// application-support folder. Read only; nothing here writes it.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>

#include "app/data/market_snapshot.h"
#include "app/data/path_provider.h"
#include "veltrakin/engine/async/future.h"

namespace veltrakin::trade {

class CacheStore {
  public:
    static constexpr const char* kFileName = "market_snapshot.json";

    explicit CacheStore(std::shared_ptr<const PathProvider> paths);

    // The cached snapshot; none when there is no file or it cannot be read,
    // is no JSON object or holds a member of the wrong type. Never fails.
    engine::Future<std::optional<MarketSnapshot>> read() const;

    // Where the file lies; makes the application-support folder (with its
    // parents) when it does not exist. Throws what the platform or the file
    // system throws.
    std::filesystem::path _file() const;

  private:
    std::optional<MarketSnapshot> _readNow() const;

    std::shared_ptr<const PathProvider> paths_;
};

}  // namespace veltrakin::trade
