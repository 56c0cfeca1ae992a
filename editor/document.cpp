#include "editor/document.h"

#include "platform/file_widgets.h"
#include "editor/pane.h"
#include "platform/errors.h"
#include "platform/files.h"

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
    // A long document is not held beside the pane's text and styles: a first
    // read finds the encoding, a second hands the blocks to the pane. The
    // pane keeps its text until the first read has succeeded.
    Utf8Check check;
    std::size_t high = 0;  // bytes that become two or three in UTF-8
    const std::size_t size = readFileBlocks(name, [&](std::string_view block) {
        check.feed(block);
        for (char c : block)
            high += static_cast<unsigned char>(c) >> 7;
    });
    const TextEncoding encoding = check.valid() ? TextEncoding::Utf8 : TextEncoding::Windows1252;
    pane_->beginLoad(encoding == TextEncoding::Utf8 ? size : size + 2 * high);
    try {
        readFileBlocks(name, [&](std::string_view block) {
            if (encoding == TextEncoding::Utf8)
                pane_->appendBytes(block);
            else
                pane_->appendBytes(windows1252ToUtf8(block));
        });
    } catch (const Error&) {
        // Part of another file under this document's name must not be saved
        // over it.
        pane_->endLoad();
        setFileName(kUntitled);
        throw;
    }
    pane_->endLoad();
    setEncoding(encoding);
}

} // namespace vorn
