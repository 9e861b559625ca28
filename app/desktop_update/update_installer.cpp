#include "app/desktop_update/update_installer.h"

#include <openssl/evp.h>
#include <zip.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <set>

#include "app/desktop_update/install_journal.h"
#include "app/desktop_update/update_constants.h"

namespace veltrakin::desktop_update {
namespace {

constexpr std::size_t kChunk = 1 << 20;
// The piece staging unpacks and writes at a time. When the disk falls
// behind, the system holds each write for a time that grows with its size;
// pieces this small keep every such hold short.
constexpr std::size_t kUnpackPiece = 256 << 10;
// The most of a download written and not yet flushed: one flush of this
// much takes a few milliseconds on a common disk.
constexpr std::size_t kFlushStretch = 2 << 20;

// Lets the loop run other work between two chunks of a long operation.
engine::Future<void> yieldToLoop() {
    return engine::makeReadyFuture();
}

// How long a long operation keeps the loop before it lets other work run:
// well inside one frame, so the window keeps answering, and long enough
// that the round trips through the loop cost nothing next to the work.
class WorkSlice {
  public:
    static constexpr std::chrono::milliseconds kLength{8};

    bool over() const { return std::chrono::steady_clock::now() - start_ >= kLength; }
    void restart() { start_ = std::chrono::steady_clock::now(); }

  private:
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

// Completes, without taking the value, once `future` has its outcome; the
// caller then reads the outcome in place instead of receiving a copy.
template <typename T>
engine::Future<void> settled(const engine::Future<T>& future) {
    engine::Promise<void> done;
    auto out = done.future();
    future.onComplete([done](const engine::Result<T>&) { done.setValue(); });
    return out;
}

std::string decimal(std::int64_t n) {
    return std::to_string(n);
}

bool isDecimal(const std::string& text) {
    return !text.empty() && text.size() <= 18 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string trimmed(const std::string& text) {
    const auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    auto begin = std::find_if_not(text.begin(), text.end(), isSpace);
    auto end = std::find_if_not(text.rbegin(), text.rend(), isSpace).base();
    return begin < end ? std::string(begin, end) : std::string();
}

// The incremental SHA-256; the digest is taken once, when it is closed.
class Sha256 {
  public:
    Sha256() : ctx_(EVP_MD_CTX_new(), &EVP_MD_CTX_free) {
        if (!ctx_ || EVP_DigestInit_ex(ctx_.get(), EVP_sha256(), nullptr) != 1) {
            throw std::runtime_error("SHA-256 is not available");
        }
    }
    void add(std::string_view bytes) {
        if (EVP_DigestUpdate(ctx_.get(), bytes.data(), bytes.size()) != 1) {
            throw std::runtime_error("SHA-256 failed");
        }
    }
    std::string closeHex() {
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int length = 0;
        if (EVP_DigestFinal_ex(ctx_.get(), digest, &length) != 1) {
            throw std::runtime_error("SHA-256 failed");
        }
        static const char* hex = "0123456789abcdef";
        std::string out;
        for (unsigned int i = 0; i < length; ++i) {
            out.push_back(hex[digest[i] >> 4]);
            out.push_back(hex[digest[i] & 0xF]);
        }
        return out;
    }

  private:
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx_;
};

// Copies the file in chunks under `target`, gives it `mode` and puts it on
// disk, all before the caller lets anyone see it under its final name.
engine::Future<void> plainCopy(FileSystem& fs, std::string source, std::string target,
                               std::uint32_t mode) {
    fs.createDirectories(parentOf(target));
    auto reader = fs.openRead(source);
    auto writer = fs.openWrite(target);
    for (;;) {
        std::string chunk = reader->read(kChunk);
        if (chunk.empty()) {
            break;
        }
        writer->write(chunk);
        co_await yieldToLoop();
    }
    fs.setPermissions(target, mode);
    writer->flushToDisk();
    writer->close();
}

struct ZipArchive {
    zip_t* archive = nullptr;
    ~ZipArchive() {
        if (archive != nullptr) {
            zip_discard(archive);
        }
    }
};

struct ZipEntryFile {
    zip_file_t* file = nullptr;
    ~ZipEntryFile() {
        if (file != nullptr) {
            zip_fclose(file);
        }
    }
};

class MalformedArchive : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

std::optional<std::uint32_t> unixMode(zip_t* archive, zip_uint64_t index) {
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0 ||
        system != ZIP_OPSYS_UNIX) {
        return std::nullopt;
    }
    return (attributes >> 16) & 0777u;
}

// The entry's uncompressed size as the archive declares it.
std::uint64_t declaredSize(zip_t* archive, zip_uint64_t index) {
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive, index, 0, &stat) != 0 || (stat.valid & ZIP_STAT_SIZE) == 0) {
        throw MalformedArchive("malformed archive: an entry without a size");
    }
    return stat.size;
}

// The archive file as libzip reads it: through the file system's reader,
// seeking to where the archive's directory points, so nothing is held in
// memory beyond the piece being unpacked. A failure of the reader is kept
// and raised as it is once libzip gives up.
class ArchiveSource {
  public:
    explicit ArchiveSource(std::unique_ptr<FileReader> reader) : reader_(std::move(reader)) {
        zip_error_init(&error_);
    }
    ~ArchiveSource() { zip_error_fini(&error_); }
    ArchiveSource(const ArchiveSource&) = delete;
    ArchiveSource& operator=(const ArchiveSource&) = delete;

    static zip_int64_t callback(void* self, void* data, zip_uint64_t length,
                                zip_source_cmd_t command) {
        return static_cast<ArchiveSource*>(self)->handle(data, length, command);
    }

    // Raises the reader's failure, when one made libzip fail.
    void rethrowReadFailure() const {
        if (failure_) {
            std::rethrow_exception(failure_);
        }
    }

  private:
    zip_int64_t handle(void* data, zip_uint64_t length, zip_source_cmd_t command) {
        try {
            switch (command) {
                case ZIP_SOURCE_OPEN:
                    size_ = reader_->size();
                    moveTo(0);
                    return 0;
                case ZIP_SOURCE_READ: {
                    const std::size_t n = reader_->readInto(
                        static_cast<char*>(data),
                        static_cast<std::size_t>(std::min<zip_uint64_t>(length, size_ - at_)));
                    at_ += n;
                    return static_cast<zip_int64_t>(n);
                }
                case ZIP_SOURCE_CLOSE:
                case ZIP_SOURCE_FREE:
                    return 0;
                case ZIP_SOURCE_STAT: {
                    auto* stat = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &error_);
                    if (stat == nullptr) {
                        return -1;
                    }
                    zip_stat_init(stat);
                    stat->size = reader_->size();
                    stat->valid |= ZIP_STAT_SIZE;
                    return sizeof(zip_stat_t);
                }
                case ZIP_SOURCE_SEEK: {
                    const zip_int64_t to =
                        zip_source_seek_compute_offset(at_, size_, data, length, &error_);
                    if (to < 0) {
                        return -1;
                    }
                    moveTo(static_cast<zip_uint64_t>(to));
                    return 0;
                }
                case ZIP_SOURCE_TELL:
                    return static_cast<zip_int64_t>(at_);
                case ZIP_SOURCE_ERROR:
                    return zip_error_to_data(&error_, data, length);
                case ZIP_SOURCE_SUPPORTS:
                    return zip_source_make_command_bitmap(
                        ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                        ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL,
                        ZIP_SOURCE_SUPPORTS, -1);
                default:
                    zip_error_set(&error_, ZIP_ER_OPNOTSUPP, 0);
                    return -1;
            }
        } catch (...) {
            failure_ = std::current_exception();
            zip_error_set(&error_, ZIP_ER_READ, 0);
            return -1;
        }
    }

    void moveTo(zip_uint64_t offset) {
        reader_->seek(offset);
        at_ = offset;
    }

    std::unique_ptr<FileReader> reader_;
    zip_error_t error_;
    std::exception_ptr failure_;
    zip_uint64_t size_ = 0;
    zip_uint64_t at_ = 0;
};

engine::Future<void> unpackEntries(FileSystem& fs, std::string archive, std::string folder,
                                   std::uint64_t maxUnpacked) {
    // Declared before the archive: libzip reads through it until the archive goes.
    ArchiveSource reader(fs.openRead(archive));
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_function_create(&ArchiveSource::callback, &reader, &error);
    if (source == nullptr) {
        zip_error_fini(&error);
        throw MalformedArchive("malformed archive");
    }
    ZipArchive zip;
    zip.archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (zip.archive == nullptr) {
        zip_source_free(source);
        const std::string why = zip_error_strerror(&error);
        zip_error_fini(&error);
        reader.rethrowReadFailure();
        throw MalformedArchive("malformed archive: " + why);
    }
    zip_error_fini(&error);

    // Bytes written so far: an entry may inflate beyond what it declares, so
    // the count, not the declaration, is what stops an archive bomb.
    std::uint64_t unpacked = 0;
    const std::unique_ptr<char[]> buffer(new char[kUnpackPiece]);
    WorkSlice slice;
    const zip_int64_t count = zip_get_num_entries(zip.archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        const char* rawName = zip_get_name(zip.archive, index, ZIP_FL_ENC_RAW);
        if (rawName == nullptr) {
            throw MalformedArchive("malformed archive: unnamed entry");
        }
        const std::string name = rawName;
        const std::string relative = _safeRelative(name);
        const bool isFolder = !name.empty() && (name.back() == '/' || name.back() == '\\');
        if (isFolder || relative.empty()) {
            continue;
        }
        if (declaredSize(zip.archive, index) > maxUnpacked - unpacked) {
            throw UpdateException("too_big");
        }
        const std::string target = joinPath(folder, relative);
        fs.createDirectories(parentOf(target));
        ZipEntryFile entry;
        entry.file = zip_fopen_index(zip.archive, index, 0);
        if (entry.file == nullptr) {
            reader.rethrowReadFailure();
            throw MalformedArchive(std::string("malformed archive: ") + zip_strerror(zip.archive));
        }
        auto writer = fs.openWrite(target);
        for (;;) {
            const zip_int64_t n = zip_fread(entry.file, buffer.get(), kUnpackPiece);
            if (n < 0) {
                reader.rethrowReadFailure();
                throw MalformedArchive(std::string("malformed archive: ") +
                                       zip_file_strerror(entry.file));
            }
            if (n == 0) {
                break;
            }
            if (static_cast<std::uint64_t>(n) > maxUnpacked - unpacked) {
                throw UpdateException("too_big");
            }
            unpacked += static_cast<std::uint64_t>(n);
            writer->write(std::string_view(buffer.get(), static_cast<std::size_t>(n)));
            if (slice.over()) {
                co_await yieldToLoop();
                slice.restart();
            }
        }
        writer->close();
        fs.setPermissions(target, stagedMode(relative, unixMode(zip.archive, index)));
    }
}

engine::Future<void> downloadBody(FileSystem& fs, std::shared_ptr<HttpResponse> response,
                                  UpdateManifest manifest, std::string target) {
    fs.createDirectories(parentOf(target));
    std::unique_ptr<FileWriter> writer;
    std::exception_ptr failure;
    try {
        writer = fs.openWrite(target);
        Sha256 digest;
        std::int64_t count = 0;
        std::size_t unflushed = 0;
        WorkSlice slice;
        for (;;) {
            // A piece that is already there is read in place, with no copy
            // and no round trip through the loop, while the slice lasts.
            auto next = response->nextChunk();
            next.ignore();
            if (!next.isReady() || slice.over()) {
                co_await settled(next);
                slice.restart();
            }
            const std::optional<std::string>& chunk = next.value();
            if (!chunk) {
                break;
            }
            count += static_cast<std::int64_t>(chunk->size());
            if (count > manifest.size()) {
                throw UpdateException("too_big");
            }
            digest.add(*chunk);
            writer->write(*chunk);
            // What the disk has not taken yet is flushed in short stretches
            // as the body comes, so the flush at the end never keeps the
            // loop waiting for the whole file.
            unflushed += chunk->size();
            if (unflushed >= kFlushStretch) {
                writer->flushToDisk();
                unflushed = 0;
            }
        }
        const std::string hex = digest.closeHex();
        writer->flushToDisk();
        writer->close();
        if (count != manifest.size() || hex != manifest.sha256()) {
            throw UpdateException("checksum");
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        response->abort();
        if (writer) {
            try {
                writer->close();
            } catch (...) {
            }
        }
        try {
            if (fs.exists(target)) {
                fs.remove(target);
            }
        } catch (...) {
        }
        std::rethrow_exception(failure);
    }
}

}  // namespace

void DownloadCancel::cancel() {
    cancelled_ = true;
    if (auto response = response_.lock()) {
        response->abort();
    }
}

void DownloadCancel::bind(std::shared_ptr<HttpResponse> response) {
    response_ = response;
    if (cancelled_) {
        response->abort();
    }
}

std::optional<std::string> writeTestFailure(FileSystem& fs, const std::string& folder) {
    const std::string probe = joinPath(folder, kWriteTestFile);
    try {
        fs.writeFile(probe, "ok");
        fs.remove(probe);
        return std::nullopt;
    } catch (const FileSystemError& error) {
        return std::string(error.what());
    }
}

bool canWrite(FileSystem& fs, const std::string& folder) {
    return !writeTestFailure(fs, folder);
}

std::optional<std::int64_t> readyBuild(FileSystem& fs, const std::string& stagingDir) {
    if (!fs.isDirectory(stagingDir)) {
        return std::nullopt;
    }
    std::optional<std::int64_t> best;
    for (const DirEntry& entry : fs.list(stagingDir)) {
        if (!entry.isDirectory || !isDecimal(entry.name) ||
            !fs.exists(joinPath(entry.path, kVerifiedFile))) {
            continue;
        }
        const std::int64_t build = std::stoll(entry.name);
        if (!best || build > *best) {
            best = build;
        }
    }
    return best;
}

engine::Future<void> downloadVerified(FileSystem& fs, HttpClient& client, UpdateManifest manifest,
                                      std::string target, std::shared_ptr<DownloadCancel> cancel) {
    auto response = client.get(manifest.url());
    if (cancel) {
        cancel->bind(response);
    }
    const int status = co_await response->status();
    if (status != 200) {
        try {
            for (;;) {
                std::optional<std::string> chunk = co_await response->nextChunk();
                if (!chunk) {
                    break;
                }
            }
        } catch (const HttpException&) {
            // The body is discarded anyway.
        }
        throw UpdateException("http_" + std::to_string(status));
    }
    co_await downloadBody(fs, response, manifest, std::move(target));
}

std::string _safeRelative(const std::string& entryName) {
    std::string name = entryName;
    std::replace(name.begin(), name.end(), '\\', '/');
    if (name.empty() || name.front() == '/' || name.find(':') != std::string::npos) {
        throw UpdateException("unsafe_path");
    }
    std::vector<std::string> kept;
    std::size_t start = 0;
    for (;;) {
        const auto end = name.find('/', start);
        const std::string part =
            name.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (part == "..") {
            throw UpdateException("unsafe_path");
        }
        if (!part.empty() && part != ".") {
            kept.push_back(part);
        }
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    std::string out;
    for (const auto& part : kept) {
        if (!out.empty()) {
            out += '/';
        }
        out += part;
    }
    return out;
}

std::uint32_t stagedMode(const std::string& relative, std::optional<std::uint32_t> entryMode) {
    std::uint32_t mode = entryMode && *entryMode != 0 ? (*entryMode & 0777u) : 0644u;
    if (relative == kProgramFile) {
        // Runnable by whoever may read it, and always by the owner.
        mode |= 0100u | ((mode & 0044u) >> 2);
    }
    return mode;
}

engine::Future<std::string> stageZip(FileSystem& fs, std::string archive, std::int64_t build,
                                     std::string stagingDir, std::uint64_t maxUnpacked) {
    const std::string folder = joinPath(stagingDir, decimal(build));
    if (fs.exists(folder)) {
        fs.removeAll(folder);
    }
    fs.createDirectories(folder);
    std::exception_ptr failure;
    try {
        co_await unpackEntries(fs, archive, folder, maxUnpacked);
        const std::string marker = joinPath(folder, kBuildMarkerFile);
        if (fs.exists(marker) && !fs.isDirectory(marker) &&
            trimmed(fs.readFile(marker)) == decimal(build)) {
            const std::string program = joinPath(folder, kProgramFile);
            if (!fs.exists(program) || fs.isDirectory(program)) {
                throw UpdateException("no_exe");
            }
        } else {
            throw UpdateException("build_mismatch");
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        try {
            fs.removeAll(folder);
        } catch (const FileSystemError&) {
        }
        std::rethrow_exception(failure);
    }
    fs.writeFile(joinPath(folder, kVerifiedFile), decimal(build));
    co_return folder;
}

std::string _freeOldName(FileSystem& fs, const std::string& target) {
    for (int n = 0;; ++n) {
        const std::string name =
            n == 0 ? target + kOldSuffix : target + "." + std::to_string(n) + kOldSuffix;
        if (!fs.exists(name)) {
            return name;
        }
        try {
            fs.remove(name);
            return name;
        } catch (const FileSystemError&) {
            // Still held (a running program): try the next number.
        }
    }
}

namespace {

std::string relativeTo(const std::string& folder, const std::string& path) {
    std::string rel = path.substr(folder.size() + 1);
    std::replace(rel.begin(), rel.end(), kSeparator, '/');
    return rel;
}

// The plan of an install, fixed before its first change.
InstallJournal planInstall(FileSystem& fs, const std::string& stagedDir,
                           const std::string& installDir, const std::vector<std::string>& files) {
    InstallJournal journal;
    const std::string buildName = baseName(stagedDir);
    journal.build = isDecimal(buildName) ? std::stoll(buildName) : 0;
    std::set<std::string> planned;
    for (const std::string& rel : files) {
        const std::string target = joinPath(installDir, rel);
        JournalTarget entry{rel, std::nullopt};
        if (fs.exists(target)) {
            entry.aside = relativeTo(installDir, _freeOldName(fs, target));
        }
        journal.targets.push_back(entry);
        // The folders the copies will create, parents first.
        std::string prefix;
        std::size_t start = 0;
        for (;;) {
            const auto slash = rel.find('/', start);
            if (slash == std::string::npos) {
                break;
            }
            prefix = rel.substr(0, slash);
            if (!planned.count(prefix) && !fs.exists(joinPath(installDir, prefix))) {
                planned.insert(prefix);
                journal.createdFolders.push_back(prefix);
            }
            start = slash + 1;
        }
    }
    return journal;
}

// The targets in the order they are put in place: the program file last, so
// that until the last rename it is the old program, run with the old files
// around it, and every cut before leaves the old program to roll back.
std::vector<const JournalTarget*> placingOrder(const InstallJournal& journal) {
    std::vector<const JournalTarget*> order;
    const JournalTarget* program = nullptr;
    for (const JournalTarget& entry : journal.targets) {
        if (entry.path == kProgramFile) {
            program = &entry;
        } else {
            order.push_back(&entry);
        }
    }
    if (program != nullptr) {
        order.push_back(program);
    }
    return order;
}

// At every instant each target is the whole old file or the whole new one,
// with its mode: first every new file is written complete beside its target
// under a temporary name; then each target's old file is kept under its
// aside name (a second name where the file system has them, else a rename,
// as a running program file on Windows can be renamed but not overwritten)
// and the new file is renamed onto the target. The folders that got new
// names are flushed before the done mark.
engine::Future<void> runInstall(FileSystem& fs, std::string stagedDir, std::string installDir,
                                InstallJournal journal) {
    std::set<std::string> folders{installDir};
    for (const std::string& created : journal.createdFolders) {
        folders.insert(parentOf(joinPath(installDir, created)));
    }
    for (const JournalTarget& entry : journal.targets) {
        const std::string source = joinPath(stagedDir, entry.path);
        const std::string target = joinPath(installDir, entry.path);
        co_await plainCopy(fs, source, newCopyName(target), fs.permissions(source));
        folders.insert(parentOf(target));
    }
    for (const JournalTarget* entry : placingOrder(journal)) {
        const std::string target = joinPath(installDir, entry->path);
        if (entry->aside) {
            const std::string aside = joinPath(installDir, *entry->aside);
            if (!fs.link(target, aside)) {
                fs.rename(target, aside);
            }
        }
        fs.rename(newCopyName(target), target);
    }
    for (const std::string& folder : folders) {
        fs.syncFolder(folder);
    }
    journal.done = true;
    writeJournal(fs, installDir, journal);
}

// After the done mark: the staged build is no longer waiting to be
// installed. A failure here leaves the install complete. The done journal
// stays for the next start, which compares its build with the one it runs.
void finishInstall(FileSystem& fs, const std::string& stagedDir) {
    try {
        const std::string verified = joinPath(stagedDir, kVerifiedFile);
        if (fs.exists(verified)) {
            fs.remove(verified);
        }
    } catch (const FileSystemError&) {
        // Offered again, the build installs over itself.
    }
}

// One install at a time in the whole process.
bool installRunning = false;

class InstallSlot {
  public:
    InstallSlot() {
        if (installRunning) {
            throw UpdateException(kInstallBusy);
        }
        installRunning = true;
    }
    ~InstallSlot() { installRunning = false; }
    InstallSlot(const InstallSlot&) = delete;
    InstallSlot& operator=(const InstallSlot&) = delete;
};

}  // namespace

engine::Future<void> applyStaged(FileSystem& fs, std::string stagedDir, std::string installDir) {
    const InstallSlot slot;
    std::vector<std::string> files;
    InstallJournal journal;
    bool journalStarted = false;
    std::exception_ptr failure;
    try {
        for (const std::string& path : fs.listFilesRecursive(stagedDir)) {
            std::string rel = relativeTo(stagedDir, path);
            if (rel != kVerifiedFile) {
                files.push_back(std::move(rel));
            }
        }
        std::sort(files.begin(), files.end());
        journal = planInstall(fs, stagedDir, installDir, files);
        // From here a failure may have left the journal: the rollback deletes it.
        journalStarted = true;
        writeJournal(fs, installDir, journal);
        co_await runInstall(fs, stagedDir, installDir, journal);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        const std::string cause = errorText(failure);
        if (journalStarted) {
            bool restored = false;
            try {
                restored = rollBackInstall(fs, installDir, journal);
            } catch (...) {
                restored = false;
            }
            if (!restored) {
                throw UpdateException(kRollbackFailed, cause);
            }
        }
        throw UpdateException(kApplyFailed, cause);
    }
    finishInstall(fs, stagedDir);
}

bool recoverUnfinishedInstall(FileSystem& fs, const std::string& installDir) {
    removeTornJournal(fs, installDir);
    const JournalState state = readJournal(fs, installDir);
    switch (state.kind) {
        case JournalState::absent:
            return true;
        case JournalState::unreadable:
            return false;
        case JournalState::readable:
            return state.journal.done || rollBackInstall(fs, installDir, state.journal);
    }
    return false;
}

void cleanupOld(FileSystem& fs, const std::string& installDir) {
    if (!fs.isDirectory(installDir)) {
        return;
    }
    const std::string suffix = kOldSuffix;
    for (const std::string& path : fs.listFilesRecursive(installDir)) {
        if (path.size() >= suffix.size() &&
            path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0) {
            try {
                fs.remove(path);
            } catch (const FileSystemError&) {
                // Still held: a later start removes it.
            }
        }
    }
}

void discardStaging(FileSystem& fs, const std::string& stagingDir,
                    std::optional<std::int64_t> keep) {
    if (!fs.isDirectory(stagingDir)) {
        return;
    }
    for (const DirEntry& entry : fs.list(stagingDir)) {
        if (keep && (entry.name == decimal(*keep) || entry.name == decimal(*keep) + ".zip")) {
            continue;
        }
        try {
            fs.removeAll(entry.path);
        } catch (const FileSystemError&) {
        }
    }
}

}  // namespace veltrakin::desktop_update
