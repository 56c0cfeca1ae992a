/*
 * Turns unsaved text into a checksummed record and back, and pairs each journal with a lock file
 * whose flock tells whether its editor lives. A save takes the lock and writes the header in
 * JournalFile::begin, passes the text through JournalWriter::write, and ends in commit, which adds
 * the checksum and renames the file into place. For recovery, listJournals probes the locks,
 * decodeJournal checks a record, and adopt takes over a lock obtained with tryLock. The lock has
 * its own file because each save replaces the journal's inode, and a lock on that would be left
 * behind.
 */
#include "platform/journal.h"

#include "platform/errors.h"
#include "platform/paths.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vorn {

namespace {

constexpr std::string_view kMagic = "VORNJRNL";
constexpr std::string_view kLockSuffix = ".lock";
// Far above any real path or name: a length beyond these is damage.
constexpr std::uint32_t kMaxName = 1u << 16;

constexpr std::uint64_t kFnvStart = 0xcbf29ce484222325ull;

// h: the hash of the bytes before these.
std::uint64_t fnv1a64(std::string_view bytes, std::uint64_t h = kFnvStart)
{
    // Passing an earlier result as h continues it: hashing "b" from the hash of "a" gives the hash
    // of "ab". JournalWriter relies on this for text in pieces. The unsigned char keeps bytes
    // above 0x7f from being sign-extended.
    for (const unsigned char c : bytes) {
        h ^= c;
        h *= 0x100000001b3ull;
    }
    return h;
}

// Writes the low byte first whatever the machine's own order: put<std::uint32_t>(out, 258) appends
// 02 01 00 00.
template <class T>
void put(std::string& out, T value)
{
    for (std::size_t i = 0; i < sizeof(T); ++i)
        out += static_cast<char>(static_cast<std::uint64_t>(value) >> (8 * i) & 0xff);
}

void putBytes32(std::string& out, std::string_view bytes)
{
    put<std::uint32_t>(out, static_cast<std::uint32_t>(bytes.size()));
    out.append(bytes);
}

[[noreturn]] void damaged(std::string_view reason)
{
    raise("Damaged recovery journal: %s", reason);
}

// Takes fields off the front of a record, checking what is left before each one, so a short record
// ends in an error and not in a read past its end.
class Reader {
public:
    explicit Reader(std::string_view bytes) : rest_(bytes) {}

    template <class T>
    T get(std::string_view what)
    {
        if (rest_.size() < sizeof(T))
            damaged(std::string(what) + " cut short");
        std::uint64_t v = 0;
        for (std::size_t i = 0; i < sizeof(T); ++i)
            v |= std::uint64_t{static_cast<unsigned char>(rest_[i])} << (8 * i);
        rest_.remove_prefix(sizeof(T));
        // The cast keeps the bit pattern, so a negative time comes back as it was put.
        return static_cast<T>(v);
    }
    std::string bytes(std::uint64_t n, std::string_view what)
    {
        if (n > rest_.size())
            damaged(std::string(what) + " cut short");
        std::string out(rest_.substr(0, n));
        rest_.remove_prefix(n);
        return out;
    }
    std::string name(std::string_view what)
    {
        const auto n = get<std::uint32_t>(what);
        if (n > kMaxName)
            damaged(std::string(what) + " too long");
        return bytes(n, what);
    }
    std::size_t left() const { return rest_.size(); }

private:
    std::string_view rest_;
};

// "x/a.journal" gives "x/a.lock"; a path without the suffix simply has ".lock" added.
std::string lockPathOf(const std::string& journalPath)
{
    std::string stem = journalPath;
    if (stem.size() >= kJournalSuffix.size() &&
        std::string_view(stem).substr(stem.size() - kJournalSuffix.size()) == kJournalSuffix)
        stem.resize(stem.size() - kJournalSuffix.size());
    return stem + std::string(kLockSuffix);
}

// The suffix alone does not match: something must stand before it.
bool endsWith(std::string_view s, std::string_view suffix)
{
    return s.size() > suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

std::string randomPart()
{
    static const char alphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::mt19937_64 gen{std::random_device{}()};
    // Inclusive bounds again: 36 characters and the terminating zero give 37 - 2 = 35 as the last
    // index.
    std::uniform_int_distribution<std::size_t> pick(0, sizeof alphabet - 2);
    std::string out;
    for (int i = 0; i < 8; ++i)
        out += alphabet[pick(gen)];
    return out;
}

} // namespace

namespace {

// Everything before the text, for a text of length bytes.
std::string encodeHeader(const Journal& j, std::uint64_t length)
{
    // The fixed fields take 56 bytes, so a record with empty names and no text is 64 bytes with
    // its checksum. The length is a parameter because begin writes the header before the text has
    // arrived. The order here must match decodeJournal.
    std::string out;
    out.append(kMagic);
    put<std::uint32_t>(out, kJournalVersion);
    put<std::uint32_t>(out, j.paneText ? 1u : 0u);
    putBytes32(out, j.fileName);
    putBytes32(out, j.encoding);
    putBytes32(out, j.syntax);
    put<std::uint64_t>(out, j.caret);
    put<std::int64_t>(out, j.time);
    put<std::uint32_t>(out, j.pid);
    put<std::uint64_t>(out, length);
    return out;
}

} // namespace

std::string encodeJournal(const Journal& j)
{
    std::string out = encodeHeader(j, j.text.size());
    out.reserve(out.size() + j.text.size() + 8);
    out.append(j.text);
    // The hash is computed before put appends to out, so it covers just the bytes in front of it.
    put<std::uint64_t>(out, fnv1a64(out));
    return out;
}

Journal decodeJournal(std::string_view bytes)
{
    if (bytes.size() < kMagic.size() || bytes.substr(0, kMagic.size()) != kMagic)
        damaged("not a journal");
    // Leaves room for the version and the checksum, so both can be read and the size - 8 below
    // cannot wrap.
    if (bytes.size() < kMagic.size() + 16)
        damaged("header cut short");
    Reader r(bytes.substr(kMagic.size()));
    // Tested ahead of the checksum, so a record of another format is reported as an unknown
    // version and not as a mismatch.
    const auto version = r.get<std::uint32_t>("version");
    if (version != kJournalVersion)
        damaged("unknown version " + std::to_string(version));
    // The checksum first: a torn record must not be read any further.
    const std::string_view body = bytes.substr(0, bytes.size() - 8);
    Reader sum(bytes.substr(bytes.size() - 8));
    if (sum.get<std::uint64_t>("checksum") != fnv1a64(body))
        damaged("checksum mismatch");

    Journal j;
    const auto flags = r.get<std::uint32_t>("flags");
    if (flags > 1)
        damaged("unknown flags");
    j.paneText = flags == 1;
    j.fileName = r.name("file name");
    j.encoding = r.name("encoding");
    j.syntax = r.name("syntax");
    j.caret = r.get<std::uint64_t>("caret");
    j.time = r.get<std::int64_t>("time");
    j.pid = r.get<std::uint32_t>("pid");
    const auto length = r.get<std::uint64_t>("text length");
    // r still holds the 8 checksum bytes behind the text. The first test keeps the subtraction
    // from wrapping; the second refuses surplus bytes as well as missing ones.
    if (r.left() < 8 || length != r.left() - 8)
        damaged("text length does not match the record");
    j.text = r.bytes(length, "text");
    return j;
}

std::string recoveryFolder()
{
    return xdgFolder("XDG_STATE_HOME", ".local/state") + "vornpro/recovery/";
}

void makeRecoveryFolder(const std::string& folder)
{
    makeFolders(folder, 0700);
    // Unsaved work is private: the folder is the user's alone whoever made it.
    struct stat st{};
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        raise(kCannotCreateFile, folder);
    if ((st.st_mode & 0777) != 0700 && ::chmod(folder.c_str(), 0700) != 0)
        raise(kCannotCreateFile, folder);
}

std::optional<JournalLock> JournalLock::tryLock(const std::string& journalPath)
{
    // flock belongs to the open file, so a second open within this process is refused too: our own
    // journal also shows as held.
    UniqueFd fd(::open(lockPathOf(journalPath).c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!fd.valid() || ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0)
        return std::nullopt;
    return JournalLock(journalPath, std::move(fd));
}

std::optional<JournalLock> JournalLock::create(const std::string& journalPath)
{
    const std::string lock = lockPathOf(journalPath);
    // The lock stays with the inode through the rename, so the file appears under its final name
    // already locked. listJournals ignores the staging file, since its name does not end in
    // ".lock".
    const std::string staging = lock + ".new";
    UniqueFd fd(::open(staging.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!fd.valid() || ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0 || ::rename(staging.c_str(), lock.c_str()) != 0) {
        ::unlink(staging.c_str());
        return std::nullopt;
    }
    return JournalLock(journalPath, std::move(fd));
}

void JournalLock::removeAll()
{
    // The journal first: a lock file alone is only an orphan to tidy.
    ::unlink(journal_.c_str());
    ::unlink(lockPathOf(journal_).c_str());
    // Let go last, so a probe that still finds the lock file sees it held.
    fd_.reset();
}

std::vector<JournalEntry> listJournals(const std::string& folder)
{
    std::vector<std::pair<std::int64_t, JournalEntry>> found;
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
    if (!dir)
        return {};
    std::vector<std::string> locks;
    while (const dirent* e = ::readdir(dir.get())) {
        const std::string name = e->d_name;
        if (name[0] == '.')
            continue;
        const std::string path = joinPath(folder, name);
        if (endsWith(name, kLockSuffix)) {
            locks.push_back(path);
            continue;
        }
        if (!endsWith(name, kJournalSuffix))
            continue;
        struct stat st{};
        if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        // A probe: the lock is let go at once.
        const bool live = !JournalLock::tryLock(path).has_value();
        // Seconds and nanoseconds in one number tell apart saves within the same second: 2 s and 5
        // ns become 2000000005.
        found.push_back({st.st_mtim.tv_sec * 1000000000ll + st.st_mtim.tv_nsec, {path, live}});
    }
    for (const std::string& lock : locks) {
        const std::string journal = lock.substr(0, lock.size() - kLockSuffix.size()) + std::string(kJournalSuffix);
        if (::access(journal.c_str(), F_OK) == 0)
            continue;
        // Looked at again under the lock, because an editor may have written its journal since the
        // first look. An editor that has its lock but no journal yet makes tryLock fail, and its
        // lock file stays.
        if (auto held = JournalLock::tryLock(journal); held && ::access(journal.c_str(), F_OK) != 0)
            held->removeAll();
    }
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<JournalEntry> out;
    for (auto& f : found)
        out.push_back(std::move(f.second));
    return out;
}

JournalFile::JournalFile(std::string folder)
    : folder_(std::move(folder)), name_("vornpro-" + std::to_string(::getpid()) + "-" + randomPart())
{
}

std::string JournalFile::path() const
{
    // After adopt this is the adopted journal's path, not one made from name_; once remove drops
    // the lock, it is our own again.
    return lock_ ? lock_->journalPath() : joinPath(folder_, name_ + std::string(kJournalSuffix));
}

void JournalFile::write(const Journal& journal)
{
    JournalWriter out = begin(journal, journal.text.size());
    out.write(journal.text);
    out.commit();
}

JournalWriter JournalFile::begin(const Journal& journal, std::uint64_t textLength)
{
    const std::string target = path();
    // The lock comes before the journal, which would otherwise look abandoned for a moment. If a
    // later step fails the lock is kept, and the next call uses it.
    if (!lock_) {
        makeRecoveryFolder(folder_);
        lock_ = JournalLock::create(target);
        if (!lock_)
            raise(kCannotCreateFile, target);
    }
    AtomicFile file;
    const std::string header = encodeHeader(journal, textLength);
    // The leading dot hides the unfinished file from listJournals. When this raises, the
    // destructor of file removes the temporary.
    if (!file.create(folderOf(target), ".vornpro-journal-") || !file.write(header))
        raise(kCannotCreateFile, target);
    return JournalWriter(target, std::move(file), textLength, fnv1a64(header));
}

JournalWriter::JournalWriter(std::string target, AtomicFile file, std::uint64_t length, std::uint64_t hash)
    : target_(std::move(target)), file_(std::move(file)), left_(length), hash_(hash)
{
}

void JournalWriter::write(std::string_view text)
{
    // Checked before the write, so the file never gets more text than its header announces and
    // left_ cannot wrap.
    if (text.size() > left_ || !file_.write(text))
        raise(kCannotCreateFile, target_);
    left_ -= text.size();
    hash_ = fnv1a64(text, hash_);
}

void JournalWriter::commit()
{
    std::string sum;
    put<std::uint64_t>(sum, hash_);
    // The sum goes straight to file_, as write would count it against left_. If text is still owed
    // nothing is renamed, and the previous journal stays.
    if (left_ != 0 || !file_.write(sum) || !file_.finish(0600) || !file_.commit(fileNameOf(target_)))
        raise(kCannotCreateFile, target_);
}

void JournalFile::remove()
{
    if (lock_) {
        lock_->removeAll();
        lock_.reset();
    }
}

void JournalFile::adopt(JournalLock lock)
{
    // Must precede the assignment: remove deletes what lock_ names, which afterwards would be the
    // adopted journal.
    remove();
    lock_ = std::move(lock);
}

} // namespace vorn
