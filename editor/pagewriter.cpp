/*
 * Copies a pane's text to a page file in slices, so that a long text does not hold up the thread
 * that edits it. A timer runs step, which takes a slice, converts it if needed and queues it; the
 * worker thread takes the queue in order: open, data, commit. The queue, its byte count, the spare
 * buffers and current_ are shared under mutex_, while the copying state stays with the pane's
 * thread. Each start or cancel raises the serial, and work or results carrying an older one are
 * discarded.
 */
#include "editor/pagewriter.h"

#include "editor/pane.h"
#include "platform/application.h"
#include "platform/errors.h"
#include "platform/file_widgets.h"
#include "platform/files.h"
#include "platform/paths.h"

#include <QElapsedTimer>

#include <optional>

namespace vorn {

namespace {

// A turn of the event loop spends about this long copying.
constexpr qint64 kTurnMs = 4;
// Spare slices kept at most.
constexpr std::size_t kSpares = 5;

// Where a slice of UTF-8 ends so that no character is split: a character
// cut at the end is left for the next slice.
std::size_t wholeCharacters(const std::string& s)
{
    std::size_t end = s.size();
    std::size_t back = 0;
    // Steps back over continuation bytes to the lead byte. A slice ending in E2 82 gives back = 1
    // and need = 3; 2 < 3, so both bytes are left out. Ending in E2 82 AC, back is 2 and the slice
    // stays whole.
    while (end > 0 && back < 3 && (static_cast<unsigned char>(s[end - 1]) & 0xC0) == 0x80) {
        --end;
        ++back;
    }
    if (end == 0)
        return s.size();
    const auto lead = static_cast<unsigned char>(s[end - 1]);
    if (lead < 0xC0)
        return s.size();
    const std::size_t need = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    return back + 1 < need ? end - 1 : s.size();
}

} // namespace

TPageWriter::TPageWriter(TEditPane* pane, QObject* parent) : QObject(parent), pane_(pane)
{
    turn_.setInterval(0);
    connect(&turn_, &QTimer::timeout, this, &TPageWriter::step);
    // The pane tells of an edit just before it happens.
    connect(pane_, &QsciScintillaBase::SCN_MODIFIED, this,
            [this](int, int type, const char*, int, int, int, int, int, int, int) {
                constexpr int kEdits = QsciScintillaBase::SC_MOD_BEFOREINSERT | QsciScintillaBase::SC_MOD_BEFOREDELETE |
                                       QsciScintillaBase::SC_MOD_INSERTTEXT | QsciScintillaBase::SC_MOD_DELETETEXT;
                if (!copying_ || !(type & kEdits))
                    return;
                // Clears copying_ first, so a second notification of the same edit does not emit
                // dropped again.
                cancel();
                emit dropped();
            });
    // Started last, when the members the worker uses are already constructed.
    worker_ = std::thread([this] { runWorker(); });
}

TPageWriter::~TPageWriter()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    // The worker uses this object's members, so it must have ended before they are destroyed.
    worker_.join();
}

void TPageWriter::start(const QString& path, TextEncoding encoding)
{
    cancel();
    path_ = path;
    encoding_ = encoding;
    done_ = 0;
    copying_ = true;
    // cancel has just raised serial_, so this page's operations differ from those of the page
    // before.
    post({Op::Open, serial_, toPath(path)});
    turn_.setInterval(0);
    turn_.start();
}

void TPageWriter::cancel()
{
    turn_.stop();
    copying_ = false;
    ++serial_;
    std::lock_guard lock(mutex_);
    current_ = serial_;  // the worker drops what it holds of older pages
    for (Op& op : ops_)
        if (op.kind == Op::Data && spares_.size() < kSpares)
            spares_.push_back(std::move(op.bytes));
    ops_.clear();
    queued_ = 0;
}

void TPageWriter::restartRaw()
{
    const QString path = path_;
    start(path, TextEncoding::Utf8);
}

void TPageWriter::post(Op op)
{
    {
        std::lock_guard lock(mutex_);
        queued_ += op.bytes.size();
        ops_.push_back(std::move(op));
    }
    wake_.notify_all();
}

void TPageWriter::step()
{
    QElapsedTimer turn;
    turn.start();
    const long length = pane_->length();
    while (done_ < length) {
        std::string slice;
        {
            std::lock_guard lock(mutex_);
            // Tested before a slice is added, so the queue can pass kQueued by what one slice
            // adds.
            if (queued_ >= kQueued) {
                turn_.setInterval(1);  // the worker is behind: wait for it
                return;
            }
            if (!spares_.empty()) {
                slice = std::move(spares_.back());
                spares_.pop_back();
            }
        }
        turn_.setInterval(0);
        const long to = std::min(length, done_ + kSlice);
        slice.resize(static_cast<std::size_t>(to - done_) + 1);  // room for the NUL after them
        pane_->copyBytes(done_, to, slice.data());
        slice.resize(static_cast<std::size_t>(to - done_));
        if (encoding_ != TextEncoding::Utf8 && to < length)
            slice.resize(wholeCharacters(slice));
        // Counts pane bytes, so it must come before the conversion, which may change the size.
        done_ += static_cast<long>(slice.size());
        if (encoding_ != TextEncoding::Utf8) {
            try {
                std::string page = fromPane(slice, encoding_);
                slice.swap(page);
            } catch (const Error&) {
                // A character the code page cannot hold is reported when
                // saving; the preview shows the text as the pane has it.
                restartRaw();
                // The restart has reset done_ and queued a new Open; this slice belongs to the
                // abandoned page and must not follow it.
                return;
            }
        }
        post({Op::Data, serial_, std::move(slice)});
        if (turn.elapsed() >= kTurnMs)
            return;
    }
    // An empty text comes straight here, giving Open and then Commit. An edit from now on no
    // longer drops the page, as its text is fully copied.
    post({Op::Commit, serial_, {}});
    copying_ = false;
    turn_.stop();
}

void TPageWriter::runWorker()
{
    std::optional<FileReplacement> file;
    std::string path;
    unsigned serial = 0;  // of the page in file, or of the one that failed
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stopping_ || !ops_.empty() || (file && serial != current_); });
        if (stopping_)
            return;  // a page not put in place leaves no trace
        if (file && serial != current_)
            file.reset();
        if (ops_.empty())
            continue;
        Op op = std::move(ops_.front());
        ops_.pop_front();
        queued_ -= op.bytes.size();
        if (op.serial != current_) {
            if (op.kind == Op::Data && spares_.size() < kSpares)
                spares_.push_back(std::move(op.bytes));
            continue;
        }
        // Writing happens without the lock, so step can go on queueing meanwhile.
        lock.unlock();
        QString failure;
        bool report = false;
        try {
            switch (op.kind) {
            case Op::Open:
                file.reset();
                serial = op.serial;
                path = op.bytes;
                // If this throws, file stays empty: the page's later Data and Commit are skipped
                // and the failure is reported once.
                file.emplace(path, AtLink::Replace);
                break;
            case Op::Data:
                if (file && serial == op.serial)
                    file->write(op.bytes);
                break;
            case Op::Commit:
                if (file && serial == op.serial) {
                    file->commit();
                    file.reset();
                    report = true;
                }
                break;
            }
        } catch (const std::exception& e) {
            file.reset();
            failure = QString::fromLocal8Bit(e.what());
            report = true;
        }
        if (report) {
            const QString done = fromPath(path);
            const unsigned which = op.serial;
            // Queued to this object's thread, so the signal and the error display do not run on
            // the worker.
            QMetaObject::invokeMethod(
                this, [this, which, done, failure] { finished(which, done, failure); }, Qt::QueuedConnection);
        }
        lock.lock();
        if (op.kind == Op::Data && spares_.size() < kSpares)
            spares_.push_back(std::move(op.bytes));
    }
}

void TPageWriter::finished(unsigned serial, const QString& path, const QString& failure)
{
    if (serial != serial_)
        return;  // a newer page was asked for meanwhile
    if (failure.isEmpty()) {
        emit written(path);
        return;
    }
    // After a failed write, further slices would be copied for nothing.
    turn_.stop();
    copying_ = false;
    Application::showError(failure);
}

} // namespace vorn
