#include "gallery/thumbmaker.h"

#include "platform/errors.h"
#include "platform/files.h"
#include "platform/paths.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <sys/stat.h>
#include <thread>

namespace pixo {

namespace {

// The settings of one run, copied at its start: a run reads nothing that
// the window may change while it lets events through.
struct Job {
    std::vector<std::string> files;
    std::string outputDir;
    std::string prefix;
    TColor fill;
    TMode mode;
    int width, height;
    TZoom zoom;
    Limits limits;
    mode_t fileMode;
    bool operator==(const Job&) const = default;
};

std::string outputPath(const std::string& dir, const std::string& prefix, const std::string& picture)
{
    const std::string folder = dir.empty() ? vorn::folderOf(picture) : vorn::withTrailingSep(dir);
    return folder + prefix + vorn::fileNameOf(picture);
}

// The new thumbnail, written beside its final name and renamed over it only
// once it is complete; removed if it never gets that far.
class TempFile {
public:
    void create(const std::string& target)
    {
        std::string prefix = ".";
        prefix += vorn::fileNameOf(target);
        prefix += '.';
        if (!file_.create(vorn::folderOf(target), std::move(prefix)))
            vorn::raise(vorn::kCannotCreateFile, target);
    }

    void write(const std::vector<std::uint8_t>& bytes, const std::string& target)
    {
        if (!file_.write(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())))
            vorn::raise(vorn::kUnableToWrite, target);
        // Starts the write to the disk without waiting for it, so that the
        // flush at put-in-place finds little left to do.
        ::sync_file_range(file_.fd(), 0, 0, SYNC_FILE_RANGE_WRITE);
    }

    // Flushes the file to the disk.
    void finish(mode_t mode, const std::string& target)
    {
        if (!file_.finish(mode))
            vorn::raise(vorn::kUnableToWrite, target);
    }

    void commit(const std::string& target)
    {
        if (!file_.commit(vorn::fileNameOf(target)))
            vorn::raise(vorn::kCannotCreateFile, target);
    }

private:
    vorn::AtomicFile file_;
};

struct Thumb {
    std::string path;
    TempFile file;
    std::vector<std::uint8_t> jpeg;
    int width = 0, height = 0;
    bool flushed = false; // finish done ahead, by the pipeline
};

// Everything for one entry but making the thumbnail visible: the order of
// the checks is the order of the errors a user sees.
Thumb makeThumb(const Job& job, std::size_t k)
{
    const std::string& source = job.files[k];
    Thumb t;
    t.path = outputPath(job.outputDir, job.prefix, source);

    const vorn::UniqueFile in(std::fopen(source.c_str(), "rbe"));
    struct stat st {};
    if (!in || ::fstat(::fileno(in.get()), &st) != 0 || S_ISDIR(st.st_mode))
        vorn::raise(vorn::kCannotOpenFile, source);

    std::optional<Picture> picture;
    int W = job.width, H = job.height;
    if (job.mode == thCrop) {
        // Only the header is needed for the size; it is taken upright.
        picture.emplace(in.get(), source, job.limits);
        W = static_cast<int>(static_cast<long long>(picture->width()) * job.zoom / 100);
        H = static_cast<int>(static_cast<long long>(picture->height()) * job.zoom / 100);
    }
    t.file.create(t.path);
    if (W < 1)
        throw vorn::Error("Invalid Width");
    if (H < 1)
        throw vorn::Error("Invalid Height");
    if (static_cast<long long>(W) * H > job.limits.maxThumbPixels)
        throw vorn::Error("Thumbnail too large for " + source + " (" + std::to_string(W) + " x " +
                          std::to_string(H) + " pixels)");
    if (!picture)
        picture.emplace(in.get(), source, job.limits);

    // Fit by aspect ratio; halves round to even, offsets truncate toward zero.
    const double r = static_cast<double>(picture->width()) / picture->height();
    int dw, dh, x0, y0;
    if (r > 1) {
        dw = W;
        dh = static_cast<int>(std::nearbyint(W / r));
        x0 = 0;
        y0 = (H - dh) / 2;
    } else {
        dh = H;
        dw = static_cast<int>(std::nearbyint(H * r));
        y0 = 0;
        x0 = (W - dw) / 2;
    }
    Bitmap bitmap(W, H, job.fill);
    picture->draw(bitmap, x0, y0, dw, dh);
    picture.reset();

    t.jpeg = encodeJpeg(bitmap, 90, t.path);
    t.width = W;
    t.height = H;
    // Flushed when it is put in place, by the caller: a worker waiting for
    // the disk would leave its core idle.
    t.file.write(t.jpeg, t.path);
    return t;
}

// Worker threads make thumbnails ahead; the caller takes them in order.
// Finished ones wait for the caller with their file open: how many may wait
// is bounded, and so is the memory of their bytes. One more thread flushes
// them to the disk, in order, while the caller does other work: it waits
// for the disk, not for a core.
class Pipeline {
public:
    Pipeline(Job job, int threads) : job_(std::move(job)), slots_(job_.files.size()), lookahead_(lookahead())
    {
        for (int i = 0; i < threads; ++i)
            workers_.emplace_back([this] { work(); });
        workers_.emplace_back([this] { flush(); });
    }
    ~Pipeline()
    {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        changed_.notify_all();
        for (auto& w : workers_)
            w.join();
    }

    const Job& job() const { return job_; }

    // Waits for entry k, letting events through meanwhile; rethrows its error.
    Thumb take(std::size_t k, const std::function<void()>& idle)
    {
        std::unique_lock lock(mutex_);
        while (!slots_[k].flushed) {
            if (idle) {
                lock.unlock();
                idle();
                lock.lock();
                changed_.wait_for(lock, std::chrono::milliseconds(20), [&] { return slots_[k].flushed; });
            } else {
                changed_.wait(lock, [&] { return slots_[k].flushed; });
            }
        }
        Slot slot = std::move(slots_[k]);
        slots_[k] = Slot{};
        taken_ = k + 1;
        if (slot.thumb)
            waitingBytes_ -= slot.thumb->jpeg.size();
        if (slot.error) {
            stop_ = true;
            changed_.notify_all();
            std::rethrow_exception(slot.error);
        }
        changed_.notify_all();
        return std::move(*slot.thumb);
    }

private:
    static constexpr std::size_t kMaxWaitingBytes = std::size_t{32} << 20;
    static constexpr int kWorkerNice = 5;

    // Entries made ahead of the caller: each waiting one holds two files
    // open (its folder and itself). Enough for a whole gallery to be made
    // while its pages are written, within the process's open-file limit.
    static std::size_t lookahead()
    {
        rlimit limit{};
        rlim_t files = 1024;
        if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
            files = limit.rlim_cur;
        const rlim_t spare = files > 512 ? (files - 256) / 3 : 64;
        return static_cast<std::size_t>(std::clamp<rlim_t>(spare, 64, 4096));
    }

    struct Slot {
        bool done = false;
        bool flushed = false;
        std::optional<Thumb> thumb;
        std::exception_ptr error;
    };

    void work()
    {
        // Below the thread that started the run: it writes a gallery's pages
        // and copies (or runs the window) meanwhile, a little work at a time
        // that would otherwise wait for a core behind each picture's decode.
        // Lowering a thread's own priority needs no privilege.
        const auto self = static_cast<id_t>(::syscall(SYS_gettid));
        errno = 0;
        const int nice = ::getpriority(PRIO_PROCESS, self);
        if (errno == 0)
            ::setpriority(PRIO_PROCESS, self, std::min(nice + kWorkerNice, 19));
        for (;;) {
            std::size_t k;
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [&] {
                    return stop_ || next_ >= slots_.size() ||
                           (next_ < taken_ + lookahead_ && waitingBytes_ < kMaxWaitingBytes);
                });
                if (stop_ || next_ >= slots_.size())
                    return;
                k = next_++;
            }
            Slot slot;
            try {
                slot.thumb.emplace(makeThumb(job_, k));
            } catch (...) {
                slot.error = std::current_exception();
            }
            slot.done = true;
            {
                std::lock_guard lock(mutex_);
                if (slot.thumb)
                    waitingBytes_ += slot.thumb->jpeg.size();
                slots_[k] = std::move(slot);
                // Nothing after a failed entry is started.
                if (slots_[k].error)
                    next_ = slots_.size();
            }
            changed_.notify_all();
        }
    }

    // Flushes made entries in order; stops at the first error, which the
    // caller raises when it gets there.
    void flush()
    {
        for (std::size_t k = 0; k < slots_.size(); ++k) {
            Thumb* thumb = nullptr;
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [&] { return stop_ || slots_[k].done; });
                if (stop_)
                    return;
                if (slots_[k].error) {
                    slots_[k].flushed = true;
                    changed_.notify_all();
                    return;
                }
                // The slot is the caller's only once it is flushed: nothing
                // else moves it meanwhile.
                thumb = &*slots_[k].thumb;
            }
            std::exception_ptr error;
            try {
                thumb->file.finish(job_.fileMode, thumb->path);
                thumb->flushed = true;
            } catch (...) {
                error = std::current_exception();
            }
            {
                std::lock_guard lock(mutex_);
                if (error) {
                    waitingBytes_ -= thumb->jpeg.size();
                    slots_[k].thumb.reset();
                    slots_[k].error = error;
                    next_ = slots_.size();
                }
                slots_[k].flushed = true;
            }
            changed_.notify_all();
            if (error)
                return;
        }
    }

    const Job job_;
    std::vector<Slot> slots_;
    const std::size_t lookahead_;
    std::size_t next_ = 0, taken_ = 0;
    std::size_t waitingBytes_ = 0; // of finished entries not taken yet
    bool stop_ = false;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::thread> workers_;
};

int workerCount(int wanted, std::size_t files)
{
    const int threads = wanted > 0 ? wanted : static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(threads, 1, static_cast<int>(std::min<std::size_t>(files, 16)));
}

} // namespace

struct TThumbMaker::Ahead {
    Pipeline pipeline;
};

TThumbMaker::TThumbMaker() = default;
TThumbMaker::~TThumbMaker() = default;

std::string TThumbMaker::OutputPath(const std::string& picture) const
{
    return outputPath(OutputDir, FilePrefix, picture);
}

void TThumbMaker::StartAhead(TZoom zoom, const std::string& outputDir, const std::string& prefix)
{
    ahead_.reset();
    Job job{InFiles, outputDir, prefix, FillColor, Mode, Width, Height, zoom, limits, static_cast<mode_t>(vorn::newFileMode())};
    if (job.files.empty())
        return;
    const int threads = workerCount(Threads, job.files.size());
    ahead_.reset(new Ahead{Pipeline(std::move(job), threads)});
}

void TThumbMaker::CancelAhead()
{
    ahead_.reset();
}

void TThumbMaker::MakeThumbs()
{
    Job job{InFiles, OutputDir, FilePrefix, FillColor, Mode, Width, Height, ZoomOut, limits, static_cast<mode_t>(vorn::newFileMode())};
    // A run started ahead under other settings made thumbnails nobody wants.
    std::unique_ptr<Ahead> ahead = std::move(ahead_);
    if (ahead && !(ahead->pipeline.job() == job))
        ahead.reset();
    const std::size_t n = job.files.size();
    if (n == 0)
        return;
    const int threads = workerCount(Threads, n);

    const mode_t fileMode = job.fileMode;
    auto publish = [&](Thumb& t, std::size_t k) {
        if (!t.flushed)
            t.file.finish(fileMode, t.path);
        t.file.commit(t.path);
        if (OnThumbCreated)
            OnThumbCreated(t.path, static_cast<int>(k + 1), static_cast<int>(n),
                           TJPEGImage{t.jpeg.data(), t.jpeg.size(), t.width, t.height});
        if (OnProcessEvents)
            OnProcessEvents();
    };

    if (!ahead && threads == 1) {
        for (std::size_t k = 0; k < n; ++k) {
            Thumb t = makeThumb(job, k);
            publish(t, k);
        }
        return;
    }
    if (!ahead)
        ahead.reset(new Ahead{Pipeline(std::move(job), threads)});
    for (std::size_t k = 0; k < n; ++k) {
        Thumb t = ahead->pipeline.take(k, OnProcessEvents);
        publish(t, k);
    }
}

} // namespace pixo
