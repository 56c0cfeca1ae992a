// vornrtf: converts a source file to the RTF document the editor's colouring
// pass would produce, or lists its tokens.
#include "platform/errors.h"
#include "platform/files.h"
#include "syntax/converters.h"
#include "syntax/rtfstream.h"
#include "syntax/splitrtf.h"
#include "syntax/tokendump.h"

#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <cstdlib>
#include <sched.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char* const kUsage =
    "Usage: vornrtf [--syntax NAME] [--tokens] [FILE]\n"
    "Converts FILE (or standard input) to RTF on standard output, coloured as the\n"
    "editor colours it for the syntax name NAME: HTML, PHP, \"JAVA SCRIPT\", VBSCRIPT,\n"
    "\"DELPHI SCRIPT\", SQL, XML or CSS (exact case; any other text, and no option, is\n"
    "HTML).\n"
    "The text ends at its first NUL byte, as in the editor.\n"
    "  --syntax NAME  the syntax name (also --syntax=NAME)\n"
    "  --tokens       print one line per token instead: the colour index and the\n"
    "                 token's bytes in double quotes, escaped as in C\n"
    "  --help         show this text\n";

std::string readStdin()
{
    std::string data;
    if (!vorn::readAll(0, data))
        vorn::raise(vorn::kCannotOpenFile, "standard input");
    return data;
}

// Texts from this size on are scanned in two halves at once.
constexpr std::size_t kSplitFrom = 256 * 1024;

// The text to convert, NUL-terminated. A regular file is mapped: its
// pages in the page cache become the text's, with no copy, and one more page
// of zeros behind them holds the NUL where the file fills its last page.
class Input {
public:
    explicit Input(const std::string* file)
    {
        if (!file) {
            owned_ = readStdin();
            text_ = owned_.c_str();
            size_ = owned_.size();
            return;
        }
        const vorn::UniqueFd fd(::open(file->c_str(), O_RDONLY | O_CLOEXEC));
        struct stat st {};
        if (fd.valid() && ::fstat(fd.get(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
            const auto size = static_cast<std::size_t>(st.st_size);
            const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
            const std::size_t capacity = (size / page + 1) * page;  // the NUL included
            void* p = ::mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (p != MAP_FAILED) {
                map_ = p;
                mapSize_ = capacity;
                if (::mmap(p, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_FIXED, fd.get(), 0) != MAP_FAILED) {
                    // A private copy of the last page: the NUL stays put
                    // whatever is appended to the file meanwhile.
                    char* text = static_cast<char*>(p);
                    text[size] = '\0';
                    text_ = text;
                    size_ = size;
                } else {
                    ::munmap(map_, mapSize_);
                    map_ = nullptr;
                }
            }
        }
        if (!map_) {
            owned_ = vorn::readFile(*file);
            text_ = owned_.c_str();
            size_ = owned_.size();
        }
    }
    ~Input()
    {
        if (map_)
            ::munmap(map_, mapSize_);
    }
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;
    const char* Text() const { return text_; }
    // The bytes read, the text's first NUL and what follows it included.
    std::size_t Size() const { return size_; }

private:
    std::string owned_;
    void* map_ = nullptr;
    std::size_t mapSize_ = 0;
    const char* text_ = "";
    std::size_t size_ = 0;
};

// Whether a core of those this process may run on stands idle: the
// kernel's count of runnable tasks now (this one among them) leaves one
// over, and so did the last minute's average, which a moment's lull in
// others' work does not fool. On a busy machine a second thread would only
// queue behind others and add its own costs.
bool idleCore()
{
    cpu_set_t cpus;
    CPU_ZERO(&cpus);
    if (::sched_getaffinity(0, sizeof cpus, &cpus) != 0 || CPU_COUNT(&cpus) < 2)
        return false;
    const vorn::UniqueFd fd(::open("/proc/loadavg", O_RDONLY | O_CLOEXEC));
    char buf[128];
    const ssize_t n = fd.valid() ? ::read(fd.get(), buf, sizeof buf - 1) : -1;
    if (n <= 0)
        return false;
    buf[n] = '\0';
    // "0.52 0.58 0.59 2/128 4242": the fourth field's first number.
    const char* p = buf;
    for (int field = 0; field < 3 && p; ++field)
        if ((p = std::strchr(p, ' ')))
            ++p;
    if (!p)
        return false;
    const long runnable = std::strtol(p, nullptr, 10);
    const double minute = std::strtod(buf, nullptr);
    return runnable >= 1 && runnable < CPU_COUNT(&cpus) && minute + 0.5 < CPU_COUNT(&cpus);
}

} // namespace

int main(int argc, char** argv)
{
    std::string syntax = "HTML";
    std::string file;
    bool haveFile = false;
    bool tokens = false;
    try {
        for (int i = 1; i < argc; ++i) {
            std::string a = argv[i];
            if (a == "--help" || a == "-h") {
                std::cout << kUsage;
                return 0;
            } else if (a == "--tokens") {
                tokens = true;
            } else if (a == "--syntax") {
                if (i + 1 >= argc) {
                    std::cerr << "vornrtf: --syntax needs a name\n" << kUsage;
                    return 2;
                }
                syntax = argv[++i];
            } else if (a.rfind("--syntax=", 0) == 0) {
                syntax = a.substr(9);
            } else if (a == "-") {
                haveFile = false;
            } else if (a.size() > 1 && a[0] == '-' && a != "--") {
                std::cerr << "vornrtf: unknown option " << a << "\n" << kUsage;
                return 2;
            } else {
                if (a == "--") {
                    if (++i >= argc)
                        break;
                    a = argv[i];
                }
                if (haveFile) {
                    std::cerr << "vornrtf: only one FILE may be given\n" << kUsage;
                    return 2;
                }
                file = a;
                haveFile = true;
            }
        }

        Input input(haveFile ? &file : nullptr);
        auto converter = vorn::createConverter(syntax);
        vorn::TFileStream out(1, "standard output");
        if (tokens) {
            converter->LoadText(input.Text());
            out.Write(vorn::dumpTokens(*converter));
        } else if (input.Size() >= kSplitFrom && idleCore()) {
            // The latter half goes to a second core.
            const std::size_t length = std::strlen(input.Text());
            auto second = vorn::createConverter(syntax);
            vorn::writeRtfSplit(*converter, *second, input.Text(), length, length / 2, out);
        } else {
            converter->LoadText(input.Text());
            converter->WriteRtf(out);
        }
        return 0;
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
}
