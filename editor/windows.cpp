/*
 * Creates the editor's windows as one set, keeps them alive together and lets other code reach
 * them through get(). The typed pointers are for use, while a private list owns the same objects.
 * Once all exist, the constructor wires up focus return and shared short-cuts.
 */
#include "editor/windows.h"

#include "editor/form1.h"
#include "codegen/form5.h"
#include "projects/frmprojects.h"
#include "projects/pickers.h"
#include "editor/preview.h"
#include "editor/smallwindows.h"
#include "manager/manager.h"
#include "manager/quickcode.h"
#include "platform/keyboard.h"

#include <cassert>
#include <vector>

namespace vorn {

namespace {
EditorWindows* g_running = nullptr;
}

struct EditorWindows::Owned {
    // In creation order; destroyed in reverse.
    std::vector<std::unique_ptr<QWidget>> windows;
};

EditorWindows::EditorWindows() : owned_(std::make_unique<Owned>())
{
    // Set before the windows are built, so their constructors can already call get(); the pointers
    // of windows not yet created, their own included, are still null then.
    g_running = this;
    auto add = [this](auto* w) {
        owned_->windows.emplace_back(w);
        return w;
    };
    Form1 = add(new TForm1);
    Form2 = add(new TForm2);
    Form3 = add(new TForm3);
    Form4 = add(new TForm4);
    Form5 = add(new TForm5);
    ImageInsert = add(new TImageInsert);
    frmprojects = add(new Tfrmprojects);
    Form8 = add(new TForm8);
    frmnotsaved = add(new Tfrmnotsaved);
    frmmanager = add(new Tfrmmanager);
    frmnewedit = add(new Tfrmnewedit);
    frmexcodlist1 = add(new Tfrmexcodlist1);
    frmoecodlist = add(new Tfrmoecodlist);
    frmopenlists = add(new Tfrmopenlists);
    frmopenlist1list2 = add(new Tfrmopenlist1list2);
    frmhelp1 = add(new Tfrmhelp1);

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
    // Popping from the back fixes the order, which a vector's own destructor does not promise.
    // g_running stays set meanwhile, so a window being destroyed can still reach those created
    // before it.
    while (!owned_->windows.empty())
        owned_->windows.pop_back();
    // A set created later may have taken over; its registration stays.
    if (g_running == this)
        g_running = nullptr;
}

EditorWindows& EditorWindows::get()
{
    assert(g_running);
    return *g_running;
}

} // namespace vorn
