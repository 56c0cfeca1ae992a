#pragma once
// Writes the preview page of a long document without holding up typing: the
// pane is copied a slice per turn of the event loop, and a worker thread
// writes the slices and puts the page in place. An edit before the last slice
// drops the page, which would otherwise hold text from before and after it.
#include "platform/encoding.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vorn {

class TEditPane;

class TPageWriter : public QObject {
    Q_OBJECT
public:
    explicit TPageWriter(TEditPane* pane, QObject* parent = nullptr);
    ~TPageWriter() override;

    // Starts writing the pane's text to path in encoding, or in the pane's
    // own UTF-8 where the encoding cannot hold it; drops a page under way.
    void start(const QString& path, TextEncoding encoding);
    void cancel();
    bool busy() const { return copying_; }

    // Most bytes copied in one turn of the event loop, and most waiting for
    // the worker.
    static constexpr long kSlice = long{4} << 20;
    static constexpr std::size_t kQueued = std::size_t{16} << 20;

signals:
    // The page is in place.
    void written(const QString& path);
    // An edit came before the last slice: nothing was written.
    void dropped();

private:
    struct Op {
        enum Kind { Open, Data, Commit } kind;
        unsigned serial;
        std::string bytes;  // Open: the path
    };
    void step();
    void restartRaw();
    void post(Op op);
    void runWorker();
    void finished(unsigned serial, const QString& path, const QString& failure);

    TEditPane* pane_;
    QTimer turn_;
    QString path_;
    TextEncoding encoding_ = TextEncoding::Utf8;
    long done_ = 0;   // pane bytes copied so far
    bool copying_ = false;
    unsigned serial_ = 0;  // of the page under way; older ones are dropped

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Op> ops_;
    std::size_t queued_ = 0;  // bytes in ops_
    // Slices the worker has written, to be filled again: a fresh one would
    // fault in its pages on the typing thread.
    std::vector<std::string> spares_;
    unsigned current_ = 0;    // serial the worker must keep; set under mutex_
    bool stopping_ = false;
    std::thread worker_;
};

} // namespace vorn
