/*
 * Keeps unsaved text in a journal on disk and offers it again at a later start. An edit arms a
 * timer; when it fires, a shorter text is copied whole and handed to this object's worker, while
 * one of 4 MiB or more goes through a TPaneWriter in slices. Both ways write through file_, so
 * each settles the other before it begins. At the start, journals no running editor holds are
 * claimed, decoded and offered one by one. A termination signal travels over a socket pair to the
 * event loop, which writes the journal before the signal ends the program.
 */
#include "editor/recovery.h"

#include "editor/form1.h"
#include "editor/pane.h"
#include "editor/panewriter.h"
#include "platform/application.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/file_widgets.h"
#include "platform/files.h"

#include <QComboBox>
#include <QDateTime>
#include <QSocketNotifier>

#include <algorithm>
#include <cstdio>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <sys/socket.h>
#include <unistd.h>

namespace vorn {

namespace {

std::optional<TextEncoding> encodingNamed(std::string_view name)
{
    for (TextEncoding e : {TextEncoding::Utf8, TextEncoding::Windows1252})
        if (name == encodingName(e))
            return e;
    return std::nullopt;
}

QString journalTime(std::int64_t seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

// The text as the journal keeps it: the document's own bytes where its
// encoding can hold them, else the pane's.
Journal finish(std::string pane, TextEncoding encoding, Journal meta)
{
    // The pane's text is moved from only in the UTF-8 case, where no conversion can raise, so the
    // handler below still has it whole.
    try {
        meta.text = encoding == TextEncoding::Utf8 ? std::move(pane) : fromPane(pane, encoding);
        meta.paneText = false;
    } catch (const Error&) {
        meta.text = std::move(pane);
        meta.paneText = true;
    }
    return meta;
}

// From this length on a text is journalled a slice at a time.
constexpr long kJournalInSlices = long{4} << 20;

class JournalSink : public TTextSink {
public:
    explicit JournalSink(JournalWriter out) : out_(std::move(out)) {}
    void write(std::string_view bytes) override { out_.write(bytes); }
    void finish() override { out_.commit(); }

private:
    JournalWriter out_;
};

} // namespace

TRecovery::TRecovery(TForm1* form)
    : QObject(form), form_(form), slices_(new TPaneWriter(form->Edit1, this)), file_(recoveryFolder())
{
    timer_.setSingleShot(true);
    timer_.setInterval(kJournalDelayMs);
    connect(&timer_, &QTimer::timeout, this, &TRecovery::timeUp);
    connect(slices_, &TPaneWriter::written, this, [this] { reportFailure({}); });
    connect(slices_, &TPaneWriter::failed, this, &TRecovery::reportFailure);
    worker_ = std::thread([this] { runWorker(); });
}

TRecovery::~TRecovery()
{
    // Its worker writes into file_.
    delete slices_;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    worker_.join();
    // A journal still here holds unsaved work: it stays for the next start.
}

void TRecovery::changed()
{
    // Nothing is copied or written on a keystroke. The timer is not restarted
    // either: steady typing that never pauses would otherwise never be
    // journalled, and a kill would lose all of it.
    if (enabled_ && form_->document()->modified() && !timer_.isActive())
        timer_.start();
}

void TRecovery::timeUp()
{
    // Asked again because the document may have been saved between the edit and the end of the
    // delay.
    if (!enabled_ || !form_->document()->modified())
        return;
    const long length = form_->Edit1->length();
    if (length < kJournalInSlices) {
        slices_->settle();
        if (auto job = snapshot())
            write(std::move(*job));
        return;
    }
    // One journal written at a time: the worker's is dropped or waited for.
    settle();
    {
        std::lock_guard lock(mutex_);
        // Swapping with an empty string gives the memory back, which clear would not; the sliced
        // way does not use this buffer.
        std::string().swap(spare_);
    }
    // The record's header gives the text's length before the text: in a
    // single-byte code page, one byte a character, should it hold them all.
    const TextEncoding encoding = form_->document()->encoding();
    const std::uint64_t paneLength = static_cast<std::uint64_t>(length);
    // Three ASCII letters and one é take 5 bytes in the pane's UTF-8 but 4 in Windows-1252, so
    // paneLength is 5 and ownLength 4.
    const std::uint64_t ownLength = encoding == TextEncoding::Utf8 ? paneLength : form_->Edit1->characterCount();
    // The opener runs on the writer's thread, so all it needs from the pane and the form is
    // gathered here. It runs a second time, with paneText true, if a character does not fit the
    // encoding; the header then gives paneLength. An edit drops the file, so the lengths cannot go
    // stale.
    slices_->start(
        [this, meta = snapshotMeta(), paneLength, ownLength](bool paneText) {
            Journal m = meta;
            m.paneText = paneText;
            return std::make_unique<JournalSink>(file_.begin(m, paneText ? paneLength : ownLength));
        },
        encoding);
}

std::optional<TRecovery::Job> TRecovery::snapshot()
{
    if (!enabled_ || !form_->document()->modified())
        return std::nullopt;
    Job job;
    {
        std::lock_guard lock(mutex_);
        // Takes over the buffer the worker gave back, so the copy below need not allocate while
        // the text still fits its capacity.
        job.pane.swap(spare_);
    }
    const std::string_view text = form_->Edit1->bytes();
    job.pane.assign(text.data(), text.size());
    job.encoding = form_->document()->encoding();
    job.meta = snapshotMeta();
    return job;
}

Journal TRecovery::snapshotMeta() const
{
    Journal m;
    if (!form_->document()->untitled())
        m.fileName = toPath(form_->CurrentFileName());
    m.encoding = encodingName(form_->document()->encoding());
    m.syntax = form_->synlist->currentText().toStdString();
    // A negative position would turn into a huge number in the unsigned field, so it is raised to
    // 0 first.
    m.caret = static_cast<std::uint64_t>(std::max(0L, form_->Edit1->caretPos()));
    m.time = static_cast<std::int64_t>(std::time(nullptr));
    m.pid = static_cast<std::uint32_t>(::getpid());
    return m;
}

void TRecovery::write(Job job)
{
    {
        std::lock_guard lock(mutex_);
        pending_ = std::move(job);  // a newer copy replaces one still waiting
    }
    wake_.notify_all();
}

void TRecovery::runWorker()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || pending_.has_value(); });
        if (stopping_)
            return;
        // The copy is taken out and busy_ set under one lock, so settle finds the job either still
        // pending, and drops it, or busy, and waits. With pending_ empty, a newer copy can be left
        // during the write.
        Job job = std::move(*pending_);
        pending_.reset();
        busy_ = true;
        lock.unlock();
        QString failure;
        std::string room;
        try {
            Journal journal = finish(std::move(job.pane), job.encoding, std::move(job.meta));
            file_.write(journal);
            room = std::move(journal.text);
        } catch (const std::exception& e) {
            failure = QString::fromLocal8Bit(e.what());
        }
        lock.lock();
        if (room.capacity() > spare_.capacity())
            spare_ = std::move(room);
        busy_ = false;
        wake_.notify_all();
        QMetaObject::invokeMethod(this, [this, failure] { reportFailure(failure); }, Qt::QueuedConnection);
    }
}

void TRecovery::reportFailure(const QString& text)
{
    // A failing disk would otherwise raise a box every pause in typing.
    if (text.isEmpty()) {
        failing_ = false;
        return;
    }
    // One box for each run of failures: fail, fail, success, fail shows two, since the success
    // clears failing_.
    if (failing_)
        return;
    failing_ = true;
    Application::showError(text);
}

void TRecovery::settle()
{
    std::unique_lock lock(mutex_);
    // A copy still waiting is thrown away; only the one being written is waited for.
    pending_.reset();
    wake_.wait(lock, [this] { return !busy_; });
}

void TRecovery::clear()
{
    timer_.stop();
    // Both writers must be at rest before the journal is removed, or a write ending late would put
    // it back after the document was saved or given up.
    slices_->settle();
    settle();
    file_.remove();
    std::lock_guard lock(mutex_);
    std::string().swap(spare_);  // no unsaved work: no room kept for its copy
}

void TRecovery::writeNow()
{
    timer_.stop();
    slices_->settle();
    settle();
    // Written on the calling thread, so the journal is done when this returns and a failure is
    // raised to the caller instead of shown.
    if (auto job = snapshot())
        file_.write(finish(std::move(job->pane), job->encoding, std::move(job->meta)));
}

bool TRecovery::start()
{
    enabled_ = true;
    for (const JournalEntry& entry : listJournals(recoveryFolder())) {
        if (entry.live)
            continue;
        // The claim lasts to the end of this turn of the loop, so it covers the decoding and the
        // time the question stays open.
        auto claim = JournalLock::tryLock(entry.path);
        if (!claim)
            continue;  // another editor starting now took it first
        Journal journal;
        std::optional<TextEncoding> encoding;
        try {
            journal = decodeJournal(readFile(entry.path, kMaxJournalBytes));
            encoding = encodingNamed(journal.encoding);
            if (!encoding)
                raise("Damaged recovery journal: unknown encoding %s", journal.encoding);
        } catch (const Error& e) {
            if (!fileExists(entry.path))
                continue;  // removed meanwhile
            Application::showError(QStringLiteral("The recovery journal %1 cannot be read and is left in place.\n%2")
                                       .arg(fromPath(entry.path), QString::fromLocal8Bit(e.what())));
            continue;
        }
        const QString name = journal.fileName.empty() ? kUntitled : fromPath(journal.fileName);
        const auto answer = askQuestion(form_,
                                        QStringLiteral("Recover unsaved changes to %1 from %2?")
                                            .arg(name, journalTime(journal.time)),
                                        QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
        if (answer == QMessageBox::Yes) {
            restore(journal, *encoding);
            // Comes after restore: if that raises, the claim is not handed over and removeAll
            // below is not reached either.
            file_.adopt(std::move(*claim));
            // One document at a time: the others wait for a later start.
            return true;
        }
        claim->removeAll();
    }
    return false;
}

void TRecovery::restore(const Journal& journal, TextEncoding encoding)
{
    TForm1& f = *form_;
    // With paneText set the journal already holds the pane's UTF-8, and converting it from the
    // document's encoding would garble it. The document still gets its own encoding back below.
    f.Edit1->setBytes(journal.paneText ? journal.text : toPane(journal.text, encoding));
    f.Edit1->runPendingChange();
    f.document()->setEncoding(encoding);
    f.setCurrentFileName(journal.fileName.empty() ? kUntitled : fromPath(journal.fileName));
    f.synlist->setEditText(QString::fromStdString(journal.syntax));
    f.synlistChange();
    // Without this, undo could take the recovered text away again.
    f.Edit1->clearHistory();
    f.setMarker(QStringLiteral("1"));
    // The caret comes from the file and may lie past the text: 900 in a text of 500 bytes becomes
    // 500.
    f.Edit1->collapseSelectionAt(static_cast<long>(std::min<std::uint64_t>(journal.caret, f.Edit1->length())));
    f.Edit1->scrollToCaret();
    f.PointFileList();
}

namespace {

int g_signalPipe[2] = {-1, -1};
volatile std::sig_atomic_t g_signalled = 0;
// Seconds the event loop has to write the journal before the program ends without it.
constexpr unsigned kSignalGraceSeconds = 3;

void onTerminationSignal(int sig)
{
    // The handler can interrupt code that is about to read errno, and the calls below may change
    // it.
    const int saved = errno;
    if (!g_signalled) {
        // Only the first signal counts; later ones neither prolong the alarm nor write again. If
        // the event loop is stuck, SIGALRM's default action ends the program after 3 seconds.
        // alarm and write are both allowed in a signal handler.
        g_signalled = sig;
        ::alarm(kSignalGraceSeconds);
        const char c = static_cast<char>(sig);
        [[maybe_unused]] const auto n = ::write(g_signalPipe[1], &c, 1);
    }
    errno = saved;
}

} // namespace

void installTerminationHandlers(TRecovery* recovery)
{
    // Without the pair no handler is installed, and the signals keep the actions they had.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalPipe) != 0)
        return;
    auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, recovery);
    QObject::connect(notifier, &QSocketNotifier::activated, recovery, [recovery] {
        char c = 0;
        [[maybe_unused]] const auto n = ::read(g_signalPipe[0], &c, 1);
        // After the journal is written the default action is put back and the same signal raised
        // again, so the parent process sees which signal ended the program.
        const int sig = g_signalled;
        try {
            recovery->writeNow();
        } catch (const std::exception& e) {
            // Nobody may be there to answer a box; the journal of the last pause stays.
            std::fprintf(stderr, "vornpro: %s\n", e.what());
        }
        ::signal(sig, SIG_DFL);
        ::raise(sig);
    });
    struct sigaction sa{};
    sa.sa_handler = onTerminationSignal;
    sigemptyset(&sa.sa_mask);
    // System calls the signal interrupts are resumed where possible instead of failing with EINTR.
    sa.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGHUP, SIGINT})
        ::sigaction(sig, &sa, nullptr);
}

void printRecoveryList(std::ostream& out)
{
    const std::string folder = recoveryFolder();
    const auto entries = listJournals(folder);
    if (entries.empty()) {
        out << "No recovery journals in " << folder << "\n";
        return;
    }
    for (const JournalEntry& e : entries) {
        try {
            // Decoded before anything is printed, so a damaged journal leaves no half-written line
            // and the list goes on with the next.
            const Journal j = decodeJournal(readFile(e.path, kMaxJournalBytes));
            out << (j.fileName.empty() ? kUntitled.toStdString() : j.fileName) << '\t'
                << journalTime(j.time).toStdString() << '\t' << j.text.size() << " bytes";
        } catch (const Error& err) {
            out << "?\t?\t?\t" << err.what();
        }
        out << '\t' << (e.live ? "in use by a running editor" : "recoverable") << '\t' << e.path << '\n';
    }
}

} // namespace vorn
