#pragma once
// Writes the pane's text to a file without holding up typing: the pane is
// copied one slice per turn of the event loop, and a worker thread writes the
// slices and puts the file in place. An edit before the last slice drops the
// file, which would otherwise hold text from before and after it. Long
// documents' preview pages and recovery journals are written this way.
#include "platform/encoding.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace vorn {

class TEditPane;

// Where the copied text goes; used on the worker thread only. Its steps raise
// vorn::Error when they fail.
class TTextSink {
public:
    virtual ~TTextSink() = default;
    virtual void write(std::string_view bytes) = 0;
    // The whole text has come: the file goes in place. A sink dropped before
    // leaves no trace.
    virtual void finish() = 0;
};
// Opens the sink, on the worker thread. paneText: the text is the pane's
// UTF-8, the encoding asked for could not hold it.
using TTextSinkOpener = std::function<std::unique_ptr<TTextSink>(bool paneText)>;

class TPaneWriter : public QObject {
    Q_OBJECT
public:
    explicit TPaneWriter(TEditPane* pane, QObject* parent = nullptr);
    ~TPaneWriter() override;

    // Starts writing the pane's text in encoding, or in the pane's own UTF-8
    // where the encoding cannot hold it; drops a file under way.
    void start(TTextSinkOpener open, TextEncoding encoding);
    // Drops the file under way.
    void cancel();
    // Drops the file under way and waits until the worker has let go of it.
    void settle();

    // Bytes copied in one turn of the event loop (a slice), and most waiting
    // for the worker.
    static constexpr long kSlice = long{1} << 20;
    static constexpr std::size_t kQueued = std::size_t{4} << 20;

signals:
    // The file is in place.
    void written();
    void failed(const QString& message);
    // An edit came before the last slice: nothing was written.
    void dropped();

private:
    struct Op {
        enum Kind { Open, Data, Finish } kind;
        unsigned serial;
        std::string bytes;
        TTextSinkOpener open = {};
        bool paneText = false;
    };
    void begin(TTextSinkOpener open, TextEncoding encoding, bool paneText);
    void step();
    void post(Op op);
    void runWorker();
    void finished(unsigned serial, const QString& failure);

    TEditPane* pane_;
    QTimer turn_;
    TTextSinkOpener open_;
    TextEncoding encoding_ = TextEncoding::Utf8;
    long done_ = 0;  // pane bytes copied so far
    bool copying_ = false;
    unsigned serial_ = 0;  // of the file under way; older ones are dropped

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Op> ops_;
    std::size_t queued_ = 0;  // bytes in ops_
    unsigned current_ = 0;    // the serial the worker keeps; older ones go
    bool busy_ = false;       // the worker is on an op
    bool stopping_ = false;
    // Slices the worker has written, to be filled again while a file is
    // under way: a fresh one would fault in its pages on the typing thread.
    std::vector<std::string> spares_;
    std::thread worker_;
};

// The preview page, replaced as writeFile replaces it.
TTextSinkOpener pageSink(const std::string& path);

} // namespace vorn
