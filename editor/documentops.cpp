// Narrow operations of the main window's document for the other windows.
#include "codegen/templates.h"
#include "editor/form1.h"
#include "editor/pane.h"

namespace vorn {

void TForm1::AppendLineAtEnd(const std::string& code)
{
    const std::string_view text = Edit1->bytes();
    const std::string last(text.empty() ? std::string_view() : text.substr(text.size() - 1));
    std::size_t caretAfter = 0;
    const std::string added = codegen::lineToAppend(last, code, &caretAfter);
    const long start = Edit1->length();
    Edit1->SendScintilla(QsciScintillaBase::SCI_BEGINUNDOACTION);
    Edit1->appendBytes(added);
    Edit1->SendScintilla(QsciScintillaBase::SCI_ENDUNDOACTION);
    // The pass puts the caret back where it finds it.
    Edit1->collapseSelectionAt(start + static_cast<long>(caretAfter));
    Edit1->runPendingChange();
}

} // namespace vorn
