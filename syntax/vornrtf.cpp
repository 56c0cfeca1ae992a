// vornrtf: converts a source file to the RTF document the editor's colouring
// pass would produce, or lists its tokens.
#include "platform/errors.h"
#include "platform/files.h"
#include "syntax/converters.h"
#include "syntax/rtfstream.h"
#include "syntax/tokendump.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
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

// What a bus error in the mapped file says: the file shrank while it was
// read. Written before the file is mapped, since the handler may only call
// what is safe in a signal handler.
std::string busErrorMessage;

extern "C" void onBusError(int)
{
    const ssize_t written = ::write(2, busErrorMessage.data(), busErrorMessage.size());
    (void)written;
    ::_exit(1);
}

// The text to convert, NUL-terminated. A regular file is mapped, so the
// text is the page cache's own pages: a copy would take fresh memory, which
// the kernel clears page by page (and a virtual machine's host may first
// have to hand back). Past the file's end its last page reads zeros, which
// end the text; an empty page after that one holds a NUL even where the
// file fills it, or grows into it while it is read.
class Input {
public:
    explicit Input(const std::string* file)
    {
        if (!file) {
            owned_ = readStdin();
            text_ = owned_.c_str();
            return;
        }
        const vorn::UniqueFd fd(::open(file->c_str(), O_RDONLY | O_CLOEXEC));
        struct stat st {};
        if (fd.valid() && ::fstat(fd.get(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
            Map(fd.get(), static_cast<std::size_t>(st.st_size), *file);
        if (!map_) {
            owned_ = vorn::readFile(*file);
            text_ = owned_.c_str();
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

private:
    void Map(int fd, std::size_t size, const std::string& name)
    {
        const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
        const std::size_t span = ((size + page - 1) / page + 1) * page;
        void* area = ::mmap(nullptr, span, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (area == MAP_FAILED)
            return;
        int flags = MAP_PRIVATE | MAP_FIXED;
#ifdef MAP_POPULATE
        flags |= MAP_POPULATE;  // the page table in one go, not a fault for every few pages
#endif
        if (::mmap(area, size, PROT_READ, flags, fd, 0) == MAP_FAILED) {
            ::munmap(area, span);
            return;  // a file system that cannot map: read it instead
        }
        busErrorMessage = vorn::formatMessage(vorn::kCannotOpenFile, name) + "\n";
        struct sigaction action {};
        action.sa_handler = onBusError;
        ::sigaction(SIGBUS, &action, nullptr);
        map_ = area;
        mapSize_ = span;
        text_ = static_cast<const char*>(area);
    }

    std::string owned_;
    void* map_ = nullptr;
    std::size_t mapSize_ = 0;
    const char* text_ = "";
};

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
        converter->LoadText(input.Text());
        vorn::TFileStream out(1, "standard output");
        if (tokens) {
            out.Write(vorn::dumpTokens(*converter));
        } else {
            converter->WriteRtf(out);
        }
        return 0;
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
}
