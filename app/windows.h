#pragma once
// The editor's sixteen windows: built once, hidden, in the program's fixed
// order, wired to one another, and owned here. No window reaches another
// except through what it was handed when it was wired.
#include "editor/form1.h"

#include <memory>

namespace vorn {

class TForm2;
class TForm3;
class TForm4;
class TForm5;
class TImageInsert;
class Tfrmprojects;
class TForm8;
class Tfrmnotsaved;
class Tfrmmanager;
class Tfrmnewedit;
class Tfrmexcodlist1;
class Tfrmoecodlist;
class Tfrmopenlists;
class Tfrmopenlist1list2;
class Tfrmhelp1;

class EditorWindows : public TEditorShell {
public:
    // Creates and wires every window (the application object must exist).
    EditorWindows();
    ~EditorWindows() override;
    EditorWindows(const EditorWindows&) = delete;
    EditorWindows& operator=(const EditorWindows&) = delete;

    TForm1* Form1 = nullptr;
    TForm2* Form2 = nullptr;
    TForm3* Form3 = nullptr;
    TForm4* Form4 = nullptr;
    TForm5* Form5 = nullptr;
    TImageInsert* ImageInsert = nullptr;
    Tfrmprojects* frmprojects = nullptr;
    TForm8* Form8 = nullptr;
    Tfrmnotsaved* frmnotsaved = nullptr;
    Tfrmmanager* frmmanager = nullptr;
    Tfrmnewedit* frmnewedit = nullptr;
    Tfrmexcodlist1* frmexcodlist1 = nullptr;
    Tfrmoecodlist* frmoecodlist = nullptr;
    Tfrmopenlists* frmopenlists = nullptr;
    Tfrmopenlist1list2* frmopenlist1list2 = nullptr;
    Tfrmhelp1* frmhelp1 = nullptr;

    // The main window's shell.
    void restoreSession() override;
    void saveSession() override;
    void showProjects() override;
    void showCodeGenerator() override;
    void showManager() override;
    void pointFileList(const QString& folder) override;

private:
    struct Owned;
    std::unique_ptr<Owned> owned_;
};

} // namespace vorn
