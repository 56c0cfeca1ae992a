// vornrtf: converts a source file to the RTF document the editor's colouring
// pass would produce, or lists its tokens.
#include "platform/errors.h"
#include "platform/files.h"
#include "syntax/converters.h"
#include "syntax/rtfstream.h"
#include "syntax/tokendump.h"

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

// The text to convert, NUL-terminated. A regular file is read into memory
// of its own, which the kernel may back with huge pages: a text of
// megabytes then costs a few page faults, where mapping the file's own pages
// costs one for every 4 KB.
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
        if (fd.valid() && ::fstat(fd.get(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
            const auto size = static_cast<std::size_t>(st.st_size);
            constexpr std::size_t kHugePage = std::size_t(2) << 20;
            const std::size_t capacity = (size + kHugePage) / kHugePage * kHugePage;  // the NUL included
            void* p = ::mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (p != MAP_FAILED) {
                map_ = p;
                mapSize_ = capacity;
#ifdef MADV_HUGEPAGE
                ::madvise(p, capacity, MADV_HUGEPAGE);  // only advice: small pages do too
#endif
                char* text = static_cast<char*>(p);
                const std::ptrdiff_t got = vorn::readInto(fd.get(), text, size);
                if (got < 0)
                    vorn::raise(vorn::kCannotOpenFile, *file);
                text[got] = '\0';
                text_ = text;
            }
        }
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
