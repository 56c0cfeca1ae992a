#pragma once
// TDocument: the main window's document. The text lives in the editing pane;
// this holds what belongs to it beside the text (its file name, the encoding
// of its file, the modified marker) and says when they change, and moves its
// bytes between the pane and the disk. The main window's labels only show
// this state.
#include "platform/encoding.h"
#include "host/editorhost.h"

#include <QObject>
#include <QString>

#include <cstddef>
#include <string>

namespace vorn {

class TEditPane;

// The longest line a document may have: the pane lays out a line whole.
inline constexpr std::size_t kMaxLineBytes = std::size_t{4} << 20;

// The new-page template, as the pane holds it.
extern const char* const kNewPageTemplate[6];

class TDocument : public QObject {
    Q_OBJECT
public:
    TDocument(TEditPane* pane, QObject* parent);

    QString fileName() const { return fileName_; }
    void setFileName(const QString& name);
    bool untitled() const { return fileName_ == kUntitled; }

    TextEncoding encoding() const { return encoding_; }
    void setEncoding(TextEncoding encoding);

    // "1": edited since it was last loaded, created or saved; "0" a new
    // page; empty otherwise.
    QString marker() const { return marker_; }
    void setMarker(const QString& value);
    bool modified() const { return marker_ == QLatin1String("1"); }

    // The pane's text in the document's own bytes; raises vorn::Error for a
    // character the document's encoding cannot hold.
    std::string bytes() const;
    // The same for a preview page, which shows such a character as the pane
    // holds it instead.
    std::string previewBytes() const;
    // Writes bytes() to path (created or replaced); the name stays as it is.
    void write(const QString& path) const;
    // Puts the bytes of the file at path into the pane, decoded by their
    // encoding, and takes that encoding. Raises vorn::Error, changing nothing,
    // when the file cannot be read or is refused (a device, more than
    // kMaxFileBytes, a line longer than kMaxLineBytes). The change of the
    // pane is left pending.
    void load(const QString& path);

signals:
    void fileNameChanged(const QString& name);
    void encodingChanged(TextEncoding encoding);
    void markerChanged(const QString& marker);

private:
    TEditPane* pane_;
    QString marker_ = QStringLiteral("1");
    QString fileName_ = kUntitled;
    TextEncoding encoding_ = TextEncoding::Utf8;
};

} // namespace vorn
