#include "support/file_save.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <random>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>

#ifdef _WIN32
#include <io.h>
#include <process.h>
#else
#include <unistd.h>
#endif

#include "support/file_host.h"
#include "support/run_guard.h"

namespace vy {

namespace {

std::atomic<int> saves_until_failure{0};  // 0: saves do not fail

// Whether this save is the one from which saves fail.
bool seam_fails() {
    int n = saves_until_failure.load();
    while (n > 1 && !saves_until_failure.compare_exchange_weak(n, n - 1)) {
    }
    return n == 1;
}

enum class Kind { missing, plain, folder, device };

struct Status {
    Kind kind = Kind::missing;
    bool writable = true;
    unsigned mode = 0;
};

Status file_status(const std::string& path) {
    Status s;
#ifdef _WIN32
    struct _stat64 st;
    if (_stat64(path.c_str(), &st) != 0) return s;
    unsigned type = st.st_mode & _S_IFMT;
    s.kind = type == _S_IFREG ? Kind::plain : type == _S_IFDIR ? Kind::folder : Kind::device;
    s.writable = (st.st_mode & _S_IWRITE) != 0;
#else
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return s;
    s.kind = S_ISREG(st.st_mode) ? Kind::plain : S_ISDIR(st.st_mode) ? Kind::folder : Kind::device;
    s.writable = (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
    s.mode = st.st_mode & 07777;
#endif
    return s;
}

bool is_separator(char c) {
#ifdef _WIN32
    return c == '/' || c == '\\' || c == ':';
#else
    return c == '/' || c == '\\';
#endif
}

std::string hex(std::uint32_t v) {
    static const char digits[] = "0123456789abcdef";
    std::string out(8, '0');
    for (int i = 7; i >= 0; --i, v >>= 4) out[static_cast<std::size_t>(i)] = digits[v & 15];
    return out;
}

std::uint32_t unique_number() {
    static std::atomic<std::uint32_t> counter{0};
    static const std::uint32_t seed = [] {
        std::random_device device;
        auto now = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
#ifdef _WIN32
        std::uint32_t pid = static_cast<std::uint32_t>(_getpid());
#else
        std::uint32_t pid = static_cast<std::uint32_t>(::getpid());
#endif
        return device() ^ static_cast<std::uint32_t>(now) ^ (pid * 2654435761u);
    }();
    return seed + counter.fetch_add(1) * 2654435769u;
}

int open_exclusive(const std::string& path, SaveMode mode) {
#ifdef _WIN32
    int flags = _O_CREAT | _O_EXCL | _O_WRONLY | (mode == SaveMode::text ? _O_TEXT : _O_BINARY);
    return _open(path.c_str(), flags, _S_IREAD | _S_IWRITE);
#else
    (void)mode;
    return ::open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
#endif
}

void close_descriptor(int fd) {
#ifdef _WIN32
    _close(fd);
#else
    ::close(fd);
#endif
}

void remove_file(const std::string& path) {
#ifdef _WIN32
    _unlink(path.c_str());
#else
    ::unlink(path.c_str());
#endif
}

// The folder part of `target` (with its separator) and the file's name.
void split(const std::string& target, std::string& folder, std::string& base) {
    std::size_t cut = target.size();
    while (cut > 0 && !is_separator(target[cut - 1])) --cut;
    folder = target.substr(0, cut);
    base = target.substr(cut);
}

// What the names of a file's temporaries begin with: '.', as the names of
// files that listings leave out do, then the file's name and '.'; where the
// whole name would be longer than some hosts take (260 characters, with the
// rest of a temporary's name of up to 53), the name's hash instead.
std::string temporary_prefix(const std::string& folder, const std::string& base) {
    if (folder.size() + base.size() <= 176) return "." + base + ".";
    std::uint32_t hash = 2166136261u;
    for (char c : base) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    return ".~" + hex(hash) + ".";
}

// The rest of a temporary's name, after its prefix: the name of the
// computer and the number of the process that writes it, each followed by
// '-', then a unique number and '~'. A folder may be shared with other
// computers: a process number means something only on the computer that
// wrote it.
std::string temporary_suffix() {
    return this_host() + "-" + std::to_string(this_process()) + "-" + hex(unique_number()) + "~";
}

// The computer and the process that wrote a temporary, from the rest of its
// name; false when the rest is not of a temporary's form.
bool temporary_owner(std::string_view rest, std::string_view& host, unsigned long& owner) {
    // From the end: "~", eight hexadecimal digits, '-', the digits of the
    // process, '-', and the computer's name before them.
    if (rest.size() < 13 || rest.back() != '~') return false;
    std::string_view unique = rest.substr(rest.size() - 9, 8);
    for (char c : unique)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    rest.remove_suffix(9);
    if (rest.back() != '-') return false;
    rest.remove_suffix(1);
    std::size_t digits = 0;
    while (digits < rest.size() && rest[rest.size() - 1 - digits] >= '0' && rest[rest.size() - 1 - digits] <= '9')
        ++digits;
    if (digits == 0 || digits > 10 || rest.size() < digits + 2 || rest[rest.size() - digits - 1] != '-') return false;
    unsigned long long number = 0;
    for (char c : rest.substr(rest.size() - digits)) number = number * 10 + static_cast<unsigned>(c - '0');
    owner = static_cast<unsigned long>(number);
    host = rest.substr(0, rest.size() - digits - 1);
    return owner == number;
}

// Removes the temporaries of `base` in `folder` that saves of this
// computer's processes no longer running left there; those of running
// saves and those of other computers stay.
void remove_abandoned(const std::string& folder, const std::string& base) {
    std::string prefix = temporary_prefix(folder, base);
    for (const std::string& name : names_beginning(folder, prefix)) {
        std::string_view host;
        unsigned long owner = 0;
        if (temporary_owner(std::string_view(name).substr(prefix.size()), host, owner) && host == this_host() &&
            !process_running(owner))
            remove_file(folder + name);
    }
}

// The temporaries of the saves under way, for a handler of signals: names
// in fixed arrays, each put in a free slot before the slot is marked ready.
// A name is held from before its file is made until after the file took
// the target's place or went, so that a signal at any moment between finds
// it (a name whose file is gone already is no harm: removing it fails).
// Where a file cannot be removed while it is open (Windows), the slot also
// holds its descriptor, for the handler to close first.
struct TemporarySlot {
    std::atomic<int> state{0};   // 0 free, 1 being filled, 2 ready
    std::atomic<int> descriptor{-1};
    std::atomic<FileSave*> owner{nullptr};   // the save, for abandon_unfinished_saves
    char name[4096];
};
TemporarySlot temporary_slots[16];
static_assert(std::atomic<int>::is_always_lock_free);

int hold_temporary(const std::string& name) {
    if (name.size() >= sizeof temporary_slots[0].name) return -1;
    for (int i = 0; i < static_cast<int>(std::size(temporary_slots)); ++i) {
        TemporarySlot& slot = temporary_slots[i];
        int free = 0;
        if (!slot.state.compare_exchange_strong(free, 1)) continue;
        std::memcpy(slot.name, name.c_str(), name.size() + 1);
        slot.descriptor.store(-1);
        slot.owner.store(nullptr);
        slot.state.store(2);
        return i;
    }
    return -1;   // more saves at once than slots: an interrupt leaves this one's temporary
}

// Removes a held temporary as a handler of signals may. An open file cannot
// be removed on Windows: it is closed first (the program, on another
// thread, ends with this; what it writes on fails, so the temporary never
// takes the target's place).
void drop_temporary(TemporarySlot& slot) {
#ifdef _WIN32
    int fd = slot.descriptor.exchange(-1);
    if (fd >= 0) _close(fd);
    _unlink(slot.name);
#else
    ::unlink(slot.name);
#endif
}

void hold_descriptor(int slot, int fd) {
    if (slot >= 0) temporary_slots[slot].descriptor.store(fd);
}

void let_temporary_go(int& slot) {
    if (slot >= 0) temporary_slots[slot].state.store(0);
    slot = -1;
}

// A temporary of a unique name beside `target`, open for writing: its
// descriptor (-1 when none can be made, with errno telling why), its name
// and the slot that holds the name for a handler of signals.
int make_temporary(const std::string& target, SaveMode mode, std::string& name, int& slot) {
    std::string folder, base;
    split(target, folder, base);
    std::string prefix = folder + temporary_prefix(folder, base);
    for (int tries = 0; tries < 64; ++tries) {
        name = prefix + temporary_suffix();
        slot = hold_temporary(name);
        int fd = open_exclusive(name, mode);
        if (fd >= 0) {
            hold_descriptor(slot, fd);
            return fd;
        }
        int error = errno;
        let_temporary_go(slot);
        errno = error;
        if (errno != EEXIST) break;
    }
    int error = errno;
    name.clear();
    errno = error;
    return -1;
}

bool to_disk(std::FILE* file) {
#ifdef _WIN32
    return _commit(_fileno(file)) == 0;
#else
    return ::fsync(fileno(file)) == 0 || errno == EINVAL || errno == EROFS;
#endif
}

// Copies the file's present bytes to the stream, as they are.
bool copy_into(const std::string& from, std::FILE* to) {
    std::FILE* in = std::fopen(from.c_str(), "rb");
    if (!in) return false;
    char block[65536];
    std::size_t got;
    bool ok = true;
    while (ok && (got = std::fread(block, 1, sizeof block, in)) > 0) ok = std::fwrite(block, 1, got, to) == got;
    ok = ok && !std::ferror(in);
    std::fclose(in);
    return ok;
}

}  // namespace

void abandon_unfinished_saves() {
    for (TemporarySlot& slot : temporary_slots) {
        if (slot.state.load() != 2) continue;
        // A save is named in its slot once its temporary is open; before
        // that only the name is there.
        if (FileSave* save = slot.owner.load()) save->abandon();
        else drop_temporary(slot);
    }
}

void remove_unfinished_saves() {
    for (TemporarySlot& slot : temporary_slots)
        if (slot.state.load() == 2) drop_temporary(slot);
}

FileSave::~FileSave() { abandon(); }

SaveResult FileSave::refuse(SaveResult result, std::string reason) {
    reason_ = std::move(reason);
    return result;
}

// The first failure's reason is kept: what follows from it says less.
void FileSave::failed(int error) {
    if (reason_.empty()) reason_ = error ? error_reason(error) : "writing it failed";
    failed_ = true;
}

SaveResult FileSave::begin(const std::string& path, SaveMode mode, bool append) {
    abandon();
    failed_ = false;
    reason_.clear();
    target_ = path;
    if (path.empty()) return refuse(SaveResult::failed, "no file name");
    std::string file = link_target(path);
    Status status = file_status(file);
    if (status.kind == Kind::folder) return refuse(SaveResult::failed, "the name is a folder");
    if (status.kind == Kind::device) {
        // Nothing to replace: the text goes to the device as it comes.
        const char* how = append ? (mode == SaveMode::text ? "a" : "ab") : (mode == SaveMode::text ? "w" : "wb");
        file_ = std::fopen(file.c_str(), how);
        return file_ ? SaveResult::ok : refuse(SaveResult::failed, error_reason(errno));
    }
    if (status.kind == Kind::plain && !status.writable) return refuse(SaveResult::read_only, READ_ONLY_REASON);
    if (std::string clash = input_clash(path); !clash.empty()) return refuse(SaveResult::failed, clash);

    std::string folder, base;
    split(file, folder, base);
    remove_abandoned(folder, base);
    bool copy = append && status.kind == Kind::plain;
    // The old text is copied byte for byte, then the stream takes the mode.
    int fd = make_temporary(file, copy ? SaveMode::binary : mode, temporary_, slot_);
    if (fd < 0) return refuse(SaveResult::failed, error_reason(errno));
    if (slot_ >= 0) temporary_slots[slot_].owner.store(this);
#ifndef _WIN32
    // The file keeps who may read and write it.
    if (status.kind == Kind::plain) (void)::fchmod(fd, status.mode);
#endif
#ifdef _WIN32
    file_ = _fdopen(fd, copy || mode == SaveMode::binary ? "wb" : "wt");
#else
    file_ = ::fdopen(fd, "w");
#endif
    if (!file_) {
        int error = errno;
        hold_descriptor(slot_, -1);
        close_descriptor(fd);
        remove_file(temporary_);
        let_temporary_go(slot_);
        temporary_.clear();
        return refuse(SaveResult::failed, error_reason(error));
    }
    target_ = file;
    if (copy) {
        errno = 0;
        if (!copy_into(file, file_) || std::fflush(file_) != 0) {
            int error = errno;
            abandon();
            return refuse(SaveResult::failed, error ? error_reason(error) : "the file could not be read");
        }
#ifdef _WIN32
        if (mode == SaveMode::text) _setmode(_fileno(file_), _O_TEXT);
#endif
    }
    return SaveResult::ok;
}

bool FileSave::write(std::string_view text) {
    if (!file_) return false;
    if (!text.empty() && std::fwrite(text.data(), 1, text.size(), file_) != text.size()) failed(errno);
    return !failed_;
}

SaveResult FileSave::finish() {
    if (!file_) return SaveResult::failed;
    // A failure on the stream that a writer printed to is seen here; its
    // reason is what the flush says (it tries the text that failed again).
    bool stream_failed = std::ferror(file_) != 0;
    errno = 0;
    if (std::fflush(file_) != 0 || stream_failed || std::ferror(file_)) {
        int error = errno;
        if (error == 0 && stream_failed) {
            // The stream forgets why a write failed: one more byte, into a
            // text that is given up anyway, says it again.
            std::clearerr(file_);
            std::fputc(0, file_);
            std::fflush(file_);
            error = errno;
        }
        failed(error);
    }
    if (!failed_ && seam_fails()) failed(ENOSPC);
    if (!failed_ && !temporary_.empty() && !to_disk(file_)) failed(errno);
    hold_descriptor(slot_, -1);
    if (std::fclose(file_) != 0) failed(errno);
    file_ = nullptr;
    if (temporary_.empty()) return failed_ ? SaveResult::failed : SaveResult::ok;
    // An input read since the save began (a file included on the way) is
    // not replaced either.
    if (std::string clash = input_clash(target_); !failed_ && !clash.empty()) {
        reason_ = clash;
        failed_ = true;
    }
    if (!failed_) {
        std::string why = replace_file(temporary_.c_str(), target_.c_str());
        if (!why.empty()) {
            reason_ = why;
            failed_ = true;
        }
    }
    if (failed_) remove_file(temporary_);
    // The temporary is the file now, or gone: no longer the interrupt's.
    let_temporary_go(slot_);
    temporary_.clear();
    return failed_ ? SaveResult::failed : SaveResult::ok;
}

void FileSave::abandon() {
    hold_descriptor(slot_, -1);
    if (file_) std::fclose(file_);
    file_ = nullptr;
    if (!temporary_.empty()) remove_file(temporary_);
    let_temporary_go(slot_);
    temporary_.clear();
}

SaveResult save_file(const std::string& path, std::string_view text, SaveMode mode, std::string* reason) {
    FileSave save;
    SaveResult result = save.begin(path, mode);
    if (result == SaveResult::ok) {
        save.write(text);
        result = save.finish();
    }
    if (reason) *reason = save.reason();
    return result;
}

SaveResult can_save(const std::string& path, std::string* reason) {
    auto refuse = [&](SaveResult result, std::string why) {
        if (reason) *reason = std::move(why);
        return result;
    };
    if (reason) reason->clear();
    if (path.empty()) return refuse(SaveResult::failed, "no file name");
    std::string file = link_target(path);
    Status status = file_status(file);
    if (status.kind == Kind::folder) return refuse(SaveResult::failed, "the name is a folder");
    if (status.kind == Kind::device) return SaveResult::ok;
    if (status.kind == Kind::plain && !status.writable) return refuse(SaveResult::read_only, READ_ONLY_REASON);
    if (std::string clash = input_clash(path); !clash.empty()) return refuse(SaveResult::failed, clash);
    std::string probe;
    int slot = -1;
    int fd = make_temporary(file, SaveMode::binary, probe, slot);
    if (fd < 0) return refuse(SaveResult::failed, error_reason(errno));
    hold_descriptor(slot, -1);
    close_descriptor(fd);
    remove_file(probe);
    let_temporary_go(slot);
    return SaveResult::ok;
}

bool read_only_file(const std::string& path) {
    Status status = file_status(path);
    return status.kind == Kind::plain && !status.writable;
}

const char* const READ_ONLY_REASON = "the file is read-only";

std::string host_word(const char* name) {
    std::string word;
    for (const char* c = name; *c && word.size() < 32; ++c) {
        unsigned char b = static_cast<unsigned char>(*c);
        bool kept = (b >= '0' && b <= '9') || (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || b == '-';
        word += kept ? static_cast<char>(b) : '_';
    }
    return word.empty() ? "host" : word;
}

std::string error_reason(int error) { return std::generic_category().message(error); }

void fail_saves_from(int n) { saves_until_failure.store(n > 0 ? n : 0); }

}  // namespace vy
