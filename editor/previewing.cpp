// The main window's side of the live preview: the delay after the last pass,
// the "Update preview" button, and the pages they write.
#include "editor/form1.h"
#include "platform/file_widgets.h"
#include "editor/panewriter.h"
#include "editor/preview.h"
#include "platform/files.h"
#include "platform/paths.h"

#include <QCheckBox>
#include <QTimer>

namespace vorn {

namespace {

// From this length on a preview page is written in the background: copying
// and writing it at once would hold up the window for tens of milliseconds.
constexpr long kPageInBackground = long{4} << 20;

} // namespace

void TForm1::stopPreviewDelay()
{
    Timer1->stop();
}

bool TForm1::automaticPreview() const
{
    return Check1->isChecked();
}

void TForm1::setAutomaticPreview(bool on)
{
    Check1->setChecked(on);
}

bool TForm1::workingOffline() const
{
    return CheckBox1->isChecked();
}

void TForm1::setWorkingOffline(bool offline)
{
    CheckBox1->setChecked(offline);
    CheckBox1Click();
}

void TForm1::CheckBox1Click()
{
    peers_.preview->setOffline(CheckBox1->isChecked());
}

// Both targets follow the document's file name (status panel 0 shows it).
QString TForm1::automaticPreviewTarget() const
{
    if (CurrentFileName() == kUntitled)
        return fromPath(joinPath(tempFolder(), "temp.kpv"));
    return fromPath(folderOf(toPath(CurrentFileName()))) + QStringLiteral("temp.kpv");
}

QString TForm1::updatePreviewTarget() const
{
    if (CurrentFileName() == kUntitled)
        return fromPath(joinPath(sharedFolder(), "temp.kpv"));
    return fromPath(folderOf(toPath(CurrentFileName()))) + QStringLiteral("temp.kpv");
}

void TForm1::Timer1Timer()
{
    stopPreviewDelay();
    if (!Check1->isChecked())
        return;
    pageByButton_ = false;
    WritePreviewPage(automaticPreviewTarget());
}

void TForm1::dxButton2Click()
{
    stopPreviewDelay();
    pageByButton_ = true;
    WritePreviewPage(updatePreviewTarget());
}

void TForm1::WritePreviewPage(const QString& target)
{
    // The page is the editor's own: a link put in its place (a site's folder
    // may come from anywhere) is replaced, never written through.
    pageWriter_->cancel();
    if (Edit1->length() >= kPageInBackground) {
        pageTarget_ = target;
        pageWriter_->start(pageSink(toPath(target)), document_->encoding());
        return;
    }
    writeFile(toPath(target), document_->previewBytes(), AtLink::Replace);
    peers_.preview->navigatePage(target);
}

} // namespace vorn
