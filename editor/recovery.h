#pragma once
// The main window's side of the recovery journal: a copy of the modified
// document written a short while after typing pauses, removed once the work
// is saved or discarded, written at once when a termination signal arrives,
// and offered back at the next start when its editor died.
#include "platform/encoding.h"
#include "platform/journal.h"

#include <QObject>
#include <QTimer>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <ostream>
#include <thread>

namespace vorn {

class TForm1;
class TPaneWriter;

// How long typing must pause before the journal is written.
inline constexpr int kJournalDelayMs = 2000;

class TRecovery : public QObject {
    Q_OBJECT
public:
    explicit TRecovery(TForm1* form);
    ~TRecovery() override;

    // Start-up has finished: offers the journals of editors that are gone,
    // one by one until one is taken, then starts journalling. Says whether a
    // journal became the document.
    bool start();
    // The pane changed: the journal is due kJournalDelayMs after the first
    // change it does not hold yet.
    void changed();
    // Typing paused: the pane is copied here and written by a worker thread;
    // a long UTF-8 text is copied a slice at a time (TPaneWriter), so that
    // neither typing nor memory has to make room for a whole copy.
    void timeUp();
    // The document was saved or replaced: its journal goes.
    void clear();
    // Writes the journal now, on this thread, if the document is modified.
    void writeNow();

private:
    struct Job {
        std::string pane;  // the pane's UTF-8
        TextEncoding encoding = TextEncoding::Utf8;
        Journal meta;      // everything but the text
    };
    std::optional<Job> snapshot();
    Journal snapshotMeta() const;
    void write(Job job);
    void restore(const Journal& journal, TextEncoding encoding);
    // Drops a waiting write and waits for one in progress.
    void settle();
    void runWorker();
    void reportFailure(const QString& text);

    TForm1* form_;
    TPaneWriter* slices_;
    QTimer timer_;
    bool enabled_ = false;
    bool failing_ = false;  // a write failed and was reported; quiet until one works

    JournalFile file_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::optional<Job> pending_;
    // The room of the last copy, handed back by the worker: a fresh copy of a
    // long document would fault in every page of it on the typing thread.
    std::string spare_;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread worker_;
};

// SIGTERM, SIGHUP and SIGINT write the journal, then end the program as the
// signal would have. The handler only writes to a pipe; the journal is written
// from the event loop, which also runs inside modal windows. If the loop does
// not answer within a few seconds the program ends anyway, with the journal of
// the last pause.
void installTerminationHandlers(TRecovery* recovery);

// `vornpro --recover-list`: one line per journal in the recovery folder.
void printRecoveryList(std::ostream& out);

} // namespace vorn
