/*
 * Copies a pane's text slice by slice on the event loop's thread and passes it through a queue of
 * open, data and finish operations to a worker, which does the disk work. A serial number ties
 * each operation to its file, and raising it drops the file: the worker lets go of a sink whose
 * serial is out of date. The mutex guards the queue, its byte count, the current serial, the spare
 * slices and the two worker flags. Results return as queued calls and are ignored once the serial
 * has moved on.
 */
#include "editor/panewriter.h"

#include "editor/pane.h"
#include "platform/errors.h"
#include "platform/files.h"

#include <algorithm>

namespace vorn {

namespace {

// Spare slices kept at most.
constexpr std::size_t kSpares = 5;

class PageSink : public TTextSink {
public:
    explicit PageSink(const std::string& path) : file_(path, AtLink::Replace) {}
    void write(std::string_view bytes) override { file_.write(bytes); }
    void finish() override { file_.commit(); }

private:
    FileReplacement file_;
};

} // namespace

TTextSinkOpener pageSink(const std::string& path)
{
    return [path](bool) { return std::make_unique<PageSink>(path); };
}

TPaneWriter::TPaneWriter(TEditPane* pane, QObject* parent) : QObject(parent), pane_(pane)
{
    turn_.setInterval(0);
    connect(&turn_, &QTimer::timeout, this, &TPaneWriter::step);
    // The pane tells of an edit just before it happens.
    connect(pane_, &QsciScintillaBase::SCN_MODIFIED, this,
            [this](int, int type, const char*, int, int, int, int, int, int, int) {
                constexpr int kEdits = QsciScintillaBase::SC_MOD_BEFOREINSERT | QsciScintillaBase::SC_MOD_BEFOREDELETE |
                                       QsciScintillaBase::SC_MOD_INSERTTEXT | QsciScintillaBase::SC_MOD_DELETETEXT;
                // copying_ is false once the last slice is taken, so a later edit leaves the file
                // alone. One edit sends a notice before and one after; cancel clears the flag at
                // the first, so dropped is emitted once.
                if (!copying_ || !(type & kEdits))
                    return;
                cancel();
                emit dropped();
            });
    worker_ = std::thread([this] { runWorker(); });
}

TPaneWriter::~TPaneWriter()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    worker_.join();
}

void TPaneWriter::start(TTextSinkOpener open, TextEncoding encoding)
{
    begin(std::move(open), encoding, false);
}

void TPaneWriter::begin(TTextSinkOpener open, TextEncoding encoding, bool paneText)
{
    cancel();
    open_ = std::move(open);
    encoding_ = encoding;
    done_ = 0;
    copying_ = true;
    // The opener is copied into the operation and also kept in open_, since step may have to begin
    // the file again in UTF-8.
    post({Op::Open, serial_, {}, open_, paneText});
    turn_.setInterval(0);
    turn_.start();
}

void TPaneWriter::cancel()
{
    turn_.stop();
    copying_ = false;
    // Raised even when nothing is under way, so a result the worker has already sent for the old
    // file fails the test in finished.
    ++serial_;
    {
        std::lock_guard lock(mutex_);
        current_ = serial_;  // the worker drops what it holds of older files
        for (Op& op : ops_)
            if (op.kind == Op::Data && spares_.size() < kSpares)
                spares_.push_back(std::move(op.bytes));
        ops_.clear();
        queued_ = 0;
    }
    wake_.notify_all();
}

void TPaneWriter::settle()
{
    cancel();
    std::unique_lock lock(mutex_);
    wake_.wait(lock, [this] { return !busy_; });
}

void TPaneWriter::post(Op op)
{
    {
        std::lock_guard lock(mutex_);
        queued_ += op.bytes.size();
        ops_.push_back(std::move(op));
    }
    wake_.notify_all();
}

void TPaneWriter::step()
{
    const long length = pane_->length();
    // An empty pane ends here on the first turn: its file gets an open and a finish with no data
    // between.
    if (done_ >= length) {
        post({Op::Finish, serial_, {}});
        copying_ = false;
        turn_.stop();
        return;
    }
    std::string slice;
    {
        std::lock_guard lock(mutex_);
        // In UTF-8, four full slices of 1 MiB reach the 4 MiB limit, and the fifth is not copied
        // until the worker takes one.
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
        slice.resize(slice.size() - cutTail(slice));  // a split character waits for the next slice
    // Bytes cut from the tail are not counted, so the next slice copies them again: with 2 cut
    // from 1048576, done_ grows by 1048574.
    done_ += static_cast<long>(slice.size());
    if (encoding_ != TextEncoding::Utf8) {
        // The slices sent so far are in the code page, so on failure the whole file is started
        // afresh rather than continued in UTF-8.
        try {
            std::string converted = fromPane(slice, encoding_);
            slice.swap(converted);
        } catch (const Error&) {
            // A character the code page cannot hold is reported when
            // saving; the file holds the text as the pane has it.
            begin(open_, TextEncoding::Utf8, true);
            return;
        }
    }
    post({Op::Data, serial_, std::move(slice)});
}

void TPaneWriter::runWorker()
{
    std::unique_ptr<TTextSink> sink;
    unsigned serial = 0;  // of the file in sink, or of the one that failed
    std::unique_lock lock(mutex_);
    for (;;) {
        // The last condition wakes the worker with an empty queue, so a cancelled file's sink goes
        // without waiting for the next file.
        wake_.wait(lock, [&] { return stopping_ || !ops_.empty() || (sink && serial != current_); });
        if (stopping_)
            return;  // a file not put in place leaves no trace
        if (sink && serial != current_) {
            busy_ = true;
            lock.unlock();
            sink.reset();
            lock.lock();
            busy_ = false;
            wake_.notify_all();
        }
        if (ops_.empty())
            continue;
        Op op = std::move(ops_.front());
        ops_.pop_front();
        queued_ -= op.bytes.size();
        busy_ = true;
        lock.unlock();
        QString failure;
        bool report = false;
        try {
            switch (op.kind) {
            case Op::Open:
                sink.reset();
                // Set before the open, so a failed open leaves a null sink and the file's later
                // data and finish do nothing.
                serial = op.serial;
                sink = op.open(op.paneText);
                break;
            case Op::Data:
                if (sink && serial == op.serial)
                    sink->write(op.bytes);
                break;
            case Op::Finish:
                if (sink && serial == op.serial) {
                    sink->finish();
                    sink.reset();
                    report = true;
                }
                {
                    std::lock_guard hold(mutex_);
                    std::vector<std::string>().swap(spares_);  // no room kept between files
                }
                break;
            }
        } catch (const std::exception& e) {
            sink.reset();
            failure = QString::fromLocal8Bit(e.what());
            report = true;
        }
        if (report) {
            const unsigned which = op.serial;
            QMetaObject::invokeMethod(
                this, [this, which, failure] { finished(which, failure); }, Qt::QueuedConnection);
        }
        lock.lock();
        if (op.kind == Op::Data && spares_.size() < kSpares)
            spares_.push_back(std::move(op.bytes));
        busy_ = false;
        wake_.notify_all();
    }
}

void TPaneWriter::finished(unsigned serial, const QString& failure)
{
    if (serial != serial_)
        return;  // a newer file was asked for meanwhile
    if (failure.isEmpty()) {
        emit written();
        return;
    }
    // A failure can come while slices are still being copied; those already queued find no sink.
    turn_.stop();
    copying_ = false;
    emit failed(failure);
}

} // namespace vorn
