#include "editor/document.h"

#include "platform/file_widgets.h"
#include "editor/pane.h"
#include "platform/errors.h"
#include "platform/files.h"

#include <sys/stat.h>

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

void TDocument::load(const QString& path)
{
    const std::string name = toPath(path);
    if (!isRegularFile(name)) {
        // A pipe or a device reads once: its bytes are held while they go in.
        std::string bytes = readFile(name);
        const TextEncoding encoding = detectEncoding(bytes);
        if (encoding != TextEncoding::Utf8)
            bytes = windows1252ToUtf8(bytes);
        pane_->setBytes(bytes);
        setEncoding(encoding);
        return;
    }
    // A long document is not held beside the pane's text and styles, and it
    // is read once when it is UTF-8, as nearly every file is: the blocks go
    // to the pane as they come. One that turns out not to be is read again
    // as Windows-1252. The pane keeps its text when the file cannot be
    // opened; a read that fails part-way leaves the document untitled, since
    // part of a file under its name must not be saved over it.
    struct stat st {};
    const std::size_t expected = ::stat(name.c_str(), &st) == 0 ? static_cast<std::size_t>(st.st_size) : 0;
    Utf8Check check;
    bool loading = false;
    auto failed = [&] {
        if (loading) {
            pane_->endLoad();
            setFileName(kUntitled);
        }
    };
    try {
        readFileBlocks(name, [&](std::string_view block) {
            check.feed(block);
            if (!check.validSoFar())
                return;
            if (!loading) {
                pane_->beginLoad(expected);
                loading = true;
            }
            pane_->appendBytes(block);
        });
    } catch (const Error&) {
        failed();
        throw;
    }
    const TextEncoding encoding = check.valid() ? TextEncoding::Utf8 : TextEncoding::Windows1252;
    if (encoding == TextEncoding::Windows1252) {
        try {
            std::size_t high = 0;  // bytes that become two or three in UTF-8
            const std::size_t size = readFileBlocks(name, [&](std::string_view block) {
                for (char c : block)
                    high += static_cast<unsigned char>(c) >> 7;
            });
            pane_->beginLoad(size + 2 * high);
            loading = true;
            readFileBlocks(name, [&](std::string_view block) { pane_->appendBytes(windows1252ToUtf8(block)); });
        } catch (const Error&) {
            failed();
            throw;
        }
    } else if (!loading) {
        pane_->beginLoad(0);  // an empty file
    }
    pane_->endLoad();
    setEncoding(encoding);
}

} // namespace vorn
