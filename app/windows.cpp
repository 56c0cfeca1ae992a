/*
 * Builds the editor's windows, wires them together, destroys them, and serves the main window as
 * its shell. The constructor creates every window before it hands out peers, so no pointer passed
 * on is still null. restoreSession and saveSession carry state between the windows and the file
 * settingsFile names; the remaining methods bring up or inform a single window.
 */
#include "app/windows.h"

#include "app/settings.h"
#include "codegen/form5.h"
#include "editor/form1.h"
#include "editor/preview.h"
#include "editor/smallwindows.h"
#include "manager/manager.h"
#include "manager/quickcode.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "projects/frmprojects.h"
#include "projects/pickers.h"

#include <QTabWidget>

#include <vector>

namespace vorn {

struct EditorWindows::Owned {
    // In creation order; destroyed in reverse.
    std::vector<std::unique_ptr<QWidget>> windows;
};

EditorWindows::EditorWindows() : owned_(std::make_unique<Owned>())
{
    // Ownership goes into the vector, while the typed pointer returned fills a public member that
    // owns nothing.
    auto add = [this](auto* w) {
        owned_->windows.emplace_back(w);
        return w;
    };
    Form1 = add(new TForm1);
    // Form1 has to come first because later windows receive it as their host. Destroyed last, it
    // also outlives them.
    TEditorHost* host = Form1;
    Form2 = add(new TForm2);
    Form3 = add(new TForm3);
    Form4 = add(new TForm4);
    Form5 = add(new TForm5(host));
    ImageInsert = add(new TImageInsert(host));
    frmprojects = add(new Tfrmprojects(host));
    Form8 = add(new TForm8(host));
    frmnotsaved = add(new Tfrmnotsaved);
    frmmanager = add(new Tfrmmanager(host));
    frmnewedit = add(new Tfrmnewedit);
    frmexcodlist1 = add(new Tfrmexcodlist1);
    frmoecodlist = add(new Tfrmoecodlist);
    frmopenlists = add(new Tfrmopenlists);
    frmopenlist1list2 = add(new Tfrmopenlist1list2);
    frmhelp1 = add(new Tfrmhelp1);

    Form1->connectPeers({Form2, Form3, Form4, frmnotsaved, frmhelp1, this});
    Form5->connectPickers(ImageInsert, Form8);
    frmmanager->connectPeers(frmopenlists, frmnewedit);
    frmopenlists->connectPeers(frmmanager, frmopenlist1list2);
    frmopenlist1list2->connectPeers(frmopenlists);
    frmnewedit->connectPeers(frmexcodlist1, frmoecodlist);
    frmexcodlist1->connectPeers(frmnewedit);
    frmoecodlist->connectPeers(frmnewedit);

    for (QDialog* d : std::initializer_list<QDialog*>{Form2, ImageInsert, frmprojects, Form8, frmnotsaved, frmnewedit,
                                                      frmexcodlist1, frmoecodlist, frmopenlists, frmopenlist1list2})
        returnFocusWhenClosed(d);

    // The main window's short-cuts in the other non-modal windows; the preview
    // keeps F1 and F10 for its own commands.
    for (QWidget* w : std::initializer_list<QWidget*>{Form4, Form5, frmprojects, frmmanager, frmnewedit, frmopenlists, frmhelp1})
        Form1->shareShortcuts(w);
}

EditorWindows::~EditorWindows()
{
    // std::vector does not promise an order when it destroys its elements, so they are popped from
    // the back one by one.
    while (!owned_->windows.empty())
        owned_->windows.pop_back();
}

void EditorWindows::restoreSession()
{
    const std::string settings = settingsFile();
    // Without a settings file the projects window, the preview and the manager all come up; with
    // one, its flags decide.
    if (fileExists(settings)) {
        applySettings(*this, settings);
        return;
    }
    frmprojects->exec();
    // The user may quit while the modal projects window is open, and nothing more may be shown
    // then.
    if (Form1->quitting())
        return;
    Form4->show();
    frmmanager->show();
}

void EditorWindows::saveSession()
{
    // Once this has written the file, the next restoreSession takes the settings branch.
    writeSettings(*this, settingsFile());
}

void EditorWindows::showProjects()
{
    frmprojects->showFromMenu();
}

// The tool windows come up with the keyboard in their first control.
void EditorWindows::showCodeGenerator()
{
    bringUp(Form5);
    // Focus follows the page in front, whichever tab was last chosen.
    focusFirstControl(Form5->PageControl1->currentWidget());
}

void EditorWindows::showManager()
{
    bringUp(frmmanager);
    focusFirstControl(frmmanager->PageControl1->currentWidget());
}

void EditorWindows::pointFileList(const QString& folder)
{
    frmmanager->pointFileList(folder);
}

} // namespace vorn
