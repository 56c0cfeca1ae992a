#pragma once
// The editor's sixteen windows, created once, hidden, in the program's fixed
// order, and reachable by one another through the running editor.
#include <memory>

namespace vorn {

class TForm1;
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

class EditorWindows {
public:
    // Creates every window (the application object must exist) and makes this
    // the running editor's set.
    EditorWindows();
    ~EditorWindows();
    EditorWindows(const EditorWindows&) = delete;
    EditorWindows& operator=(const EditorWindows&) = delete;

    // The set of the running editor.
    static EditorWindows& get();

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

private:
    struct Owned;
    std::unique_ptr<Owned> owned_;
};

// Shorthand for EditorWindows::get().
inline EditorWindows& windows() { return EditorWindows::get(); }

} // namespace vorn
