#include "gallery/page_builder.h"

#include "platform/errors.h"
#include "platform/files.h"
#include "platform/paths.h"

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

// Copies unless the target exists; the copy appears under its name only when
// complete, and never replaces a file that appeared meanwhile. Failures are
// not reported: the page links to the name anyway.
void copyUnlessExists(const std::string& from, const std::string& to)
{
    if (::access(to.c_str(), F_OK) == 0)
        return;
    const vorn::UniqueFd in(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
    if (!in.valid())
        return;
    vorn::AtomicFile out;
    if (!out.create(vorn::folderOf(to), "." + vorn::fileNameOf(to) + "."))
        return;
    if (vorn::readChunks(in.get(), [&](std::string_view piece) { return out.write(piece); }) &&
        out.finish(static_cast<mode_t>(vorn::newFileMode())))
        out.commitUnlessExists(vorn::fileNameOf(to));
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
    add("<title>" + s.title + "</title>");
    add("<meta name=\"GENERATOR\" content=\"Vorn Web Thumbnail Creator\">");
    add("</head>");
    add("<body bgcolor=\"" + s.colors[0] + "\" text=\"" + s.colors[1] + "\" link=\"" + s.colors[2] + "\" vlink=\"" +
        s.colors[3] + "\" alink=\"" + s.colors[4] + "\">");
    add("<h1><div align=\"center\">" + s.title + "</div></h1>");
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

    buffer_.clear();
    addHead(s);
    add("<hr>");
    if (T >= R * P + 1)
        add(topNext(N(1)));
    if (onStarted)
        onStarted();

    ::mkdir(vorn::joinPath(folder, "images").c_str(), 0777);
    ::mkdir(vorn::joinPath(folder, "thumbs").c_str(), 0777);

    long long firstOnPage = 0;
    for (;;) {
        if (c >= T) {
            if (k >= 1)
                add(bottomBack(N(k - 1)));
            add("<hr>");
            add(footer());
            writePage(folder, N(k));
            break;
        }
        // A page full of nothing (one row of zero pictures) would start
        // empty pages for ever: a page takes at least one picture.
        if (row == R && n == P && c > firstOnPage) {
            add(k == 0 ? bottomNext(N(1)) : backAndNext(N(k - 1), N(k + 1)) + "</font>");
            add("<hr>");
            add(footer());
            writePage(folder, N(k));
            ++k;
            addHead(s);
            add("<hr>");
            add(T - c < R * P + 1 ? topBack(N(k - 1)) : backAndNext(N(k - 1), N(k + 1)));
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
        add("<a href=\"images/" + F + "\"><img src=\"" + "thumbs/" + s.prefix + F + "\"></a>");
        copyUnlessExists(picture, vorn::joinPath(vorn::joinPath(folder, "images"), F));
        ++n;
    }
    message("Creating thumbnails..");
    // One unsigned byte: 300 becomes 44.
    thumbs.ZoomOut = static_cast<TZoom>(vorn::strToInt(s.zoom));
    thumbs.OutputDir = vorn::joinPath(folder, "thumbs");
    thumbs.FilePrefix = s.prefix;
}

} // namespace pixo
