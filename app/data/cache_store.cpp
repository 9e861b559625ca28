#include "app/data/cache_store.h"

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "veltrakin/engine/channels/json_value.h"

namespace veltrakin::trade {

CacheStore::CacheStore(std::shared_ptr<const PathProvider> paths) : paths_(std::move(paths)) {
    if (!paths_) {
        throw std::invalid_argument("CacheStore needs a path provider");
    }
}

std::filesystem::path CacheStore::_file() const {
    const std::filesystem::path folder(paths_->applicationSupportFolder());
    if (!std::filesystem::exists(folder)) {
        std::filesystem::create_directories(folder);
    }
    return folder / kFileName;
}

std::optional<MarketSnapshot> CacheStore::_readNow() const {
    const std::filesystem::path file = _file();
    if (!std::filesystem::exists(file)) {
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        return std::nullopt;
    }
    // Malformed UTF-8, bad syntax and nesting too deep for the readers all
    // give no value.
    const std::optional<nlohmann::json> decoded = engine::parseBoundedJson(text);
    if (!decoded || !decoded->is_object()) {
        return std::nullopt;
    }
    return MarketSnapshot::fromJson(*decoded);
}

engine::Future<std::optional<MarketSnapshot>> CacheStore::read() const {
    std::optional<MarketSnapshot> snapshot;
    try {
        snapshot = _readNow();
    } catch (const std::exception&) {
        // The path service, the file system, the decoder or the snapshot's
        // types: no snapshot, and nothing logged.
        snapshot.reset();
    }
    return engine::makeReadyFuture(std::move(snapshot));
}

}  // namespace veltrakin::trade
