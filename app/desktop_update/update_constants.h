// The fixed names and limits of self-update, and the test for a program
// that runs from an archive viewer's temporary folder.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

namespace veltrakin::desktop_update {

#if defined(_WIN32)
inline constexpr char kSeparator = '\\';
inline constexpr const char* kProgramFile = "Veltrakin.exe";
#else
inline constexpr char kSeparator = '/';
inline constexpr const char* kProgramFile = "Veltrakin";
#endif

inline constexpr const char* kBuildMarkerFile = "veltrakin-build.txt";
inline constexpr const char* kVerifiedFile = ".verified";
inline constexpr const char* kWriteTestFile = ".veltrakin-write-test";
inline constexpr const char* kOldSuffix = ".veltrakin-old";
inline constexpr const char* kJournalFile = ".veltrakin-journal";
inline constexpr const char* kRefusedBuildFile = ".veltrakin-refused";
inline constexpr const char* kLogTag = "update";

inline constexpr std::chrono::seconds kAnnouncementLimit{30};
inline constexpr std::chrono::seconds kDownloadLimit{1200};
inline constexpr std::chrono::seconds kExitInstallLimit{20};
inline constexpr std::chrono::seconds kCheckInterval{21600};

// The most an archive may unpack to, all entries together: five times the
// largest archive an announcement may name (209715200 bytes), ample for a
// program folder, and a stop for an archive that inflates without end.
inline constexpr std::uint64_t kMaxUnpackedBytes = 1024ull * 1024 * 1024;

// The most an announcement body may hold: the signed document is a few
// hundred bytes, and a longer body is not read further.
inline constexpr std::size_t kMaxAnnouncementBytes = 64 * 1024;

// Redirects the HTTP client follows at most.
inline constexpr int kMaxRedirects = 5;

// True when a part of the path starts with "rar$", "7zo" or "temp1_" (in
// any letter case): the folders archive tools and the Windows view of ZIP
// folders run a program from.
bool looksLikeTempFolder(const std::string& folder);

}  // namespace veltrakin::desktop_update
