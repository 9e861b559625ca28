// Sends raw bytes to a loopback port over TCP and reads the whole answer,
// for tests that need requests a browser would not send (or exactly what it
// sends), and to see that a port refuses connections.
#pragma once

#include <QtGlobal>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "veltrakin/engine/async/manual_scheduler.h"

namespace veltrakin::matchmaking::testing {

struct RawReply {
    bool connected = false;
    bool refused = false;
    int status = 0;
    std::vector<std::pair<std::string, std::string>> headers;  // as sent, in order
    std::string body;

    // The first header of that name (case-insensitive), or "".
    std::string header(const std::string& name) const;
};

// Connects, writes the bytes, and reads until the server closes.
RawReply rawRequest(engine::ManualScheduler& loop, quint16 port, const std::string& bytes);

// A GET of the target with the headers a browser would send.
RawReply rawGet(engine::ManualScheduler& loop, quint16 port, const std::string& target);

}  // namespace veltrakin::matchmaking::testing
