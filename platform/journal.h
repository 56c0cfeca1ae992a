#pragma once
// The recovery journal: a copy of a modified document's unsaved text with
// what is needed to put it back (file name, encoding, syntax, caret), kept in
// the per-user state folder while the editor runs and offered again after it
// died. Each editor process holds a lock beside its journal for as long as it
// lives, so a journal whose lock is free belongs to an editor that is gone.
//
// A record, all numbers little-endian:
//   "VORNJRNL"  u32 version  u32 flags
//   u32 length + file name bytes (empty: untitled)
//   u32 length + encoding name   u32 length + syntax name
//   u64 caret   i64 time (seconds since the epoch)   u32 pid
//   u64 length + text bytes
//   u64 FNV-1a 64 of every byte before it
// A record is accepted whole or not at all.
#include "platform/files.h"
#include "platform/io.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

struct Journal {
    std::string fileName;   // the path's raw bytes; empty for an untitled document
    std::string encoding;   // "UTF-8", "Windows-1252"
    // The text is the pane's UTF-8 rather than the document's own bytes: it
    // holds a character the document's encoding cannot.
    bool paneText = false;
    std::string syntax;
    std::uint64_t caret = 0;
    std::int64_t time = 0;
    std::uint32_t pid = 0;
    std::string text;
};

inline constexpr std::uint32_t kJournalVersion = 1;
inline constexpr std::string_view kJournalSuffix = ".journal";
// The most a journal is read to: the pane's text of the largest file the
// editor opens (a Windows-1252 file triples in the pane) and its header.
inline constexpr std::size_t kMaxJournalBytes = 3 * kMaxFileBytes + (std::size_t{1} << 20);

std::string encodeJournal(const Journal& journal);
// Raises vorn::Error "Damaged recovery journal: <reason>" for anything that is
// not one whole, intact record.
Journal decodeJournal(std::string_view bytes);

// $XDG_STATE_HOME/vornpro/recovery/, else ~/.local/state/vornpro/recovery/.
std::string recoveryFolder();
// Creates the folder (and its parents) for this user only; raises
// "Cannot create file %s" when it cannot.
void makeRecoveryFolder(const std::string& folder);

// A held lock on a journal's lock file.
class JournalLock {
public:
    // Locks the lock file of the journal at path unless its editor holds it;
    // nothing when held (or the file cannot be opened). A missing lock file
    // counts as free and is created.
    static std::optional<JournalLock> tryLock(const std::string& journalPath);
    // A new lock file for the journal at path, created already locked so no
    // other editor can take it for an orphan in between.
    static std::optional<JournalLock> create(const std::string& journalPath);

    const std::string& journalPath() const { return journal_; }
    // Deletes the journal and its lock file, then lets the lock go.
    void removeAll();

private:
    JournalLock(std::string journal, UniqueFd fd) : journal_(std::move(journal)), fd_(std::move(fd)) {}
    std::string journal_;
    UniqueFd fd_;
};

struct JournalEntry {
    std::string path;
    bool live = false;  // its editor is still running
};
// The journals in folder, newest first. Lock files left without a journal by
// editors that are gone are removed on the way.
std::vector<JournalEntry> listJournals(const std::string& folder);

// This process's journal: named once (pid and a random part), created on the
// first write, locked while it exists.
// A journal whose text comes in pieces (JournalFile::begin). It goes in
// place at commit; dropped before, it leaves no trace.
class JournalWriter {
public:
    // Each step raises "Cannot create file %s" when it fails, as does a text
    // that is not as long as begin was told.
    void write(std::string_view text);
    void commit();

private:
    friend class JournalFile;
    JournalWriter(std::string target, AtomicFile file, std::uint64_t length, std::uint64_t hash);
    std::string target_;
    AtomicFile file_;
    std::uint64_t left_;  // text bytes still to come
    std::uint64_t hash_;  // of everything written so far
};

class JournalFile {
public:
    explicit JournalFile(std::string folder);

    // Replaces the journal atomically; raises "Cannot create file %s".
    void write(const Journal& journal);
    // The same, with a text of textLength bytes that the writer is given in
    // pieces (journal.text is not used).
    JournalWriter begin(const Journal& journal, std::uint64_t textLength);
    // Deletes the journal (nothing to do when there is none).
    void remove();
    // Takes over a journal left by an editor that is gone: its lock is ours
    // and the next write replaces it. Our own journal is removed first.
    void adopt(JournalLock lock);

    // The journal's path, whether or not it exists yet.
    std::string path() const;
    bool exists() const { return lock_.has_value(); }

private:
    std::string folder_;
    std::string name_;
    std::optional<JournalLock> lock_;
};

} // namespace vorn
