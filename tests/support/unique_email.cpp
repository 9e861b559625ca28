/*
 * Keeps each address distinct through the process id and a counter shared by all threads of the
 * process.
 */
#include "unique_email.h"

#include <unistd.h>

#include <atomic>

namespace veltrakin::testing {

std::string uniqueEmail(const std::string& stem) {
    static std::atomic<int> next{1};
    return stem + "-" + std::to_string(::getpid()) + "-" + std::to_string(next++) + "@example.com";
}

}  // namespace veltrakin::testing
