#include "gallery/page_builder.h"

#include "platform/errors.h"
#include "platform/files.h"
#include "platform/paths.h"

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pixo {

namespace {

const std::string kLink = "<p align=\"Center\"><a href=\"";
const std::string kFont = "\"><font face=\"Arial\" size=\"3\">";
const std::string kSpace = "&nbsp&nbsp&nbsp&nbsp";

std::string topNext(const std::string& next)
{
    return kLink + next + kFont + "Next &gt</a></p>";
}

std::string topBack(const std::string& back)
{
    return kLink + back + kFont + "&lt Back</a></p>";
}

std::string backAndNext(const std::string& back, const std::string& next)
{
    return kLink + back + kFont + "&lt Back</a>" + kSpace + "<a href=\"" + next + "\">Next &gt</a></p>";
}

std::string bottomBack(const std::string& back)
{
    return kLink + back + kFont + "&lt Back</a></p></font>";
}

std::string bottomNext(const std::string& next)
{
    return kLink + next + kFont + "Next &gt</font></a></p>";
}

std::string footer()
{
    return kLink + kMakerAddress + kFont + "Made with the free Vorn Web Thumbnail Creator </font></a></p>";
}

// The pages declare no character set, and a browser reads a URL's bytes in the
// page's guessed one: every byte that is not ASCII, a control byte, or one of
// " # % & ? \ (which end the attribute, start a fragment or query, start an
// escape or entity, or turn into a slash) goes as %XX. Other ASCII names stay
// as they are.
std::string urlName(const std::string& name)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(name.size());
    for (const char ch : name) {
        const auto b = static_cast<unsigned char>(ch);
        if (b >= 0x80 || b < 0x20 || b == 0x7F || std::strchr("\"#%&?\\", ch)) {
            out += '%';
            out += hex[b >> 4];
            out += hex[b & 15];
        } else {
            out += ch;
        }
    }
    return out;
}

// Windows-1252's characters for the bytes 0x80 to 0x9F (0: none); other bytes
// that are not UTF-8 are taken as Latin-1, as the editor takes such text.
const char16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};

// Length of the valid UTF-8 sequence at text[i] and its code point; 0 when
// the byte there starts none.
std::size_t utf8At(const std::string& text, std::size_t i, char32_t& cp)
{
    const auto b0 = static_cast<unsigned char>(text[i]);
    std::size_t n = b0 >= 0xF0 && b0 <= 0xF4 ? 4 : b0 >= 0xE0 ? 3 : b0 >= 0xC2 && b0 < 0xE0 ? 2 : 0;
    if (n == 0 || b0 > 0xF4 || i + n > text.size())
        return 0;
    cp = b0 & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k) {
        const auto b = static_cast<unsigned char>(text[i + k]);
        if ((b & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (b & 0x3F);
    }
    const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < least[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return n;
}

// Text for the page: characters beyond ASCII as numeric character references,
// which mean the same whatever character set the browser guesses.
std::string htmlText(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b < 0x80) {
            out += text[i++];
            continue;
        }
        char32_t cp = 0;
        std::size_t n = utf8At(text, i, cp);
        if (n == 0) {
            cp = b >= 0xA0 ? b : kCp1252High[b - 0x80] ? kCp1252High[b - 0x80] : 0xFFFD;
            n = 1;
        }
        out += "&#" + std::to_string(static_cast<unsigned long>(cp)) + ";";
        i += n;
    }
    return out;
}

// The rest of in's bytes appended to out: inside the kernel where the file
// systems allow it (no trip through this process's memory), else read and
// written here. A copy that ends at once is retried the slow way: some file
// systems give no bytes this way for files that have them.
bool copyBytes(int in, int out)
{
    bool copied = false;
    for (;;) {
        const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, std::size_t{1} << 30, 0);
        if (n > 0) {
            copied = true;
            continue;
        }
        if (n == 0 && copied)
            return true;
        if (n < 0 && errno == EINTR)
            continue;
        if (copied)
            return false;
        break;
    }
    return vorn::readChunks(in, [&](std::string_view piece) { return vorn::writeAll(out, piece); });
}

// Copies unless the target exists; a copy appears under its name only when
// complete and flushed, and never replaces a file that appeared meanwhile.
// Failures are not reported: the page links to the name anyway. Each copy's
// write to the disk starts as soon as it is copied; a few threads flush the
// copies and put them in place while the next ones are copied, so that the
// pages wait neither for the disk nor, on a busy machine, for a core after
// each flush.
class Copier {
public:
    Copier() = default;
    Copier(const Copier&) = delete;
    Copier& operator=(const Copier&) = delete;
    ~Copier() { finishAll(); }

    void copy(const std::string& from, const std::string& to)
    {
        if (::access(to.c_str(), F_OK) == 0)
            return;
        const vorn::UniqueFd in(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
        if (!in.valid())
            return;
        Pending p;
        std::string prefix = ".";
        prefix += vorn::fileNameOf(to);
        prefix += '.';
        if (!p.file.create(vorn::folderOf(to), std::move(prefix)))
            return;
        if (!copyBytes(in.get(), p.file.fd()))
            return;
        ::sync_file_range(p.file.fd(), 0, 0, SYNC_FILE_RANGE_WRITE);
        p.name = vorn::fileNameOf(to);
        startThreads();
        if (threads_.empty()) {
            put(p);
            return;
        }
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return queue_.size() < kWaiting; });
            queue_.push_back(std::move(p));
        }
        changed_.notify_all();
    }

    // Returns once every copy is in place (or failed).
    void finishAll() noexcept
    {
        {
            std::lock_guard lock(mutex_);
            closing_ = true;
        }
        changed_.notify_all();
        for (std::thread& t : threads_)
            t.join();
        threads_.clear();
        closing_ = false;
    }

private:
    static constexpr std::size_t kThreads = 3;
    static constexpr std::size_t kWaiting = 8; // copies, each holding its files open

    struct Pending {
        vorn::AtomicFile file;
        std::string name;
    };

    static void put(Pending& p) noexcept
    {
        if (p.file.finish(static_cast<mode_t>(vorn::newFileMode())))
            p.file.commitUnlessExists(p.name);
    }

    void startThreads()
    {
        if (started_)
            return;
        started_ = true;
        try {
            for (std::size_t i = 0; i < kThreads; ++i)
                threads_.emplace_back([this] { flush(); });
        } catch (const std::system_error&) {
            // Fewer threads, or none: the copies are put in place here.
        }
    }

    void flush()
    {
        for (;;) {
            Pending p;
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [&] { return closing_ || !queue_.empty(); });
                if (queue_.empty())
                    return;
                p = std::move(queue_.front());
                queue_.pop_front();
            }
            changed_.notify_all();
            put(p);
        }
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Pending> queue_;
    bool closing_ = false;
    bool started_ = false;
    std::vector<std::thread> threads_;
};

std::optional<int> intOrNothing(const std::string& text)
{
    try {
        return vorn::strToInt(text);
    } catch (const vorn::Error&) {
        return std::nullopt;
    }
}

// The template's lines; each gets CR LF when the page is written.
std::vector<std::string> splitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            lines.push_back(text.substr(start, i - start));
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < text.size())
        lines.push_back(text.substr(start));
    return lines;
}

} // namespace

std::string PageBuilder::pageFileName(const std::string& base, long long k)
{
    return k == 0 ? base + ".htm" : base + std::to_string(k) + ".htm";
}

void PageBuilder::message(const std::string& text)
{
    if (onMessage)
        onMessage(text);
}

void PageBuilder::add(const std::string& line)
{
    buffer_ += line;
    buffer_ += "\r\n";
}

void PageBuilder::addHead(const GallerySettings& s)
{
    if (s.useTemplate) {
        for (const std::string& line : splitLines(vorn::readFile(s.templateFile)))
            add(line);
        return;
    }
    add("<html>");
    add("<head>");
    add("<title>" + htmlText(s.title) + "</title>");
    add("<meta name=\"GENERATOR\" content=\"Vorn Web Thumbnail Creator\">");
    add("</head>");
    add("<body bgcolor=\"" + s.colors[0] + "\" text=\"" + s.colors[1] + "\" link=\"" + s.colors[2] + "\" vlink=\"" +
        s.colors[3] + "\" alink=\"" + s.colors[4] + "\">");
    add("<h1><div align=\"center\">" + htmlText(s.title) + "</div></h1>");
}

void PageBuilder::writePage(const std::string& folder, const std::string& name)
{
    vorn::writeFile(vorn::joinPath(folder, name), buffer_);
    buffer_.clear();
}

void PageBuilder::buildPages(const GallerySettings& s, TThumbMaker& thumbs)
{
    message("Creating pages and Copy images");
    const long long T = static_cast<long long>(s.pictures.size());
    long long c = 0, row = 1, n = 0, k = 0;
    const long long R = vorn::strToInt(s.rows);
    const long long P = vorn::strToInt(s.perRow);
    const std::string& B = s.pageName;
    const std::string folder = s.output.empty() ? vorn::rootFolder() : s.output;
    auto N = [&](long long page) { return pageFileName(B, page); };
    auto L = [&](long long page) { return urlName(N(page)); }; // N(page) in a link

    buffer_.clear();
    addHead(s);
    add("<hr>");
    if (T >= R * P + 1)
        add(topNext(L(1)));
    if (onStarted)
        onStarted();

    ::mkdir(vorn::joinPath(folder, "images").c_str(), 0777);
    ::mkdir(vorn::joinPath(folder, "thumbs").c_str(), 0777);

    // The other cores make the thumbnails while this one writes the pages and
    // waits for the copies to reach the disk; they show only when the maker
    // runs. A zoom that is no number fails at the end, as it always did.
    if (const std::optional<int> zoom = intOrNothing(s.zoom))
        thumbs.StartAhead(static_cast<TZoom>(*zoom), vorn::joinPath(folder, "thumbs"), s.prefix);
    struct CancelUnlessDone {
        TThumbMaker& thumbs;
        bool done = false;
        ~CancelUnlessDone()
        {
            if (!done)
                thumbs.CancelAhead();
        }
    } ahead{thumbs};
    Copier copier;

    long long firstOnPage = 0;
    for (;;) {
        if (c >= T) {
            if (k >= 1)
                add(bottomBack(L(k - 1)));
            add("<hr>");
            add(footer());
            writePage(folder, N(k));
            break;
        }
        // A page full of nothing (one row of zero pictures) would start
        // empty pages for ever: a page takes at least one picture.
        if (row == R && n == P && c > firstOnPage) {
            add(k == 0 ? bottomNext(L(1)) : backAndNext(L(k - 1), L(k + 1)) + "</font>");
            add("<hr>");
            add(footer());
            writePage(folder, N(k));
            ++k;
            addHead(s);
            add("<hr>");
            add(T - c < R * P + 1 ? topBack(L(k - 1)) : backAndNext(L(k - 1), L(k + 1)));
            row = 1;
            n = 0;
            firstOnPage = c;
            continue;
        }
        if (n == P) {
            add("<br><br>");
            ++row;
            n = 0;
        }
        message("Creating pages and Copy images");
        ++c;
        if (onProgress)
            onProgress(static_cast<int>(c), static_cast<int>(T));
        add(n == 0 ? "<div align=\"Center\">" : kSpace);
        const std::string& picture = s.pictures[static_cast<std::size_t>(c - 1)];
        const std::string F = vorn::fileNameOf(picture);
        add("<a href=\"images/" + urlName(F) + "\"><img src=\"" + "thumbs/" + urlName(s.prefix + F) + "\"></a>");
        copier.copy(picture, vorn::joinPath(vorn::joinPath(folder, "images"), F));
        ++n;
    }
    copier.finishAll();
    ahead.done = true;
    message("Creating thumbnails..");
    // One unsigned byte: 300 becomes 44.
    thumbs.ZoomOut = static_cast<TZoom>(vorn::strToInt(s.zoom));
    thumbs.OutputDir = vorn::joinPath(folder, "thumbs");
    thumbs.FilePrefix = s.prefix;
}

} // namespace pixo
