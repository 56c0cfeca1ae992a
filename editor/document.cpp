#include "editor/document.h"

#include "platform/file_widgets.h"
#include "editor/pane.h"
#include "platform/errors.h"
#include "platform/files.h"

#include <QLabel>

namespace vorn {

const char* const kNewPageTemplate[6] = {
    "<html>",
    "",
    "<head>",
    "<title>New Page</title>",
    "<meta name=\"GENERATOR\" content=\"Vorn Web Editor 3.0 Pro\">",
    "</head>",
};

TDocument::TDocument(TEditPane* pane, QLabel* markerLabel, QObject* parent)
    : QObject(parent), pane_(pane), markerLabel_(markerLabel)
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

QString TDocument::marker() const
{
    return markerLabel_->text();
}

void TDocument::setMarker(const QString& value)
{
    markerLabel_->setText(value);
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
    // The file's bytes are let go before the caller's pass: a long document
    // should not be held three times over.
    const std::string bytes = readFile(toPath(path));
    const TextEncoding encoding = detectEncoding(bytes);
    if (encoding == TextEncoding::Utf8)
        pane_->setBytes(bytes);
    else
        pane_->setBytes(windows1252ToUtf8(bytes));
    setEncoding(encoding);
}

} // namespace vorn
