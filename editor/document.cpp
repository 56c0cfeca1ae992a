#include "editor/document.h"

#include "platform/file_widgets.h"
#include "editor/pane.h"
#include "platform/errors.h"
#include "platform/files.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace vorn {

const char* const kNewPageTemplate[6] = {
    "<html>",
    "",
    "<head>",
    "<title>New Page</title>",
    "<meta name=\"GENERATOR\" content=\"Vorn Web Editor 3.0 Pro\">",
    "</head>",
};

TDocument::TDocument(TEditPane* pane, QObject* parent) : QObject(parent), pane_(pane)
{
}

void TDocument::setFileName(const QString& name)
{
    fileName_ = name;
    emit fileNameChanged(name);
}

void TDocument::setEncoding(TextEncoding encoding)
{
    encoding_ = encoding;
    emit encodingChanged(encoding);
}

void TDocument::setMarker(const QString& value)
{
    if (value == marker_)
        return;
    marker_ = value;
    emit markerChanged(value);
}

std::string TDocument::bytes() const
{
    return fromPane(pane_->bytes(), encoding_);
}

std::string TDocument::previewBytes() const
{
    try {
        return bytes();
    } catch (const Error&) {
        // A character the document's code page cannot hold is reported when
        // saving; the preview shows the text as the pane has it.
        return pane_->text8();
    }
}

void TDocument::write(const QString& path) const
{
    writeFile(toPath(path), bytes());
}

namespace {

// A first look at a file's bytes, before the pane changes: its encoding, the
// room it needs in the pane, and whether a line is too long to show.
class FirstLook {
public:
    void feed(std::string_view block)
    {
        utf8_.feed(block);
        high_ += highBytes(block);
        feedLines(block);
    }
    TextEncoding encoding() const { return utf8_.valid() ? TextEncoding::Utf8 : TextEncoding::Windows1252; }
    // The pane's bytes for size file bytes: a byte from 0x80 up is two or
    // three once a Windows-1252 text is UTF-8.
    std::size_t paneSize(std::size_t size) const
    {
        return encoding() == TextEncoding::Utf8 ? size : size + 2 * high_;
    }
    // Whether a line, ended by LF or CR, is longer than kMaxLineBytes.
    bool lineTooLong() const { return tooLong_; }

private:
    // Only the lines that cross a block's edges can be too long when blocks
    // are shorter than that: only the block's first and last breaks matter.
    void feedLines(std::string_view block)
    {
        const char* const begin = block.data();
        const char* const end = begin + block.size();
        if (block.size() > kMaxLineBytes) {
            for (const char* p = begin; p < end; ++p) {
                if (*p == '\n' || *p == '\r')
                    line_ = 0;
                else if (++line_ > kMaxLineBytes)
                    tooLong_ = true;
            }
            return;
        }
        const auto* lf = static_cast<const char*>(std::memchr(begin, '\n', block.size()));
        const auto* cr = static_cast<const char*>(std::memchr(begin, '\r', block.size()));
        const char* first = lf && cr ? std::min(lf, cr) : lf ? lf : cr;
        if (!first) {
            line_ += block.size();
            tooLong_ = tooLong_ || line_ > kMaxLineBytes;
            return;
        }
        tooLong_ = tooLong_ || line_ + static_cast<std::size_t>(first - begin) > kMaxLineBytes;
        const char* last = end;
        while (last[-1] != '\n' && last[-1] != '\r')
            --last;
        line_ = static_cast<std::size_t>(end - last);
    }

    static std::size_t highBytes(std::string_view block)
    {
        std::size_t n = 0, i = 0;
        for (; i + 8 <= block.size(); i += 8) {
            std::uint64_t w;
            std::memcpy(&w, block.data() + i, 8);
            // The eight top bits summed in the top byte: std::popcount
            // becomes a library call on the baseline x86-64.
            n += static_cast<std::size_t>((((w >> 7) & 0x0101010101010101u) * 0x0101010101010101u) >> 56);
        }
        for (; i < block.size(); ++i)
            n += static_cast<unsigned char>(block[i]) >> 7;
        return n;
    }

    Utf8Check utf8_;
    std::size_t high_ = 0;
    std::size_t line_ = 0;
    bool tooLong_ = false;
};

void checkLines(const FirstLook& look, const std::string& path)
{
    // The pane lays out a whole line whenever it shows any of it, at about
    // half a second a megabyte here: a longer line would stop the editor.
    if (look.lineTooLong())
        raise(kCannotOpenFile, path,
              "It has a line longer than " + std::to_string(kMaxLineBytes >> 20) + " MB, more than the editor can show.");
}

} // namespace

void TDocument::load(const QString& path)
{
    // Opened once: a pipe, a device, a folder or a file too large for the
    // pane is refused here, and the passes below read the same file even if
    // another is put under its name meanwhile.
    const std::string name = toPath(path);
    FileReader file(name);
    FirstLook look;
    if (!file.regular()) {
        // A pipe reads once: its bytes are held while they go in.
        std::string bytes;
        file.read([&](std::string_view block) { bytes.append(block); });
        look.feed(bytes);
        checkLines(look, name);
        const TextEncoding encoding = look.encoding();
        if (encoding != TextEncoding::Utf8)
            bytes = windows1252ToUtf8(bytes);
        pane_->setBytes(bytes);
        setEncoding(encoding);
        return;
    }
    // A first pass decides, so that a file that is refused leaves the pane
    // as it was; a long document is then not held beside the pane's text
    // and styles: its blocks go to the pane as they come. A read that fails
    // part-way leaves the document untitled, since part of a file under its
    // name must not be saved over it. A file that shrinks while it is read
    // gives what it still held; one changed between the passes is taken in
    // the encoding the first found, byte for byte all the same.
    const std::size_t size = file.read([&](std::string_view block) { look.feed(block); });
    checkLines(look, name);
    const TextEncoding encoding = look.encoding();
    pane_->beginLoad(look.paneSize(size));
    try {
        file.read([&](std::string_view block) {
            if (encoding == TextEncoding::Utf8)
                pane_->appendBytes(block);
            else
                pane_->appendBytes(windows1252ToUtf8(block));
        });
    } catch (const Error&) {
        pane_->endLoad();
        setFileName(kUntitled);
        throw;
    }
    pane_->endLoad();
    setEncoding(encoding);
}

} // namespace vorn
