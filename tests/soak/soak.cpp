// The soak program: builds the real editor windows, drives them through a
// long seeded random session as a person would (keys into the pane, clicks on
// menus, buttons, lists and tabs, the Find dialog, the syntax box, the save
// prompt), keeps its own model of what the text must be, and checks the
// editor after every step: the pane's bytes, its colours against a fresh
// whole pass, the files it saves and previews. It samples the process's
// memory as it goes.
//
//   vorn_soak [--seed N] [--steps N | --minutes M] [--rss-every N]
//             [--max-text BYTES] [--corpus DIR] [--trace]
//
// It prints the seed first; a failure prints the seed, the step and what was
// being done, and the same seed with --steps reaches it again.
#include "app/windows.h"
#include "codegen/form5.h"
#include "editor/finddialog.h"
#include "editor/form1.h"
#include "editor/pane.h"
#include "editor/preview.h"
#include "editor/recovery.h"
#include "editor/smallwindows.h"
#include "manager/manager.h"
#include "platform/application.h"
#include "platform/dialogs.h"
#include "platform/file_widgets.h"
#include "platform/journal.h"
#include "testkit/scratch.h"
#include "tests/editor/styles.h"
#include "tests/soak/text_rules.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionButton>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWebEngineView>
#include <QWindow>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <malloc.h>
#include <map>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace vorn::soak {

namespace {

// The settings of one run. A negative steps or minutes means that option was not given; when both
// are given, run() stops at whichever bound it meets first. maxText starts a trim and is no hard
// limit: a step may push the text past it, and the next step then cuts it down.
struct Options {
    std::uint64_t seed = 0;
    long steps = -1;       // or run for minutes
    double minutes = -1;
    long rssEvery = 1000;
    std::size_t maxText = 48 * 1024;
    std::string corpus = VORN_CORPUS_DIR;  // real pages and scripts to paste from
    bool trace = false;
};

// Ends the process with status 2, which keeps a bad command line apart from a failed check, which
// ends with 1. Because it does not return, the option parser can call it in the middle of an
// expression and needs no fallback value after it.
[[noreturn]] void usage(const char* why)
{
    std::fprintf(stderr,
                 "vorn_soak: %s\nusage: vorn_soak [--seed N] [--steps N | --minutes M] [--rss-every N] "
                 "[--max-text BYTES] [--corpus DIR] [--trace]\n",
                 why);
    std::exit(2);
}

Options parseOptions(int argc, char** argv)
{
    Options o;
    // The clock gives a fresh seed to each unseeded run, and the remainder keeps it below
    // 1000000007, short enough to retype. A --seed among the arguments overwrites it.
    o.seed = static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()) % 1000000007;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Moves i on to the option's value, so the loop does not read that value as an option in
        // its turn. An option standing last has no value and ends in usage().
        auto value = [&]() -> std::string {
            if (i + 1 >= argc)
                usage(("missing value for " + a).c_str());
            return argv[++i];
        };
        // std::stoull, std::stol, std::stod and std::stoul report text that is no number with
        // std::invalid_argument and one out of range with std::out_of_range. Both derive from
        // std::logic_error, so the one handler below turns either into a usage message.
        try {
            if (a == "--seed")
                o.seed = std::stoull(value());
            else if (a == "--steps")
                o.steps = std::stol(value());
            else if (a == "--minutes")
                o.minutes = std::stod(value());
            else if (a == "--rss-every")
                o.rssEvery = std::max(1L, std::stol(value()));
            else if (a == "--max-text")
                o.maxText = std::stoul(value());
            else if (a == "--corpus")
                o.corpus = value();
            else if (a == "--trace")
                o.trace = true;
            else
                usage(("unknown option " + a).c_str());
        } catch (const std::logic_error&) {
            usage(("bad value for " + a).c_str());
        }
    }
    // With neither bound given the loop in run() would not end, so a plain start does 2000 steps.
    if (o.steps < 0 && o.minutes < 0)
        o.steps = 2000;
    return o;
}

#if defined(__SANITIZE_ADDRESS__)
// With AddressSanitizer in the build, mallinfo2 would not describe the memory the program
// allocates, so the heap figures are neither read nor printed. The test for
// __has_feature(address_sanitizer) is nested because a preprocessor that lacks __has_feature could
// not parse it in one combined condition.
constexpr bool kHeapKnown = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kHeapKnown = false;
#else
constexpr bool kHeapKnown = true;
#endif
#else
constexpr bool kHeapKnown = true;
#endif

// VmRSS and VmHWM of this process, and the bytes its allocations hold (where
// the sanitizer's allocator does not stand in for malloc's), in kB. Resident
// memory also counts freed pages malloc keeps; what is allocated does not.
// Samples leave the harness's own model out of what is allocated.
struct Memory {
    // In kB. rss is what is resident now and hwm the highest rss has been, so hwm does not fall.
    // heap stays 0 where kHeapKnown is false.
    long rss = 0, hwm = 0, heap = 0;
};

Memory readMemory()
{
    Memory m;
    if (kHeapKnown) {
        // uordblks counts the bytes in use in malloc's arenas and hblkhd those in blocks it mapped
        // one by one, as it does for large requests. Both are needed, or a large text could drop
        // out of the figure as it grows past the mapping threshold.
        const struct mallinfo2 info = mallinfo2();
        m.heap = static_cast<long>((info.uordblks + info.hblkhd) / 1024);
    }
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line)) {
        // A line looks like "VmRSS:   123456 kB". Both labels are six characters long, so + 6
        // lands on the blanks, which atol skips, and it stops at the unit. A label that is absent
        // leaves its field at 0.
        if (line.rfind("VmRSS:", 0) == 0)
            m.rss = std::atol(line.c_str() + 6);
        else if (line.rfind("VmHWM:", 0) == 0)
            m.hwm = std::atol(line.c_str() + 6);
    }
    return m;
}

std::string utf8(const QString& s)
{
    return s.toUtf8().toStdString();
}

QString qs(const std::string& s)
{
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// Gives "<missing>" for a file that cannot be opened instead of failing. Comparisons then work
// without a special case: a save that should write nothing to a path with no file sees "<missing>"
// both before and after.
std::string readDisk(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return "<missing>";
    return f.readAll().toStdString();
}

// Writes the whole of bytes or ends the process with status 2, since the fixtures and the settings
// must be in place for the later checks to mean anything. fail() also uses it to keep the two
// texts.
void writeDisk(const QString& path, const std::string& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        f.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size())) {
        std::fprintf(stderr, "vorn_soak: cannot write %s\n", qPrintable(path));
        std::_Exit(2);
    }
}

// The dialogs a person answers: the soak queues each answer before the
// command that asks, and notes every message box.
class SoakDialogs final : public Dialogs {
public:
    // Taken from the front, one for each dialog that opens. check() fails when an answer is left
    // over, so a step may queue one only where the dialog is certain to come.
    std::deque<QString> openAnswers, saveAnswers;  // "" cancels
    std::vector<QString> messages;
    std::vector<QString> unasked;  // dialogs that came with no answer queued

    QMessageBox::StandardButton message(QWidget*, QMessageBox::Icon, const QString&, const QString& text,
                                        QMessageBox::StandardButtons,
                                        QMessageBox::StandardButton def) override
    {
        // Returns the default button at once, so no real box opens and the command under test
        // carries straight on. check() later compares the noted texts with expectedMessages_, in
        // order.
        messages.push_back(text);
        return def;
    }
    QString openFileName(QWidget*, const QString& caption, const QString&, const QString&) override
    {
        return next(openAnswers, caption);
    }
    QString saveFileName(QWidget*, const QString& caption, const QString&, const QString&) override
    {
        return next(saveAnswers, caption);
    }
    QString folderName(QWidget*, const QString& caption, const QString&) override
    {
        // No step asks for a folder, so a request for one goes straight to unasked, which check()
        // reports.
        unasked.push_back(caption);
        return {};
    }

private:
    // With no answer queued it notes the caption and returns an empty name, which cancels. The
    // editor can then finish its command, and check() reports the dialog afterwards instead of the
    // run hanging in it.
    QString next(std::deque<QString>& answers, const QString& caption)
    {
        if (answers.empty()) {
            unasked.push_back(caption);
            return {};
        }
        QString a = answers.front();
        answers.pop_front();
        return a;
    }
};

// What the editor must show: the text, its syntax, its file and marker, and
// the undo history as the texts it went through.
struct Model {
    // UTF-8, whatever encoding the file has. Positions and lengths in this program are byte
    // offsets into this string, and the pane's positions are compared with them directly.
    std::string text;
    std::string syntax = "HTML";
    QString fileName = kUntitled;
    // The document's encoding: Windows-1252 when true, UTF-8 otherwise. Loading a file or the
    // frames template sets it and a new page clears it; a save leaves it alone.
    bool windows1252 = false;
    QString marker;
    std::string clipboard;
    // False until a step has put something on the clipboard. Until then stepPaste sets the
    // clipboard first, and stepCopyCut does not compare it.
    bool clipboardKnown = false;
    std::vector<std::string> states;  // the texts since the history began
    // What the model itself holds, which the process's memory includes.
    std::size_t bytesHeld() const
    {
        // Counts capacities and not sizes, because capacity is what the allocator handed out.
        // sampleMemory() takes this off the process's figure.
        std::size_t n = text.capacity() + states.capacity() * sizeof(std::string);
        for (const std::string& s : states)
            n += s.capacity();
        return n;
    }
    // An index into states, with states[at] equal to text. Undo and redo move it without dropping
    // entries, so later texts can still be found; an edit cuts off what lies after it.
    std::size_t at = 0;               // which of them the text is
    // Changed since it was saved or replaced: the journal must catch up
    // with it once typing pauses.
    bool journalDue = false;

    // Makes the present text the one state there is, so the model has nothing to undo or redo.
    // Called after the document is replaced, when text already holds the new one.
    void startHistory()
    {
        states.assign(1, text);
        at = 0;
    }
    // The pane was changed (possibly to the same text): a new state after
    // the current one, and the pass marks the document modified.
    void edited(std::string next)
    {
        text = std::move(next);
        // Drops the states a redo could have reached, as a new edit does in the editor. With
        // states A, B, C and at 1, an edit to D leaves A, B, D and at 2. The same text twice in a
        // row is still two states.
        states.resize(at + 1);
        states.push_back(text);
        ++at;
        changed();
    }
    // A pass: the document is modified and its journal due.
    void changed()
    {
        // Also used for undo, redo and a change of syntax. The marker becomes "1" even when an
        // undo leads back to the text that was saved; it is not worked out by comparing texts.
        marker = QStringLiteral("1");
        journalDue = true;
    }
    // The marker takes three values: "1" after a change, empty after a save or a load, and "0"
    // after a new page. Just the first counts as unsaved work.
    bool modified() const { return marker == QLatin1String("1"); }
    bool untitled() const { return fileName == kUntitled; }
    // The document's bytes, or nothing when a character has none in its encoding.
    std::optional<std::string> fileBytes() const { return windows1252 ? utf8ToCp1252(text) : text; }
    // A preview does not fail over the encoding as a save does: when a character has no
    // Windows-1252 byte, the page expected is the UTF-8 text.
    std::string previewBytes() const { return fileBytes().value_or(text); }
};

// What a key types.
struct Key {
    // kind decides how press() delivers the key. text is what the event carries and bytes what the
    // document must gain, and they differ for Enter: it sends "\r" and adds "\r\n".
    enum Kind { Ascii, Enter, Tab, Other, InputMethod } kind;
    QString text;
    std::string bytes;
};

// Characters of two, three and four bytes in UTF-8, the last also a surrogate pair in UTF-16. The
// two Chinese characters and the emoji have no Windows-1252 byte, so typing one into such a
// document leads to the refused saves that expectSave() models; the others do have one.
const char* const kOtherChars[] = {"\u00e9", "\u00c9", "\u00fc", "\u20ac", "\u2014", "\u4e2d", "\u6587", "\U0001F600"};

// The new-page template.
const std::string kTemplate =
    "<html>\r\n\r\n<head>\r\n<title>New Page</title>\r\n"
    "<meta name=\"GENERATOR\" content=\"Vorn Web Editor 3.0 Pro\">\r\n</head>\r\n";

// One soak run. run() makes the windows and loops over oneStep() and check(). A step works out the
// expected result from model_, acts on the real controls, updates model_, and check() compares the
// two. Everything but the watchdog's few reads happens on the thread that calls run().
class Session {
public:
    Session(const Options& options, const QString& root) : opt_(options), root_(root), rng_(options.seed) {}

    int run();

    // For the watchdog's thread.
    std::atomic<long> stepReached{0};
    // Guards doingCopy, which the watchdog reads while the run's thread may be rewriting it.
    // doing_ needs no lock, as it stays on the run's thread.
    std::mutex doingMutex;
    std::string doingCopy;

private:
    // Set-up.
    void writeFixtures();
    void findControls();
    // Finds the one child of type T with this object name. None, or more than one, is a failure,
    // so a renamed or doubled control stops the run at start-up instead of leaving a pointer to
    // the wrong one.
    template <class T>
    T* control(QObject* root, const char* name);

    // Steps.
    void oneStep();
    void stepType();
    void stepDelete();
    void stepNavigate();
    void stepPaste();
    void stepCopyCut();
    void stepUndoRedo();
    void stepSyntax();
    void stepFind();
    void stepReplace();
    void stepGoto();
    void stepSave();
    void stepOpen();
    void stepNew();
    void stepManagerInsert();
    void stepQuickCode();
    void stepFrames();
    void stepCodeGenerator();
    void stepPreviewWait();
    void expectJournal();
    void stepUpdatePreview();
    void stepToggle();
    void stepTrim();

    // Helpers.
    std::uint64_t rand(std::uint64_t n) { return n ? rng_() % n : 0; }
    // True in about percent cases of a hundred: rand(100) gives 0 to 99, so chance(30) holds for 0
    // to 29. Each call takes one number from the generator.
    bool chance(int percent) { return static_cast<int>(rand(100)) < percent; }
    void doing(const std::string& what);
    void note(const std::string& more);
    [[noreturn]] void fail(const std::string& what);
    void check();
    void checkText(const char* when);
    void checkSelectionValid();
    // Byte offsets into the text, start at or before end. Equal values mean a bare caret.
    struct Sel {
        std::size_t start, end;
    };
    Sel selection();
    void activateMain();
    // A person's clicks come after the screen has caught up: the event loop
    // runs first (keys of a burst come back to back, as fast typing does).
    void click(QWidget* w, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers mods = {}, QPoint at = {})
    {
        QApplication::processEvents();
        QTest::mouseClick(w, b, mods, at);
    }
    void doubleClick(QWidget* w, Qt::MouseButton b, Qt::KeyboardModifiers mods, QPoint at)
    {
        QApplication::processEvents();
        QTest::mouseDClick(w, b, mods, at);
    }
    // Clicks a box where it takes clicks (its mark and caption, not the
    // rest of a row it was stretched across); the box must change.
    void toggle(QCheckBox* box);
    void clickMenu(const QString& menu, QAction* action);
    void clickToolButtonOf(QAction* action);
    // A right-click into the pane and a pick from its menu.
    void contextMenu(QAction* action);
    void clickAt(std::size_t pos, Qt::KeyboardModifiers mods = {});
    QPoint pointOf(std::size_t pos);
    std::size_t randomBoundary();
    std::size_t nearBoundary(std::size_t reach);
    Key randomKey();
    std::string randomText(std::size_t maxLen, bool lineEnds);
    std::string randomWord();
    void press(const Key& k);
    void typeInto(QWidget* field, const QString& text);
    void clickTab(QTabWidget* tabs, int index);
    bool htmlLike(const std::string& syntax) const;
    // Records part of a message box's text that this step must bring up. check() wants as many
    // boxes as there are entries, in the same order, each containing its part, and then clears
    // both lists.
    void expectMessage(const QString& part) { expectedMessages_.push_back(part); }
    // The save prompt: answered with Yes or No when it comes.
    void answerPrompt(bool yes);
    void guardModals();
    // Saving as Action2 or the prompt's Yes does it; says whether the
    // document was saved.
    bool expectSave(const QString& path);
    bool askToSave();
    void expectLoaded(const QString& path);
    void expectNewPage();
    void recordState(const std::string& next) { model_.edited(next); }
    QString sitePath(const QString& name) const { return root_ + QStringLiteral("/site/") + name; }
    QString automaticPreviewTarget() const;
    QString updatePreviewTarget() const;
    void expectPreviewPage(const QString& target, QSignalSpy& loads);
    void sampleMemory();
    void summary(double seconds);

    Options opt_;
    QString root_;
    // The one source of chance after the seed is fixed. A replay depends on the same draws in the
    // same order, so adding, removing or reordering a draw anywhere gives the same seed another
    // session.
    std::mt19937_64 rng_;
    long step_ = 0;
    std::string doing_;
    std::deque<std::string> recent_;
    Model model_;
    // What the files must hold, keyed by full path. writeFixtures() and expectSave() fill it.
    // stepOpen() picks from it and loads are modelled from it, so a wrong file on disk shows as a
    // difference and is not taken over by the model.
    std::map<QString, std::string> disk_;  // files of the site folder: their bytes
    std::vector<QString> fixtureNames_;
    std::vector<QString> syntaxNames_;  // the syntax box's entries
    std::vector<QString> expectedMessages_;
    // Index 0 belongs to the manager's ListBox1 and 1 to ListBox2. Parsed in run() apart from the
    // editor's own reading, which is what lets stepQuickCode() check the lists.
    std::vector<std::string> quickCode_[2];  // the two lists' entries, from their files
    std::vector<std::string> material_;      // the start of each corpus file: text to paste
    std::map<std::string, long> counts_;
    // Clicks clickAt() left out because the place was still out of view after scrolling. Reported
    // at the end, not treated as failures.
    long clicksMissed_ = 0;
    double textBytes_ = 0;  // summed over the steps
    std::size_t largestText_ = 0;

    SoakDialogs dialogs_;
    std::unique_ptr<EditorWindows> windows_;
    TForm1* form_ = nullptr;
    TEditPane* pane_ = nullptr;
    QComboBox* synlist_ = nullptr;
    QLineEdit* lineedit_ = nullptr;
    QPushButton* gotoline1_ = nullptr;
    QPushButton* updatePreview_ = nullptr;
    QCheckBox *check1_ = nullptr, *checkBox1_ = nullptr, *checkBox2_ = nullptr, *checkBox3_ = nullptr;
    QTimer* timer1_ = nullptr;
    QLabel *lblsaved_ = nullptr, *statusPanel0_ = nullptr;
    QMenuBar* menuBar_ = nullptr;
    QToolBar* toolBar1_ = nullptr;
    TFindDialog* find_ = nullptr;
    TReplaceDialog* replace_ = nullptr;
    QLabel* statusHint_ = nullptr;
    QAction *new_ = nullptr, *save_ = nullptr, *open_ = nullptr, *saveAs_ = nullptr, *undo_ = nullptr,
            *redo_ = nullptr, *copy_ = nullptr, *cut_ = nullptr, *paste_ = nullptr, *findAction_ = nullptr, *replaceAction_ = nullptr,
            *codeGenerator_ = nullptr, *preview_ = nullptr, *manager_ = nullptr;
    Tfrmnotsaved* prompt_ = nullptr;
    // Fires every 50 ms and runs guardModals(), also inside the event loop of a modal window.
    // Without it a window that came up unasked would hold the run until the watchdog ended it.
    QTimer modalGuard_;
    int promptAnswer_ = -1;  // 1 Yes, 0 No, -1 none expected
    QAction* popupChoice_ = nullptr;  // what to pick from the pane's context menu when it opens
    bool promptCame_ = false;
    // Describes the first window guardModals() closed as unexpected. The failure is left to
    // check(), because guardModals() runs inside that window's own event loop.
    QString unexpectedModal_;

    struct Sample {
        long step;
        Memory memory;
        std::size_t textSize;
    };
    std::vector<Sample> samples_;
};

template <class T>
T* Session::control(QObject* root, const char* name)
{
    // findChildren searches the whole tree below root and matches both the type and the object
    // name, so controls nested in panels are found without their path.
    const QList<T*> found = root->findChildren<T*>(QLatin1String(name));
    if (found.size() != 1)
        fail(std::to_string(found.size()) + " controls named " + name);
    return found.front();
}

void Session::doing(const std::string& what)
{
    // Starts the account of a step, which fail() prints and which run() keeps in recent_. Called
    // before the step acts, so a failure or a hang in the middle names the right action.
    doing_ = what;
    std::lock_guard<std::mutex> lock(doingMutex);
    doingCopy = what;
}

void Session::note(const std::string& more)
{
    // Adds details as they are decided, such as each key or the answer to a prompt. The whole of
    // doing_ is copied again, so the watchdog does not see half a line.
    doing_ += more;
    std::lock_guard<std::mutex> lock(doingMutex);
    doingCopy = doing_;
}

// Reports and ends the process at once with std::_Exit(1). No destructors run, so the windows get
// no chance to prompt or save on the way out, and what the run wrote is left as it stood. The text
// files are written first for the same reason.
void Session::fail(const std::string& what)
{
    std::fflush(stdout);
    std::fprintf(stderr, "\nFAIL seed %llu step %ld: %s\n  doing: %s\n",
                 static_cast<unsigned long long>(opt_.seed), step_, what.c_str(), doing_.c_str());
    if (!recent_.empty()) {
        std::fprintf(stderr, "  steps before it:\n");
        for (const std::string& r : recent_)
            std::fprintf(stderr, "    %s\n", r.c_str());
    }
    std::fprintf(stderr, "  model: %s, %s, file %s, marker \"%s\", %zu bytes\n", model_.syntax.c_str(),
                 model_.windows1252 ? "Windows-1252" : "UTF-8", qPrintable(model_.fileName),
                 qPrintable(model_.marker), model_.text.size());
    // pane_ is null until findControls() has found it, and a failure before that has no pane text
    // to keep.
    if (pane_) {
        const QString kept = root_ + QStringLiteral("/failure");
        QDir().mkpath(kept);
        writeDisk(kept + QStringLiteral("/model.txt"), model_.text);
        writeDisk(kept + QStringLiteral("/pane.txt"), pane_->text8());
        std::fprintf(stderr, "  the model's and the pane's text: %s/\n", qPrintable(kept));
    }
    // A script that wraps this program can put its own command in VORN_SOAK_AGAIN, and the line
    // printed then shows how to run that script again.
    const QByteArray again = qEnvironmentVariableIsEmpty("VORN_SOAK_AGAIN") ? QByteArray("vorn_soak")
                                                                            : qgetenv("VORN_SOAK_AGAIN");
    // The failing step's number serves as --steps, so a run that was bounded by --minutes is
    // replayed by count and stops just where it failed.
    std::fprintf(stderr, "  again: %s --seed %llu --steps %ld\n", again.constData(),
                 static_cast<unsigned long long>(opt_.seed), step_);
    std::fflush(stderr);
    std::_Exit(1);
}

// Where two texts part, with some of each around it.
std::string difference(std::string_view want, std::string_view got)
{
    std::size_t i = 0;
    while (i < want.size() && i < got.size() && want[i] == got[i])
        ++i;
    // Shows up to 40 bytes before the difference and 60 from it on. A difference at byte 100
    // prints bytes 60 to 159; one at byte 10 starts at 0. If one text is the start of the other, i
    // ends at the shorter length and that side shows nothing past it.
    const std::size_t from = i > 40 ? i - 40 : 0;
    std::ostringstream out;
    out << "first difference at byte " << i << " (model " << want.size() << " bytes, editor " << got.size()
        << ")\n    model:  \"" << escaped(want.substr(from, i - from + 60)) << "\"\n    editor: \""
        << escaped(got.substr(from, i - from + 60)) << "\"";
    return out.str();
}

// Byte for byte, with when saying at which moment. Steps call it straight after an action, so a
// burst of keys fails at the key that went wrong and not at the end of the step.
void Session::checkText(const char* when)
{
    const std::string_view pane = pane_->bytes();
    if (pane != model_.text)
        fail(std::string("the pane's text is not the model's ") + when + "\n  " +
             difference(model_.text, pane));
}

Session::Sel Session::selection()
{
    // Checked against the model's text, so it must be called while the model matches the pane:
    // before an action, or after recordState(). In between, a pane that has just grown could look
    // out of range.
    const long s = pane_->selectionStartPos(), e = pane_->selectionEndPos();
    if (s < 0 || e < s || static_cast<std::size_t>(e) > model_.text.size())
        fail("the selection " + std::to_string(s) + ".." + std::to_string(e) + " is outside the text");
    return {static_cast<std::size_t>(s), static_cast<std::size_t>(e)};
}

void Session::checkSelectionValid()
{
    const Sel s = selection();
    const long caret = pane_->caretPos();
    // A position between the bytes of one character would let the next key split it and leave
    // invalid UTF-8, so this is checked even where a step does not predict the exact position.
    if (!isCharBoundary(model_.text, s.start) || !isCharBoundary(model_.text, s.end) ||
        !isCharBoundary(model_.text, static_cast<std::size_t>(caret)))
        fail("the caret or the selection (" + std::to_string(s.start) + ".." + std::to_string(s.end) +
             ", caret " + std::to_string(caret) + ") is inside a character");
}

void Session::check()
{
    // The text comes first because the later checks lean on it: the colours wanted are worked out
    // from the model's text, and they compare byte by byte with the pane's only if both hold the
    // same bytes.
    checkText("after the step");
    checkSelectionValid();
    const std::string styles = test::paneStyles(pane_);
    const std::string want = test::expectedStyles(model_.text, model_.syntax);
    if (styles != want) {
        std::size_t i = 0;
        // Finds the first byte coloured otherwise. The report gives both style numbers and up to
        // 20 bytes of text before that place, which usually shows the construct at fault.
        while (i < styles.size() && styles[i] == want[i])
            ++i;
        fail("the colours differ from a whole pass of " + model_.syntax + " at byte " + std::to_string(i) +
             " (style " + std::to_string(static_cast<unsigned char>(styles[i])) + ", a whole pass gives " +
             std::to_string(static_cast<unsigned char>(want[i])) + ") near \"" +
             escaped(std::string_view(model_.text).substr(i > 20 ? i - 20 : 0, 50)) + "\"");
    }
    if (utf8(synlist_->currentText()) != model_.syntax)
        fail("the syntax box shows \"" + utf8(synlist_->currentText()) + "\", not \"" + model_.syntax + "\"");
    if (lblsaved_->text() != model_.marker)
        fail("the modified marker is \"" + utf8(lblsaved_->text()) + "\", not \"" + utf8(model_.marker) + "\"");
    if (statusPanel0_->text() != model_.fileName)
        fail("the status bar names \"" + utf8(statusPanel0_->text()) + "\", not \"" + utf8(model_.fileName) + "\"");
    if (!unexpectedModal_.isEmpty())
        fail("a modal window came up unasked: " + utf8(unexpectedModal_));
    if (!dialogs_.unasked.empty())
        fail("a dialog came with no answer ready: " + utf8(dialogs_.unasked.front()));
    // A queued answer that nobody took means the command did not open its file dialog. Left in the
    // queue, it would answer some later dialog and blame the wrong step.
    if (!dialogs_.openAnswers.empty() || !dialogs_.saveAnswers.empty())
        fail("an expected file dialog never came");
    // guardModals() sets this back to -1 when it answers, so a value still here means a modified
    // document was dropped without a question.
    if (promptAnswer_ >= 0)
        fail("the save prompt never came");
    bool messagesMatch = dialogs_.messages.size() == expectedMessages_.size();
    for (std::size_t i = 0; messagesMatch && i < expectedMessages_.size(); ++i)
        messagesMatch = dialogs_.messages[i].contains(expectedMessages_[i]);
    if (!messagesMatch) {
        std::string got, want;
        for (const QString& m : dialogs_.messages)
            got += " \"" + utf8(m) + "\"";
        for (const QString& m : expectedMessages_)
            want += " \"..." + utf8(m) + "...\"";
        fail("message boxes:" + (got.empty() ? std::string(" none") : got) +
             "; expected:" + (want.empty() ? std::string(" none") : want));
    }
    // Cleared for the next step, so a message counts for the step that raised it.
    dialogs_.messages.clear();
    expectedMessages_.clear();
}

void Session::activateMain()
{
    // Pending events run first, since the activation of a window just closed or opened may still
    // be on its way and would otherwise undo the one asked for here.
    QApplication::processEvents();
    if (QApplication::activeWindow() != form_) {
        form_->activateWindow();
        // Not qWaitForWindowActive: a window counts as active for it while
        // one of its tool dialogs (Find) is.
        if (!QTest::qWaitFor([this] { return QApplication::activeWindow() == form_; }, 5000))
            fail("the main window does not become active");
    }
    // Steps send keys to the pane and expect it to have the focus. The box, the line field and the
    // dialogs take it away, so oneStep() comes through here before each step.
    pane_->setFocus();
}

void Session::toggle(QCheckBox* box)
{
    QStyleOptionButton option;
    option.initFrom(box);
    option.text = box->text();
    const QRect area = box->style()->subElementRect(QStyle::SE_CheckBoxClickRect, &option, box);
    // Comparing before and after catches a click that landed beside the box or on a disabled one.
    // Later steps read isChecked() to decide what to expect, so a lost click must not pass.
    const bool was = box->isChecked();
    click(box, Qt::LeftButton, {}, area.center());
    if (box->isChecked() == was)
        fail("a click did not change the box \"" + utf8(box->text()) + "\"");
}

void Session::clickMenu(const QString& title, QAction* action)
{
    QAction* menuAction = nullptr;
    // The & that marks a menu's access key is taken out before comparing. text() returns a copy,
    // so the action keeps its own text.
    for (QAction* a : menuBar_->actions())
        if (a->text().remove(QLatin1Char('&')) == title)
            menuAction = a;
    if (!menuAction || !menuAction->menu())
        fail("no menu " + utf8(title));
    QMenu* menu = menuAction->menu();
    click(menuBar_, Qt::LeftButton, {}, menuBar_->actionGeometry(menuAction).center());
    if (!menu->isVisible())
        fail("the " + utf8(title) + " menu did not open");
    // The geometry is empty for an action the menu does not hold. Without this check the click
    // would go to the menu's corner and the step would fail later with a misleading message.
    const QRect r = menu->actionGeometry(action);
    if (r.isEmpty())
        fail(utf8(action->text()) + " is not in the " + utf8(title) + " menu");
    click(menu, Qt::LeftButton, {}, r.center());
    if (menu->isVisible())
        fail("the " + utf8(title) + " menu stayed open after a click on " + utf8(action->text()));
}

void Session::clickToolButtonOf(QAction* action)
{
    // Looks the button up by the action it carries rather than by name or position, so the bar can
    // be rearranged without a change here.
    for (QToolButton* b : toolBar1_->findChildren<QToolButton*>())
        if (b->defaultAction() == action) {
            click(b, Qt::LeftButton);
            return;
        }
    fail("no tool button for " + utf8(action->text()));
}

void Session::contextMenu(QAction* action)
{
    // Set before the right-click, because the menu may run its own event loop inside the press.
    // guardModals(), called from a timer in that loop, then picks the entry. The single shot may
    // fire too early, while events are processed below; the 50 ms timer still finds the menu.
    popupChoice_ = action;
    QTimer::singleShot(0, pane_, [this] { guardModals(); });
    // A person right-clicks where they see the caret: scrolled into view
    // first, since a wrap change or a long line can leave it out of view.
    QApplication::processEvents();
    pane_->SendScintilla(QsciScintillaBase::SCI_SCROLLCARET);
    QApplication::processEvents();
    const QPoint at = pointOf(static_cast<std::size_t>(pane_->caretPos()));
    if (!pane_->viewport()->rect().contains(at))
        fail("the caret is out of view after scrolling to it, at " + std::to_string(at.x()) + "," +
             std::to_string(at.y()));
    // Through the window, as the window system delivers it: the menu comes
    // on the press (a click sent to the widget itself opens none).
    QWindow* window = form_->windowHandle();
    const QPoint inWindow = pane_->viewport()->mapTo(form_, at);
    QTest::mousePress(window, Qt::RightButton, {}, inWindow);
    QTest::mouseRelease(window, Qt::RightButton, {}, inWindow);
    // guardModals() clears this when it picks, so a value still set after the press and release
    // means no menu was found. It is reset so that it cannot act on a later popup.
    if (popupChoice_) {
        popupChoice_ = nullptr;
        fail("the pane's context menu did not come up");
    }
}

QPoint Session::pointOf(std::size_t pos)
{
    const auto p = static_cast<unsigned long>(pos);
    const long x = pane_->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, static_cast<long>(p));
    const long y = pane_->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, static_cast<long>(p));
    const long h = pane_->SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, 0UL);
    // The point Scintilla gives is the top of the character's line, and half the line height is
    // added to aim at the middle of the row: y 40 with a height of 16 gives 48. On the edge itself
    // a click could count for the line above.
    return QPoint(static_cast<int>(x), static_cast<int>(y + h / 2));
}

// A click into the pane where pos is, after scrolling it into view.
void Session::clickAt(std::size_t pos, Qt::KeyboardModifiers mods)
{
    // The screen catches up first, then the place is found and clicked.
    QApplication::processEvents();
    pane_->SendScintilla(QsciScintillaBase::SCI_SCROLLRANGE, static_cast<unsigned long>(pos), static_cast<long>(pos));
    QApplication::processEvents();
    const QPoint at = pointOf(pos);
    // A place that cannot be shown is noted and skipped, not failed. Callers therefore must not
    // assume the caret moved: stepCopyCut() and stepTrim() read the selection again after their
    // clicks.
    if (!pane_->viewport()->rect().contains(at)) {
        ++clicksMissed_;
        note(" (out of view at " + std::to_string(at.x()) + "," + std::to_string(at.y()) + ")");
        return;
    }
    QTest::mouseClick(pane_->viewport(), Qt::LeftButton, mods, at);
    // Holds with Shift too: the caret goes to the place clicked and the other end of the selection
    // stays where it was.
    if (static_cast<std::size_t>(pane_->caretPos()) != pos)
        fail("a click where " + std::to_string(pos) + " shows put the caret at " + std::to_string(pane_->caretPos()));
}

// A place within reach bytes of the caret.
std::size_t Session::nearBoundary(std::size_t reach)
{
    const std::string& t = model_.text;
    const std::size_t caret = static_cast<std::size_t>(pane_->caretPos());
    const std::size_t from = caret > reach ? caret - reach : 0;
    // With the caret at 1000 and reach 300, from is 700 and the draw gives 700 to 1300, cut to the
    // end of the text. The result then steps back to the start of the character it fell in.
    std::size_t pos = std::min(t.size(), from + rand(2 * reach + 1));
    while (!isCharBoundary(t, pos))
        --pos;
    return pos;
}

std::size_t Session::randomBoundary()
{
    const std::string& t = model_.text;
    // The + 1 makes the end of the text a possible result, and for an empty text it leaves 0 as
    // the one choice.
    std::size_t pos = rand(t.size() + 1);
    while (!isCharBoundary(t, pos))
        --pos;
    return pos;
}

Key Session::randomKey()
{
    // Of a hundred draws 6 give Enter, 3 Tab, 5 a character beyond ASCII as a key, 3 one from an
    // input method, and the other 83 printable ASCII.
    const std::uint64_t r = rand(100);
    if (r < 6)
        return {Key::Enter, QStringLiteral("\r"), "\r\n"};
    if (r < 9)
        return {Key::Tab, QStringLiteral("\t"), "\t"};
    if (r < 17) {
        // A key with the character as its text, or an input method's commit.
        const char* c = kOtherChars[rand(std::size(kOtherChars))];
        return {r < 14 ? Key::Other : Key::InputMethod, QString::fromUtf8(c), c};
    }
    // Repeats act as weights. Small letters stand twice, and blanks and the characters that open,
    // close and quote markup several times over, so tags, comments and strings come up often
    // enough to work the colouring and the closing of tags.
    static const std::string ascii =
        "abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789     "
        "<<<>>>///===\"\"'&;:.,!?-_()[]{}#%*+$@";
    const char c = ascii[rand(ascii.size())];
    return {Key::Ascii, QString(QLatin1Char(c)), std::string(1, c)};
}

std::string Session::randomText(std::size_t maxLen, bool lineEnds)
{
    std::string out;
    // The length aimed at, from 0 to maxLen. The loop adds whole characters, so the result may run
    // up to three bytes over but does not end inside a character.
    const std::size_t n = rand(maxLen + 1);
    while (out.size() < n) {
        const std::uint64_t r = rand(100);
        // Line ends of the three kinds are mixed on purpose, as pasted text may have them; the
        // pane must turn them into CR LF. Without lineEnds this draw falls to the next branch,
        // which then takes 10 in a hundred instead of 5. The last branch takes one of the 25
        // characters of a scrap of markup, or a blank.
        if (lineEnds && r < 5)
            out += r < 2 ? "\r\n" : r < 4 ? "\n" : "\r";
        else if (r < 10)
            out += kOtherChars[rand(std::size(kOtherChars))];
        else
            out += randomKey().kind == Key::Ascii ? static_cast<char>("<p>abc def</p>&amp; x=\"1\""[rand(25)])
                                                   : ' ';
    }
    return out;
}

std::string Session::randomWord()
{
    static const char* const words[] = {"p", "div", "html", "a", "b", "the", "x1", "href", "class", "title",
                                        "New", "Page", "head", "i", "e", "br", "_id", "span"};
    return words[rand(std::size(words))];
}

void Session::press(const Key& k)
{
    // Sends one key the way its kind reaches the editor in real use. The events are delivered
    // directly, so the pane has handled the key when this returns and stepType() can compare the
    // text at once.
    switch (k.kind) {
    case Key::Enter:
        QTest::keyClick(pane_, Qt::Key_Return);
        break;
    case Key::Tab:
        QTest::keyClick(pane_, Qt::Key_Tab);
        break;
    case Key::Ascii:
        QTest::keyClicks(pane_, k.text);
        break;
    case Key::Other:
        // keyClicks gives up on text beyond ASCII.
        QTest::sendKeyEvent(QTest::Press, pane_, Qt::Key_unknown, k.text, Qt::NoModifier);
        break;
    case Key::InputMethod: {
        // A commit with no composition before it, as an input method sends for a finished
        // character. It reaches the editor by another route than key events do.
        QInputMethodEvent commit;
        commit.setCommitString(k.text);
        QApplication::sendEvent(pane_, &commit);
        break;
    }
    }
}

// Clicks into a one-line field, selects what it holds and types over it.
void Session::typeInto(QWidget* field, const QString& text)
{
    click(field, Qt::LeftButton);
    // Select all first, so the new text replaces what an earlier step left in the field; the
    // dialogs and the line field keep their contents between steps.
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    // Typing nothing would leave the old text selected but in place, so an empty value needs a
    // Delete of its own.
    if (text.isEmpty()) {
        QTest::keyClick(field, Qt::Key_Delete);
        return;
    }
    // One UTF-16 unit at a time, so that whatever the field does on each change runs as it would
    // under a person's typing. Units beyond printable ASCII go as raw key events, since keyClicks
    // takes ASCII.
    for (const QChar c : text) {
        if (c.unicode() >= 0x20 && c.unicode() < 0x7F)
            QTest::keyClicks(field, QString(c));
        else
            QTest::sendKeyEvent(QTest::Press, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

void Session::clickTab(QTabWidget* tabs, int index)
{
    QTabBar* bar = tabs->tabBar();
    click(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    if (tabs->currentIndex() != index)
        fail("a click on the tab \"" + utf8(tabs->tabText(index)) + "\" did not turn to it");
}

// The syntaxes the HTML converter colours: HTML, and any name that is not
// one of the box's other entries.
bool Session::htmlLike(const std::string& syntax) const
{
    if (syntax == "HTML")
        return true;
    // The names compare exactly, case included. "PHP" is an entry of its own, while "php" half
    // typed or a word such as "div" is no entry and so counts as HTML.
    for (const QString& n : syntaxNames_)
        if (utf8(n) == syntax)
            return false;
    return true;
}

void Session::answerPrompt(bool yes)
{
    // Must be set before the command that asks. The zero timer fires as soon as events run again,
    // as a rule inside the prompt's own loop; if it fires too early, the 50 ms timer answers
    // instead. check() fails if nobody did.
    promptAnswer_ = yes ? 1 : 0;
    QTimer::singleShot(0, prompt_, [this] { guardModals(); });
}

// Answers the save prompt when one is expected; any other modal window that
// comes up is a fault, noted and closed so the run goes on to report it.
void Session::guardModals()
{
    // Comes before the test for modal windows because a context menu is a popup and not a modal
    // window. If the menu is not up yet, popupChoice_ stays set for the next call.
    if (popupChoice_) {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget()); menu && menu->isVisible()) {
            QAction* pick = popupChoice_;
            // Cleared before the click: the picked command may run events, and a second call must
            // not pick again.
            popupChoice_ = nullptr;
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(pick).center());
            return;
        }
    }
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible())  // one closing, its loop not yet left
        return;
    if (modal == prompt_ && promptAnswer_ >= 0 && prompt_->isVisible()) {
        const bool yes = promptAnswer_ == 1;
        // Cleared before the click for the same reason. The command that follows Yes may open more
        // windows and come back in here, and the old answer must not serve for them.
        promptAnswer_ = -1;
        promptCame_ = true;
        // Straight away: running the event loop here would come back in.
        QTest::mouseClick(yes ? prompt_->dxButton1 : prompt_->dxButton2, Qt::LeftButton);
        return;
    }
    // Keeps the first window's name. More windows may follow from the first one, and the first
    // says more about the cause.
    if (unexpectedModal_.isEmpty())
        unexpectedModal_ = modal->objectName() + QStringLiteral(" \"") + modal->windowTitle() + QLatin1Char('"');
    // A dialog is rejected, which counts as cancel and ends its event loop; a plain window has no
    // such answer and is closed. Either way the command under test gets control back.
    if (auto* d = qobject_cast<QDialog*>(modal))
        d->reject();
    else
        modal->close();
}

// Where the page must go when the preview runs by itself: next to the document's file, or for an
// untitled document into the folder run() named in VORN_TEMP.
QString Session::automaticPreviewTarget() const
{
    if (model_.untitled())
        return root_ + QStringLiteral("/temp/temp.kpv");
    return QFileInfo(model_.fileName).absolutePath() + QStringLiteral("/temp.kpv");
}

// As for the automatic preview, except that an untitled document's page goes to the folder named
// in VORN_SHARED. The two must stay apart, because the checks look for the page in one exact
// place.
QString Session::updatePreviewTarget() const
{
    if (model_.untitled())
        return root_ + QStringLiteral("/shared/temp.kpv");
    return QFileInfo(model_.fileName).absolutePath() + QStringLiteral("/temp.kpv");
}

// ---------------------------------------------------------------------------
// Set-up

void Session::writeFixtures()
{
    // Puts the bytes on disk and in disk_ together. A fixture written without the second would not
    // be offered by stepOpen().
    auto add = [&](const QString& name, const std::string& bytes) {
        writeDisk(sitePath(name), bytes);
        disk_[sitePath(name)] = bytes;
        fixtureNames_.push_back(name);
    };
    std::string page = "<!DOCTYPE html>\r\n<html>\r\n<head><title>Soak \xc3\xa9t\xc3\xa9</title></head>\r\n<body>\r\n";
    for (int i = 0; i < 40; ++i)
        page += "<p class=\"c" + std::to_string(i) + "\">Line " + std::to_string(i) +
                " &amp; <!-- note --> <b>bold</b> \xe2\x82\xac</p>\r\n";
    page += "</body>\r\n</html>\r\n";
    add(QStringLiteral("page.htm"), page);
    // Long enough that a pass resumes from saved points and stops at others.
    std::string big = material_.empty() ? std::string() : material_.front().substr(0, 40000);
    while (big.size() < 40000)
        big += page;
    // The cut at 40000 bytes may fall inside a character. Dropping bytes from the end until the
    // text ends on a boundary keeps the file valid UTF-8.
    while (!isCharBoundary(big, big.size()))
        big.pop_back();
    add(QStringLiteral("big.htm"), big);
    // Not valid UTF-8, since E9 is followed by a blank, so it must be read as Windows-1252. It
    // also holds 81, 8D, 8F, 90 and 9D, the five bytes that encoding leaves undefined, and a save
    // must still write them back as they were.
    add(QStringLiteral("latin.htm"), "<p>caf\xe9 \x80 \x93quoted\x94 \x81\x8d\x8f\x90\x9d \xff</p>\r\n<b>x</b>\r\n");
    // Holds the three kinds of line end and a zero byte in the middle. The length is given because
    // a string built from the literal alone would stop at the zero, after "<i>t".
    add(QStringLiteral("mixed.html"), std::string("<b>a</b>\nline\rmore\r\n<i>t\0after</i>\r\n", 37));
    add(QStringLiteral("empty.htm"), "");
    add(QStringLiteral("code.php"), "<?php\r\n$x = \"a\"; // note\r\necho $x . 'b';\r\n/* block */\r\n?>\r\n<p>html</p>\r\n");
    add(QStringLiteral("script.js"), "function f(a) {\r\n  // note\r\n  return \"x\" + 'y' + 42;\r\n}\r\n/* c */\r\n");
    add(QStringLiteral("basic.vbs"), "Dim x\r\nx = \"text\" ' note\r\nIf x Then MsgBox x End If\r\n");
    add(QStringLiteral("unit.pas"), "unit U;\r\ninterface\r\n{ note } (* more *)\r\nconst S = 'text'; // c\r\nend.\r\n");
    add(QStringLiteral("data.xml"), "<?xml version=\"1.0\"?>\r\n<a x=\"1\"><!-- c --><![CDATA[ raw ]]><b/></a>\r\n");
    add(QStringLiteral("notes.txt"), "plain text\r\nwith <tags> and \"quotes\"\r\n");
    add(QStringLiteral("query.sql"), "SELECT a, 'b' FROM t -- note\r\nWHERE x = 1;\r\n");
}

void Session::findControls()
{
    // Needs windows_ to be built. The strings are the object names of the controls, so renaming
    // one in a form means changing it here too; control() then stops the run at start-up.
    form_ = windows_->Form1;
    pane_ = control<TEditPane>(form_, "Edit1");
    synlist_ = control<QComboBox>(form_, "synlist");
    lineedit_ = control<QLineEdit>(form_, "lineedit");
    gotoline1_ = control<QPushButton>(form_, "gotoline1");
    updatePreview_ = control<QPushButton>(form_, "dxButton2");
    check1_ = control<QCheckBox>(form_, "Check1");
    checkBox1_ = control<QCheckBox>(form_, "CheckBox1");
    checkBox2_ = control<QCheckBox>(form_, "CheckBox2");
    checkBox3_ = control<QCheckBox>(form_, "CheckBox3");
    timer1_ = control<QTimer>(form_, "Timer1");
    lblsaved_ = control<QLabel>(form_, "lblsaved");
    statusPanel0_ = control<QLabel>(form_, "StatusPanel0");
    menuBar_ = control<QMenuBar>(form_, "MainMenu1");
    toolBar1_ = control<QToolBar>(form_, "ToolBar1");
    find_ = control<TFindDialog>(form_, "FindDialog1");
    replace_ = control<TReplaceDialog>(form_, "ReplaceDialog1");
    statusHint_ = control<QLabel>(form_, "StatusHint");
    new_ = control<QAction>(form_, "Action1");
    save_ = control<QAction>(form_, "Action2");
    open_ = control<QAction>(form_, "FileOpen1");
    saveAs_ = control<QAction>(form_, "FileSaveAs1");
    undo_ = control<QAction>(form_, "EditUndo1");
    redo_ = control<QAction>(form_, "EditRedo1");
    copy_ = control<QAction>(form_, "EditCopy1");
    cut_ = control<QAction>(form_, "EditCut1");
    paste_ = control<QAction>(form_, "EditPaste1");
    findAction_ = control<QAction>(form_, "SearchFind1");
    replaceAction_ = control<QAction>(form_, "SearchReplace1");
    codeGenerator_ = control<QAction>(form_, "Action6");
    preview_ = control<QAction>(form_, "Action5");
    manager_ = control<QAction>(form_, "Action8");
    prompt_ = windows_->frmnotsaved;
    // Read from the box itself and not listed here, so a syntax added to the editor is picked and
    // checked without a change to this program.
    for (int i = 0; i < synlist_->count(); ++i)
        syntaxNames_.push_back(synlist_->itemText(i));
}

// ---------------------------------------------------------------------------
// The run

int Session::run()
{
    QDir(root_).mkpath(QStringLiteral("shared"));
    QDir(root_).mkpath(QStringLiteral("temp"));
    QDir(root_).mkpath(QStringLiteral("state"));
    QDir(root_).mkpath(QStringLiteral("site/sub"));
    // Set before the windows are made, so that the editor finds these folders when it looks for
    // them. The paths the checks use are built from the same root: the preview targets from shared
    // and temp, the journals from state.
    qputenv("VORN_SHARED", QFile::encodeName(root_ + QStringLiteral("/shared")));
    qputenv("VORN_TEMP", QFile::encodeName(root_ + QStringLiteral("/temp")));
    qputenv("XDG_STATE_HOME", QFile::encodeName(root_ + QStringLiteral("/state")));
    qputenv("VORN_SETTINGS", QFile::encodeName(root_ + QStringLiteral("/vornpro.ini")));
    // No window but the main window at start; the boxes as designed.
    writeDisk(root_ + QStringLiteral("/vornpro.ini"),
              "[Vorn options]\r\nAutomatic Preview=1\r\nWord Wrap=0\r\nWorking Offline=1\r\n"
              "Show Project Start=0\r\nShow Manager Start=0\r\nShow Preview Start=0\r\n"
              "[Vorn Interface]\r\nHeight=400\r\nWidth=800\r\nLeft=0\r\nTop=0\r\n"
              "Height Pr=400\r\nWidth Pr=600\r\nLeft Pr=100\r\nTop Pr=100\r\n");
    for (const char* name : {"html/big-1mb.html", "php/big-1mb.php", "js/big-1mb.js", "vbs/big-1mb.vbs",
                             "pas/big-1mb.pas", "sql/big-1mb.sql", "xml/big-1mb.xml"}) {
        std::string bytes = readDisk(QString::fromStdString(opt_.corpus + "/" + name));
        // A corpus file that is absent is passed over. With none at all stepPaste() uses random
        // text alone and big.htm is made from the small page, so the same seed replays only with
        // the same corpus.
        if (bytes == "<missing>")
            continue;
        // A quarter of a megabyte from each file is plenty to cut pieces from. The loop after it
        // drops a character the cut may have split.
        bytes.resize(std::min<std::size_t>(bytes.size(), 256 * 1024));
        while (!isCharBoundary(bytes, bytes.size()))
            bytes.pop_back();
        // Stored as the pane would hold it, in UTF-8, so pieces can be pasted and compared without
        // another conversion.
        material_.push_back(paneTextOf(bytes));
    }
    // After the corpus, because big.htm is made from the first piece of it.
    writeFixtures();
    for (int list = 0; list < 2; ++list) {
        const QString file = dataFolder() + QStringLiteral("qcode/html%1.qzl").arg(list + 1);
        std::string bytes = readDisk(file);
        // The list ends at the first zero byte, if there is one; without one find() gives npos and
        // substr keeps the whole.
        bytes = bytes.substr(0, bytes.find('\0'));
        // One entry a line, whatever ends it.
        std::string entry;
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            if (bytes[i] == '\r' || bytes[i] == '\n') {
                // CR LF counts as one line end, so the LF is skipped. "a\r\nb\rc" gives a, b and
                // c, and "a\n\nb" gives a, an empty entry and b: blank lines are entries, since
                // the row numbers must match those of the editor's list.
                if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
                    ++i;
                quickCode_[list].push_back(paneTextOf(entry));
                entry.clear();
            } else {
                entry += bytes[i];
            }
        }
        // The last line may lack a line end. A file that does end with one adds no empty entry
        // here.
        if (!entry.empty())
            quickCode_[list].push_back(paneTextOf(entry));
    }

    // Before the windows exist, so that a message or file dialog raised while they start up is
    // already answered here and not shown.
    Dialogs::setInstance(&dialogs_);
    windows_ = std::make_unique<EditorWindows>();
    findControls();
    QObject::connect(&modalGuard_, &QTimer::timeout, &modalGuard_, [this] { guardModals(); });
    // Started before start-up for the same reason: a modal window that comes up there must be
    // closed and reported.
    modalGuard_.start(50);
    windows_->Form3->Timer1->start(0);  // no splash wait
    form_->startUp();

    // The editor as start-up leaves it: the design template, untitled.
    model_.text = kTemplate;
    // The template must not be something one can undo, so the history starts with it and the
    // marker is cleared by hand, since no edit was made.
    model_.startHistory();
    model_.marker.clear();
    doing("start-up");
    // Checks the untouched editor once. If the template, the syntax or the marker is wrong
    // already, the report says start-up and not the first random step.
    check();
    // The preview beside the main window, as a person works.
    clickToolButtonOf(preview_);
    activateMain();

    std::printf("soak: text up to %zu bytes, memory every %ld steps, scratch %s\n", opt_.maxText, opt_.rssEvery,
                qPrintable(root_));
    std::fflush(stdout);
    QElapsedTimer clock;
    clock.start();
    // Sampled before the first step, while step_ is still 0; the summary uses it as the start
    // figure.
    sampleMemory();
    for (step_ = 1;; ++step_) {
        if (opt_.steps >= 0 && step_ > opt_.steps)
            break;
        if (opt_.minutes >= 0 && clock.elapsed() >= static_cast<qint64>(opt_.minutes * 60000))
            break;
        // Tells the watchdog that a new step has begun and restarts its 180 seconds.
        stepReached = step_;
        oneStep();
        check();
        if (opt_.trace)
            std::printf("%6ld %s\n", step_, doing_.c_str());
        recent_.push_back(std::to_string(step_) + ": " + doing_);
        // Twelve steps are kept for a failure report. The present step is added after its check
        // has passed, so the report lists what came before it and shows the failing one apart.
        if (recent_.size() > 12)
            recent_.pop_front();
        if (step_ % opt_.rssEvery == 0)
            sampleMemory();
        textBytes_ += model_.text.size();
        largestText_ = std::max(largestText_, model_.text.size());
    }
    // The loop leaves with step_ one past the last step that ran: --steps 2000 stops at 2001. The
    // summary divides by the true count.
    --step_;
    summary(static_cast<double>(clock.elapsed()) / 1000.0);
    modalGuard_.stop();
    // The windows go while dialogs_ still answers, so a dialog raised as they close does not reach
    // the real implementation; the pointer to it is withdrawn after that.
    windows_.reset();
    Dialogs::setInstance(nullptr);
    return 0;
}

void Session::oneStep()
{
    activateMain();
    // Looked at before the draw, so a text over the bound is cut down in the very next step.
    // Without this the pastes would make the text grow on and each check, which colours the whole
    // of it afresh, ever slower.
    if (model_.text.size() > opt_.maxText) {
        ++counts_["trim"];
        stepTrim();
        return;
    }
    struct Choice {
        const char* name;
        int weight;
        void (Session::*run)();
    };
    // The weights add up to 993, so they are nearly parts of a thousand. Edits and caret moves
    // dominate, and the slow steps that wait for the browser are kept rare. A change to the order
    // or to a weight changes what a given seed does.
    static const Choice choices[] = {
        {"type", 300, &Session::stepType},
        {"navigate", 150, &Session::stepNavigate},
        {"delete", 120, &Session::stepDelete},
        {"paste", 70, &Session::stepPaste},
        {"copy/cut", 40, &Session::stepCopyCut},
        {"undo/redo", 80, &Session::stepUndoRedo},
        {"syntax", 30, &Session::stepSyntax},
        {"find", 40, &Session::stepFind},
        {"replace", 15, &Session::stepReplace},
        {"goto", 25, &Session::stepGoto},
        {"save", 25, &Session::stepSave},
        {"open", 12, &Session::stepOpen},
        {"new", 3, &Session::stepNew},
        {"manager insert", 25, &Session::stepManagerInsert},
        {"quick code", 20, &Session::stepQuickCode},
        {"frames", 2, &Session::stepFrames},
        {"code generator", 20, &Session::stepCodeGenerator},
        {"preview wait", 2, &Session::stepPreviewWait},
        {"update preview", 4, &Session::stepUpdatePreview},
        {"toggle", 10, &Session::stepToggle},
    };
    int total = 0;
    for (const Choice& c : choices)
        total += c.weight;
    // r is walked down the table. With r at 460, type takes off 300 and leaves 160, navigate takes
    // off 150 and leaves 10, which is below 120, so delete runs. r starts below the total, so some
    // entry is always reached.
    int r = static_cast<int>(rand(static_cast<std::uint64_t>(total)));
    for (const Choice& c : choices) {
        if (r < c.weight) {
            ++counts_[c.name];
            (this->*c.run)();
            return;
        }
        r -= c.weight;
    }
}

// Adds a point to samples_ and prints it at once, flushed, so a run that is killed still leaves
// the figures it had.
void Session::sampleMemory()
{
    Memory m = readMemory();
    // The model's undo history grows with the document's; it is the
    // harness's, not the editor's.
    if (kHeapKnown)
        m.heap -= static_cast<long>(model_.bytesHeld() / 1024);
    samples_.push_back({step_ > 0 ? step_ : 0, m, model_.text.size()});
    std::printf("soak: step %ld, rss %.1f MB, peak %.1f MB", samples_.back().step, m.rss / 1024.0, m.hwm / 1024.0);
    if (kHeapKnown)
        std::printf(", allocated %.1f MB (the model's %.1f MB apart)", m.heap / 1024.0, model_.bytesHeld() / 1048576.0);
    std::printf(", text %zu bytes\n", model_.text.size());
    std::fflush(stdout);
}

// Printed after the last check has passed, since a failure ends the process before it gets here.
// The memory figures are reported and not judged: a growing process does not fail the run.
void Session::summary(double seconds)
{
    std::printf("soak: seed %llu, %ld steps in %.1f s (%.1f steps/s), clean\n",
                static_cast<unsigned long long>(opt_.seed), step_, seconds, seconds > 0 ? step_ / seconds : 0.0);
    std::string mix;
    for (const auto& [name, n] : counts_)
        mix += " " + name + " " + std::to_string(n) + ",";
    std::printf("soak: steps by kind:%s clicks out of view %ld\n", mix.c_str(), clicksMissed_);
    std::printf("soak: text %.0f bytes on average, %zu at most\n", step_ > 0 ? textBytes_ / static_cast<double>(step_) : 0.0,
                largestText_);
    if (samples_.size() >= 2) {
        // Steady: once a fifth of the run is behind, when the text has
        // reached its bound a few times and the caches are warm.
        const std::size_t steady = samples_.size() / 5;
        const Sample &first = samples_.front(), &st = samples_[steady], &last = samples_.back();
        // Least squares over the steady part: kB per 1000 steps.
        const auto slopeOf = [&](long Memory::*field) {
            double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
            for (std::size_t i = steady; i < samples_.size(); ++i) {
                const double x = static_cast<double>(samples_[i].step) / 1000.0,
                             y = static_cast<double>(samples_[i].memory.*field);
                n += 1, sx += x, sy += y, sxx += x * x, sxy += x * y;
            }
            // One sample, or samples with the same step, make the divisor 0; the slope is then
            // given as 0.
            return n > 1 && n * sxx - sx * sx > 0 ? (n * sxy - sx * sy) / (n * sxx - sx * sx) : 0.0;
        };
        const double slope = slopeOf(&Memory::rss);
        std::printf("soak: rss start %.1f MB (step %ld), steady %.1f MB (step %ld), end %.1f MB (step %ld), "
                    "peak %.1f MB; after step %ld it changes by %+.1f kB per 1000 steps\n",
                    first.memory.rss / 1024.0, first.step, st.memory.rss / 1024.0, st.step, last.memory.rss / 1024.0,
                    last.step, last.memory.hwm / 1024.0, st.step, slope);
        if (kHeapKnown)
            std::printf("soak: allocated start %.1f MB, steady %.1f MB, end %.1f MB; after step %ld it changes by "
                        "%+.1f kB per 1000 steps\n",
                        first.memory.heap / 1024.0, st.memory.heap / 1024.0, last.memory.heap / 1024.0, st.step,
                        slopeOf(&Memory::heap));
    }
    std::fflush(stdout);
}

// ---------------------------------------------------------------------------
// Steps

void Session::stepType()
{
    const int n = 1 + static_cast<int>(rand(12));
    doing("type at " + std::to_string(selection().start) + ":");
    for (int i = 0; i < n; ++i) {
        Key k = randomKey();
        const Sel s = selection();
        const std::string& t = model_.text;
        // Tab over a selection of several lines indents them: not typing.
        if (k.kind == Key::Tab && lineOf(t, s.start) != lineOf(t, s.end))
            k = {Key::Ascii, QStringLiteral(" "), " "};
        note(std::string(k.kind == Key::InputMethod ? " ime" : "") + " \"" + escaped(k.bytes) + "\"");
        // The plain result: the key's bytes in place of the selection, the caret after them. It is
        // built before the key is pressed, from the selection the pane had then.
        std::string expect = t;
        expect.replace(s.start, s.end - s.start, k.bytes);
        std::size_t caret = s.start + k.bytes.size();
        // A "/" straight after "<" with nothing selected is the one case in which the editor may
        // add more than was typed.
        const bool closing = k.bytes == "/" && s.start == s.end && s.start > 0 && t[s.start - 1] == '<';
        const std::string before = t;
        press(k);
        const std::string_view now = pane_->bytes();
        if (closing && now != expect) {
            // Close Tags completes the element open there: "/name>", as
            // one edit with the typed "/". Only where it may.
            const bool may = checkBox3_->isChecked() && (htmlLike(model_.syntax) || model_.syntax == "XML");
            // Take "<p>hi<" with the caret at 6. Plain typing gives "<p>hi</", 7 bytes; the editor
            // may give "<p>hi</p>", 9 bytes. added is then 2, name is the 1 byte after the slash,
            // "p", and the byte at 6 + 2 must be ">".
            const std::size_t added = now.size() > expect.size() ? now.size() - expect.size() : 0;
            const std::string_view name = now.substr(s.start + 1, added > 0 ? added - 1 : 0);
            // Accepts the extra text only as one run right after the slash: what stands before it
            // and what follows must be unchanged, and the run must be a name and a ">". An edit
            // elsewhere in the document is thus not excused as a closed tag.
            bool confined = may && added >= 2 && now.substr(0, s.start + 1) == std::string_view(expect).substr(0, s.start + 1) &&
                            now.substr(s.start + 1 + added) == std::string_view(expect).substr(s.start + 1) &&
                            now[s.start + added] == '>';
            for (char c : name)
                confined = confined && !(c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '<' || c == '>' ||
                                         c == '/' || c == '"' || c == '\'' || c == '=');
            // The element it closes was opened before.
            std::string opened = "<" + std::string(name);
            std::string hay = before.substr(0, s.start - 1);
            // HTML names match in either case, so "</div>" may close "<DIV". XML tells them apart
            // and is compared as it stands.
            if (htmlLike(model_.syntax)) {
                for (char& c : opened)
                    c = foldAscii(c);
                for (char& c : hay)
                    c = foldAscii(c);
            }
            confined = confined && hay.find(opened) != std::string::npos;
            if (!confined)
                fail("typing \"/\" after \"<\" gave more than the typed key or an end tag it may close\n  " +
                     difference(expect, now));
            note(" closed " + std::string(name));
            // The name chosen is taken over from the editor: this check proves that it fits and
            // does not work out which element is innermost. The view is copied because the next
            // key changes the pane.
            expect = std::string(now);
            caret = s.start + 1 + added;
        }
        // One state for each key, although the pane may join several into one undo step.
        // stepUndoRedo() allows for that.
        recordState(expect);
        checkText("after the key");
        if (static_cast<std::size_t>(pane_->caretPos()) != caret || selection().start != caret)
            fail("after the key the caret is at " + std::to_string(pane_->caretPos()) + ", not " +
                 std::to_string(caret));
    }
}

void Session::stepDelete()
{
    const int n = 1 + static_cast<int>(rand(5));
    doing("delete:");
    for (int i = 0; i < n; ++i) {
        const Sel s = selection();
        const bool back = chance(50);
        const std::string& t = model_.text;
        std::size_t from = s.start, to = s.end;
        // With a selection both keys remove just that: 3..7 loses four bytes and the caret ends at
        // 3. With a bare caret the range grows by what prevCharStart() or nextCharEnd() counts as
        // one character, back or forward.
        if (from == to) {
            if (back)
                from = prevCharStart(t, from);
            else
                to = nextCharEnd(t, to);
        }
        note(std::string(back ? " Backspace" : " Delete") + " " + std::to_string(from) + ".." + std::to_string(to));
        QTest::keyClick(pane_, back ? Qt::Key_Backspace : Qt::Key_Delete);
        // Backspace at the start or Delete at the end leaves the range empty. Nothing may change
        // then, and no state is recorded, since the pane has no new undo step either.
        if (from != to) {
            std::string expect = t;
            expect.erase(from, to - from);
            recordState(expect);
        }
        checkText("after the key");
        if (static_cast<std::size_t>(pane_->caretPos()) != from)
            fail("after the key the caret is at " + std::to_string(pane_->caretPos()) + ", not " + std::to_string(from));
    }
}

void Session::stepNavigate()
{
    // Of a hundred, 40 are clicks, 12 clicks with Shift, 1 selects the whole text and 47 are one
    // to four keys. The text does not change, so the model is not touched; check() proves that
    // afterwards.
    const std::uint64_t r = rand(100);
    if (r < 40) {
        const std::size_t pos = randomBoundary();
        doing("click at " + std::to_string(pos));
        clickAt(pos);
    } else if (r < 52) {
        // Mostly a few lines around the caret, now and then far away.
        std::size_t pos = chance(80) ? nearBoundary(300) : randomBoundary();
        doing("shift+click at " + std::to_string(pos));
        clickAt(pos, Qt::ShiftModifier);
    } else if (r < 53) {
        doing("select all (Ctrl+A)");
        QTest::keyClick(pane_, Qt::Key_A, Qt::ControlModifier);
        if (selection().start != 0 || selection().end != model_.text.size())
            fail("Ctrl+A did not select the whole text");
    } else {
        static const struct {
            Qt::Key key;
            const char* name;
        } keys[] = {{Qt::Key_Left, "Left"},       {Qt::Key_Right, "Right"}, {Qt::Key_Up, "Up"},
                    {Qt::Key_Down, "Down"},       {Qt::Key_Home, "Home"},   {Qt::Key_End, "End"},
                    {Qt::Key_PageUp, "PageUp"},   {Qt::Key_PageDown, "PageDown"}};
        const int n = 1 + static_cast<int>(rand(4));
        doing("keys:");
        // Where the keys lead depends on wrapping and on the size of the window, so the position
        // is not predicted. It must lie in the text and on the edge of a character, which is
        // tested below.
        for (int i = 0; i < n; ++i) {
            const auto& k = keys[rand(std::size(keys))];
            Qt::KeyboardModifiers mods;
            if (chance(40))
                mods |= Qt::ShiftModifier;
            if ((k.key == Qt::Key_Home || k.key == Qt::Key_End) && chance(25))
                mods |= Qt::ControlModifier;
            note(std::string(" ") + (mods & Qt::ControlModifier ? "Ctrl+" : "") +
                 (mods & Qt::ShiftModifier ? "Shift+" : "") + k.name);
            QTest::keyClick(pane_, k.key, mods);
        }
    }
    checkSelectionValid();
    const Sel s = selection();
    note(" -> " + std::to_string(s.start) + ".." + std::to_string(s.end));
}

void Session::stepPaste()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    // About half the pastes reuse what is on the clipboard, so text put there by a copy, a cut or
    // the manager comes back through a paste too.
    if (!model_.clipboardKnown || chance(50)) {
        std::string text;
        if (!material_.empty() && chance(35)) {
            // A piece of a real page or script.
            const std::string& m = material_[rand(material_.size())];
            // A piece of 200 to 8199 bytes from a random place, shorter near the end of the
            // material. Both ends then step back to the edge of a character.
            std::size_t from = rand(m.size()), to = std::min(m.size(), from + 200 + rand(8000));
            while (!isCharBoundary(m, from))
                --from;
            while (!isCharBoundary(m, to))
                --to;
            text = m.substr(from, to - from);
        } else {
            text = randomText(rand(10) == 0 ? 3000 : 60, true);
        }
        clipboard->setText(qs(text));
        // Taken through QString as the clipboard's text is, so the model holds what a paste will
        // be given and not the string it was made from.
        model_.clipboard = utf8(qs(text));
        model_.clipboardKnown = true;
    }
    // Fails here if something other than the modelled commands changed the clipboard, before the
    // paste could be blamed for it.
    if (utf8(clipboard->text()) != model_.clipboard)
        fail("the clipboard holds \"" + escaped(utf8(clipboard->text())) + "\", not \"" + escaped(model_.clipboard) + "\"");
    const Sel s = selection();
    // The line ends of the pasted text become CR LF in the pane, so this may be longer than the
    // clipboard's text. The caret check below counts with this length.
    const std::string inserted = withCrLf(model_.clipboard);
    const std::uint64_t how = rand(10);
    doing("paste " + std::to_string(inserted.size()) + " bytes over " + std::to_string(s.start) + ".." +
          std::to_string(s.end) +
          (how < 5 ? " (Ctrl+V)" : how < 7 ? " (Edit menu)" : how < 8 ? " (context menu)" : " (Shift+Insert)"));
    if (how < 5)
        QTest::keyClick(pane_, Qt::Key_V, Qt::ControlModifier);
    else if (how < 7)
        clickMenu(QStringLiteral("Edit"), paste_);
    else if (how < 8)
        contextMenu(paste_);
    else
        QTest::keyClick(pane_, Qt::Key_Insert, Qt::ShiftModifier);
    // An empty paste over a bare caret is no edit and gets no state. An empty paste over a
    // selection still deletes it.
    if (!inserted.empty() || s.start != s.end) {
        std::string expect = model_.text;
        expect.replace(s.start, s.end - s.start, inserted);
        recordState(expect);
    }
    checkText("after the paste");
    if (static_cast<std::size_t>(pane_->caretPos()) != s.start + inserted.size())
        fail("after the paste the caret is at " + std::to_string(pane_->caretPos()) + ", not " +
             std::to_string(s.start + inserted.size()));
}

void Session::stepCopyCut()
{
    Sel s = selection();
    doing("copy/cut:");
    if (s.start == s.end) {
        // With nothing selected, a click and a click with Shift mark a stretch near the caret. The
        // two places may be the same, so an empty selection remains possible and is tested as
        // well.
        const std::size_t a = nearBoundary(2000), b = nearBoundary(2000);
        note(" select " + std::to_string(std::min(a, b)) + ".." + std::to_string(std::max(a, b)));
        clickAt(std::min(a, b));
        clickAt(std::max(a, b), Qt::ShiftModifier);
        s = selection();
    }
    const bool cut = chance(50);
    const std::uint64_t how = rand(10);
    note(std::string(cut ? "cut " : "copy ") + std::to_string(s.start) + ".." + std::to_string(s.end) +
          (how < 5 ? " (Ctrl key)" : how < 7 ? " (Edit menu)" : how < 8 ? " (context menu)" : " (Shift/Ctrl+Insert)"));
    // Copied before the command, because a cut removes it from the text.
    const std::string selected = model_.text.substr(s.start, s.end - s.start);
    if (how < 5)
        QTest::keyClick(pane_, cut ? Qt::Key_X : Qt::Key_C, Qt::ControlModifier);
    else if (how < 7)
        clickMenu(QStringLiteral("Edit"), cut ? cut_ : copy_);
    else if (how < 8)
        contextMenu(cut ? cut_ : copy_);
    else if (cut)
        QTest::keyClick(pane_, Qt::Key_Delete, Qt::ShiftModifier);
    else
        QTest::keyClick(pane_, Qt::Key_Insert, Qt::ControlModifier);
    // Copying or cutting nothing must leave the clipboard as it was: the model keeps its old value
    // and the comparison below checks that too.
    if (!selected.empty()) {
        model_.clipboard = selected;
        model_.clipboardKnown = true;
        if (cut) {
            std::string expect = model_.text;
            expect.erase(s.start, s.end - s.start);
            recordState(expect);
        }
    }
    const std::string held = utf8(QGuiApplication::clipboard()->text());
    if (model_.clipboardKnown && held != model_.clipboard)
        fail("after the copy the clipboard holds \"" + escaped(held) + "\", not \"" + escaped(model_.clipboard) + "\"");
}

void Session::stepUndoRedo()
{
    const bool undo = chance(60);
    // Asks Scintilla whether it has a step in that direction, before the command is given.
    const bool can = pane_->SendScintilla(undo ? QsciScintillaBase::SCI_CANUNDO : QsciScintillaBase::SCI_CANREDO) != 0;
    const std::uint64_t how = rand(10);
    doing(std::string(undo ? "undo" : "redo") + (how < 7 ? " (Ctrl key)" : " (Edit menu)") + " from state " +
          std::to_string(model_.at) + " of " + std::to_string(model_.states.size()));
    // The model's history and the pane's agree on whether there is one.
    const bool modelCan = undo ? model_.at > 0 : model_.at + 1 < model_.states.size();
    if (modelCan && !can)
        fail(std::string("the pane has nothing to ") + (undo ? "undo" : "redo") + " but the text went through " +
             std::to_string(model_.states.size()) + " states and is at " + std::to_string(model_.at));
    if (how < 7)
        QTest::keyClick(pane_, undo ? Qt::Key_Z : Qt::Key_Y, Qt::ControlModifier);
    else
        clickMenu(QStringLiteral("Edit"), undo ? undo_ : redo_);
    const std::string now = pane_->text8();
    if (!can) {
        checkText("after an undo or redo with nothing to do");
        return;
    }
    // The pane's undo steps may join several keys: it lands on some text the
    // document had, earlier for undo, later for redo.
    std::optional<std::size_t> landed;
    if (undo) {
        // Looks from the nearest state outwards. With the states "", "a", "ab" and "abc" at 3, an
        // undo that takes back the three keys together gives "", and the search ends at 0. Where
        // the same text occurs twice, the nearer one is taken.
        for (std::size_t j = model_.at; j-- > 0;)
            if (model_.states[j] == now) {
                landed = j;
                break;
            }
    } else {
        for (std::size_t j = model_.at + 1; j < model_.states.size(); ++j)
            if (model_.states[j] == now) {
                landed = j;
                break;
            }
    }
    if (!landed)
        fail(std::string(undo ? "undo" : "redo") + " gave a text the document never had there\n  " +
             difference(model_.text, now));
    note(" -> state " + std::to_string(*landed));
    // at moves and states stays whole, so a redo can find the later texts again.
    model_.at = *landed;
    model_.text = now;
    model_.changed();
}

void Session::stepSyntax()
{
    if (chance(75)) {
        // The row is drawn from syntaxNames_, which has the order of the box, so the same number
        // picks the entry in the view.
        const int row = static_cast<int>(rand(syntaxNames_.size()));
        doing("pick syntax " + utf8(syntaxNames_[static_cast<std::size_t>(row)]) + " from the box's list");
        synlist_->showPopup();
        QAbstractItemView* view = synlist_->view();
        if (!view->isVisible())
            fail("the syntax box's list did not open");
        const QModelIndex index = view->model()->index(row, 0);
        // The list may be longer than its popup; without scrolling, the entry's rectangle could
        // lie outside the part that takes clicks.
        view->scrollTo(index);
        click(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
        const std::string picked = utf8(syntaxNames_[static_cast<std::size_t>(row)]);
        // Picking the entry that is already shown starts no pass, so the marker must stay as it
        // was.
        if (picked != model_.syntax) {
            model_.syntax = picked;
            model_.changed();  // the pass of a syntax change
        }
        return;
    }
    // Typed into the box, a key at a time; each key colours by the text so far.
    const QString name = chance(70) ? syntaxNames_[rand(syntaxNames_.size())] : QString::fromStdString(randomWord());
    const QString typed = chance(30) ? name.toLower() : name;
    doing("type syntax \"" + utf8(typed) + "\" into the box");
    QLineEdit* field = synlist_->lineEdit();
    click(field, Qt::LeftButton);
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    const std::string old = model_.syntax;
    for (const QChar c : typed) {
        QTest::keyClicks(field, QString(c));
        // Read back after each key instead of assumed, because the box may complete what is typed.
        // The model follows what the field shows, and check() then wants the colours of that name.
        const std::string now = utf8(field->text());
        if (now != model_.syntax) {
            model_.syntax = now;
            model_.changed();
        }
    }
    // Editing ends when the pane gets the focus back: the box may take the
    // entry that matches the typed name, and that is a pick.
    activateMain();
    // A click at the caret's own place gives the pane the focus as a person would, and at most
    // drops a selection.
    click(pane_->viewport(), Qt::LeftButton, {}, pointOf(static_cast<std::size_t>(pane_->caretPos())));
    const std::string shown = utf8(synlist_->currentText());
    if (shown != model_.syntax) {
        bool entry = false;
        // The one change allowed on leaving the box is to an entry that equals the typed name but
        // for case, such as "php" becoming "PHP". It is a change of syntax like the others and
        // marks the document modified.
        for (const QString& n : syntaxNames_)
            entry = entry || (utf8(n) == shown && n.compare(typed, Qt::CaseInsensitive) == 0);
        if (!entry)
            fail("the syntax box turned \"" + utf8(typed) + "\" into \"" + shown + "\"");
        note(" -> " + shown);
        model_.syntax = shown;
        model_.changed();
    }
    (void)old;
}

// Replace All with a plain needle, case matched: every match left to right,
// as one edit and one undo step.
void Session::stepReplace()
{
    if (model_.text.empty()) {
        // With no text the command must be greyed out, so opening the dialog is not tried.
        doing("replace: nothing to search");
        if (replaceAction_->isEnabled())
            fail("Replace is offered with nothing to search");
        return;
    }
    std::string needle;
    if (chance(70)) {
        const std::size_t at = rand(model_.text.size());
        const std::size_t len = 1 + rand(4);
        // Takes one to four printable ASCII characters from the text, so there is mostly something
        // to replace. It stops at a control character, a byte beyond ASCII or a backslash; if it
        // starts on one the needle is empty and a word is used.
        for (std::size_t i = at; i < model_.text.size() && needle.size() < len; ++i) {
            const auto c = static_cast<unsigned char>(model_.text[i]);
            if (c < 0x20 || c >= 0x7F || c == '\\')
                break;
            needle += static_cast<char>(c);
        }
    }
    if (needle.empty())
        needle = randomWord();
    // Covers deletion, a shorter and a longer text, characters of two and three bytes, and a line
    // break, so that lengths, colours and line numbers shift in different ways.
    static const char* const kWith[] = {"", "x", "<b>", "\u00e9t\u00e9", "\u20ac ", "\r\n", "longer text"};
    const std::string with = kWith[rand(std::size(kWith))];
    doing("replace all \"" + escaped(needle) + "\" with \"" + escaped(with) + "\"");
    // Find is closed first, as a person going on to Replace would: with it
    // open, its activation may still be on its way when the key comes.
    if (find_->isVisible()) {
        QTest::keyClick(find_, Qt::Key_Escape);
        note(" (Find closed)");
        activateMain();
    }
    if (chance(70)) {
        QTest::keyClick(pane_, Qt::Key_H, Qt::ControlModifier);
        note(" (Ctrl+H)");
    } else {
        clickMenu(QStringLiteral("Search"), replaceAction_);
        note(" (Search menu)");
    }
    if (!replace_->isVisible())
        fail("the Replace dialog did not come up; the active window is " +
             utf8(QApplication::activeWindow() ? QApplication::activeWindow()->objectName() : QStringLiteral("none")));
    typeInto(replace_->FindWhat, QString::fromLatin1(needle.c_str()));
    // A line end goes in as the field's own text: Enter would press a button.
    if (with == "\r\n")
        replace_->ReplaceWith->setText(QStringLiteral("\r\n"));
    else
        typeInto(replace_->ReplaceWith, qs(with));
    // The dialog keeps its boxes from the last time, so they are read and clicked only where they
    // differ from what this step needs: case matched and no regular expression.
    if (!replace_->matchCase())
        toggle(replace_->MatchCase);
    if (replace_->regularExpression())
        toggle(replace_->RegularExpression);
    bool needleIsWord = true;
    for (char c : needle)
        needleIsWord = needleIsWord && isWordByte(c);
    // Switches whole word on at times, but only for a needle made of word characters, and off at
    // times, in any case when the needle has others.
    if (replace_->wholeWord() ? chance(40) || !needleIsWord : needleIsWord && chance(30))
        toggle(replace_->WholeWord);
    const bool whole = replace_->wholeWord();
    note(whole ? " word" : "");

    std::string next;
    std::size_t count = 0;
    std::size_t from = 0;
    // Builds the result from the old text, so text just put in is not searched again. Hits do not
    // overlap: replacing "aa" with "x" in "aaa" finds 0, goes on at 2 and gives "xa", one
    // replacement.
    while (const auto hit = findHit(model_.text, needle, from, from, true, whole, true)) {
        next.append(model_.text, from, *hit - from);
        next += with;
        from = *hit + needle.size();
        ++count;
    }
    next.append(model_.text, from, std::string::npos);
    if (count == 0)
        expectMessage(QStringLiteral("Text not found: \"%1\"").arg(QString::fromLatin1(needle.c_str())));
    click(replace_->ReplaceAll, Qt::LeftButton);
    note(" -> " + std::to_string(count));
    // With no hit there is no edit and so no state; the message box is what must come instead.
    // Otherwise the whole replacement is one state, whatever the count.
    if (count) {
        const QString said = count == 1 ? QStringLiteral("Replaced 1 occurrence")
                                        : QStringLiteral("Replaced %1 occurrences").arg(count);
        if (statusHint_->text() != said)
            fail("the status bar says \"" + utf8(statusHint_->text()) + "\", not \"" + utf8(said) + "\"");
        recordState(std::move(next));
    }
    checkText("after Replace All");
    // Closed each time, so it does not take the focus from the steps that follow.
    QTest::keyClick(replace_, Qt::Key_Escape);
    if (replace_->isVisible())
        fail("Escape left the Replace dialog open");
}

void Session::stepFind()
{
    if (model_.text.empty()) {
        doing("find: nothing to search");
        return;
    }
    // A needle from the text, or a word that may not be there.
    std::string needle;
    bool wordNeedle = false;
    if (chance(60)) {
        const std::size_t at = rand(model_.text.size());
        const std::size_t len = 1 + rand(6);
        // One to six printable ASCII characters from a random place. The run stops at the first
        // other byte and so may be short or empty.
        for (std::size_t i = at; i < model_.text.size() && needle.size() < len; ++i) {
            const auto c = static_cast<unsigned char>(model_.text[i]);
            if (c < 0x20 || c >= 0x7F)
                break;
            needle += static_cast<char>(c);
        }
    }
    // A needle of blanks alone is exchanged for a word, as is an empty one.
    if (needle.empty() || needle.find_first_not_of(' ') == std::string::npos) {
        needle = randomWord();
        wordNeedle = true;
    }
    // Changes the case of some small letters, so that the same needle hits or misses depending on
    // Match case.
    if (chance(30))
        for (char& c : needle)
            if (c >= 'a' && c <= 'z' && chance(50))
                c = static_cast<char>(c - 'a' + 'A');
    for (char c : needle)
        wordNeedle = wordNeedle || isWordByte(c);
    // Taken before the dialog opens, because the search must start from here and a miss must leave
    // it just so.
    const Sel s = selection();
    doing("find \"" + needle + "\" from " + std::to_string(s.start) + ".." + std::to_string(s.end));
    if (chance(70)) {
        QTest::keyClick(pane_, Qt::Key_F, Qt::ControlModifier);
        note(" (Ctrl+F)");
    } else {
        clickMenu(QStringLiteral("Search"), findAction_);
        note(" (Search menu)");
    }
    if (!find_->isVisible())
        fail("the Find dialog did not come up");
    typeInto(find_->FindWhat, QString::fromLatin1(needle.c_str()));
    if (chance(25))
        toggle(find_->MatchCase);
    bool needleIsWord = true;
    for (char c : needle)
        needleIsWord = needleIsWord && isWordByte(c);
    if (find_->wholeWord() ? chance(40) || !needleIsWord : needleIsWord && chance(20))
        toggle(find_->WholeWord);
    if (chance(25))
        click(find_->down() ? find_->Up : find_->Down, Qt::LeftButton);
    // Read back after the clicks, since the dialog remembers its settings from earlier steps and
    // this one changes just some of them.
    const bool matchCase = find_->matchCase(), whole = find_->wholeWord(), down = find_->down();
    note(std::string(matchCase ? " case" : "") + (whole ? " word" : "") + (down ? " down" : " up"));
    const auto hit = findHit(model_.text, needle, s.start, s.end, matchCase, whole, down);
    if (!hit)
        expectMessage(QStringLiteral("Text not found: \"%1\"").arg(QString::fromLatin1(needle.c_str())));
    if (chance(70))
        click(find_->FindNext, Qt::LeftButton);
    else
        QTest::keyClick(find_->FindWhat, Qt::Key_Return);
    const Sel after = selection();
    if (hit) {
        note(" -> " + std::to_string(*hit));
        // The hit must be selected exactly, end included. The needle is ASCII, so its length in
        // bytes is its length in the text, with case ignored too.
        if (after.start != *hit || after.end != *hit + needle.size())
            fail("Find selected " + std::to_string(after.start) + ".." + std::to_string(after.end) + ", not " +
                 std::to_string(*hit) + ".." + std::to_string(*hit + needle.size()));
    } else {
        note(" -> not found");
        if (after.start != s.start || after.end != s.end)
            fail("a Find that found nothing moved the selection");
    }
    // Stays open about half the time, so the steps that follow also run with the dialog beside the
    // main window.
    if (chance(50)) {
        QTest::keyClick(find_, Qt::Key_Escape);
        if (find_->isVisible())
            fail("Escape left the Find dialog open");
    }
    (void)wordNeedle;
}

void Session::stepGoto()
{
    const std::vector<std::size_t> starts = lineStarts(model_.text);
    QString typed;
    std::optional<long> line;
    const std::uint64_t r = rand(10);
    if (r < 6) {
        // Up to two lines past the last, so the end of the range is covered: with 10 lines the
        // draw gives 0 to 11.
        line = static_cast<long>(rand(starts.size() + 2));
        typed = QString::number(*line);
    } else if (r < 7) {
        line = -static_cast<long>(1 + rand(3));
        typed = QString::number(*line);
    } else if (r < 8) {
        line = static_cast<long>(rand(starts.size()));
        // A blank before the number is accepted as part of it, so the line is still expected to be
        // reached.
        typed = QStringLiteral(" ") + QString::number(*line);
    } else {
        // Not numbers, a cut-off sign, a fraction and one too large for an integer: each must
        // bring the error box instead of moving the caret.
        static const char* const bad[] = {"x", "", "1a", "99999999999", "-", "3.5"};
        typed = QString::fromLatin1(bad[rand(std::size(bad))]);
    }
    doing("goto \"" + utf8(typed) + "\"");
    typeInto(lineedit_, typed);
    click(gotoline1_, Qt::LeftButton);
    if (!line) {
        expectMessage(QStringLiteral("is not a valid integer value"));
        return;
    }
    std::size_t want;
    // Lines count from 0. In "a\r\nb" the lines start at 0 and 3, so 0 goes to 0, 1 goes to 3, 2
    // or more to the end at 4, and a negative number to the start.
    if (*line < 0)
        want = 0;
    else if (static_cast<std::size_t>(*line) >= starts.size())
        want = model_.text.size();
    else
        want = starts[static_cast<std::size_t>(*line)];
    const Sel s = selection();
    if (s.start != want || s.end != want)
        fail("Goto put the caret at " + std::to_string(s.start) + ".." + std::to_string(s.end) + ", not " +
             std::to_string(want));
}

// The document written to path as Save does it; false when its encoding
// cannot hold a character (the error box says so and nothing is written).
bool Session::expectSave(const QString& path)
{
    // Called before the command that saves, as it predicts the outcome. The undo history is left
    // alone: a save does not end it.
    const std::optional<std::string> bytes = model_.fileBytes();
    if (!bytes) {
        expectMessage(QStringLiteral("cannot be saved in the document's encoding"));
        return false;
    }
    // The document takes the path as its name, which the status bar and the preview targets then
    // follow. The journal has nothing left to keep.
    disk_[path] = *bytes;
    model_.fileName = path;
    model_.marker.clear();
    model_.journalDue = false;
    return true;
}

QString randomSaveName(std::mt19937_64& rng)
{
    // A small set, so files are overwritten again and again. Two lie in a subfolder, which moves
    // the preview and the manager's list there, and two are fixtures, so what they hold changes
    // during the run.
    static const char* const names[] = {"s0.htm", "s1.html", "s2.php", "s3.js", "s4.xml", "s5.txt", "s6.pas",
                                        "s7.vbs", "sub/s8.htm", "sub/s9.sql", "page.htm", "latin.htm"};
    return QString::fromLatin1(names[rng() % std::size(names)]);
}

void Session::stepSave()
{
    const bool saveAs = chance(40);
    const std::uint64_t how = rand(10);
    QString path;
    if (saveAs || model_.untitled()) {
        // Now and then the file dialog is cancelled; the empty name queued here stands for that,
        // and the model must then not change at all.
        path = chance(8) ? QString() : sitePath(randomSaveName(rng_));
        dialogs_.saveAnswers.push_back(path);
    } else {
        path = model_.fileName;
    }
    doing(std::string(saveAs ? "save as" : "save") + (how < 5 && !saveAs ? " (F2)" : " (File menu)") + " to " +
          (path.isEmpty() ? std::string("nothing (cancelled)") : utf8(path)));
    // Read before the save, to prove afterwards that a save which was refused left the file
    // untouched.
    const std::string old = path.isEmpty() ? std::string() : readDisk(path);
    // The model is brought up to date before the key or the click, and after it the file is
    // compared with what expectSave() noted.
    const bool saved = !path.isEmpty() && expectSave(path);
    if (how < 5 && !saveAs)
        QTest::keyClick(pane_, Qt::Key_F2);
    else
        clickMenu(QStringLiteral("File"), saveAs ? saveAs_ : save_);
    if (path.isEmpty())
        return;
    const std::string now = readDisk(path);
    if (saved && now != disk_[path])
        fail("the saved file is not the document's bytes\n  " + difference(disk_[path], now));
    if (!saved && now != old)
        fail("a save that failed changed the file");
}

// The save prompt of a modified document, answered at random; says whether
// the command that asked may go on (the prompt's rule: not when Yes was
// answered and nothing was saved).
bool Session::askToSave()
{
    // An unmodified document is not asked about. Called before the command that brings the prompt,
    // since the answers must be in place when it opens.
    if (!model_.modified())
        return true;
    const bool yes = chance(35);
    answerPrompt(yes);
    note(yes ? " prompt: Yes" : " prompt: No");
    // No means the changes are dropped and the command goes on. The model stays as it is; the
    // caller replaces it with the new document.
    if (!yes)
        return true;
    QString path = model_.fileName;
    if (model_.untitled()) {
        path = chance(15) ? QString() : sitePath(randomSaveName(rng_));
        dialogs_.saveAnswers.push_back(path);
        note(" save as " + (path.isEmpty() ? std::string("cancelled") : utf8(path)));
    }
    // False when the file dialog was cancelled or the encoding could not hold the text. The caller
    // must then expect the old document to stay.
    return !path.isEmpty() && expectSave(path);
}

void Session::expectLoaded(const QString& path)
{
    // Works from the recorded bytes, and paneTextOf() also tells which encoding they were read in.
    // The same flag later decides how a save writes them.
    model_.text = paneTextOf(disk_[path], &model_.windows1252);
    model_.fileName = path;
    model_.marker.clear();
    model_.journalDue = false;
    const QString ext = QFileInfo(path).suffix();
    static const std::map<QString, std::string> bySuffix = {
        {QStringLiteral("htm"), "HTML"},   {QStringLiteral("html"), "HTML"},          {QStringLiteral("php"), "PHP"},
        {QStringLiteral("js"), "JAVA SCRIPT"}, {QStringLiteral("java"), "JAVA SCRIPT"}, {QStringLiteral("vbs"), "VBSCRIPT"},
        {QStringLiteral("pas"), "DELPHI SCRIPT"}, {QStringLiteral("xml"), "XML"}};
    // A suffix that is not listed, such as txt or sql, leaves the syntax as it was for the last
    // document.
    if (auto it = bySuffix.find(ext); it != bySuffix.end())
        model_.syntax = it->second;
    model_.startHistory();
}

void Session::stepOpen()
{
    std::vector<QString> files;
    // The map is sorted and the paths share one root, so the order is the same in each run and a
    // seed picks the same file again although the scratch folder differs.
    for (const auto& [path, bytes] : disk_)
        files.push_back(path);
    // Long documents now and then, or the steps see mostly short ones.
    QString path = chance(30) ? sitePath(QStringLiteral("big.htm")) : files[rand(files.size())];
    const std::uint64_t how = rand(10);
    doing(std::string("open ") + utf8(path) + (how < 4 ? " (Ctrl+O)" : how < 7 ? " (File menu)" : " (manager's file list)"));
    // Catches a file that was changed by anything but a save, before its contents are expected in
    // the pane.
    if (readDisk(path) != disk_[path])
        fail("the file " + utf8(path) + " changed on disk since it was written");
    if (how >= 7) {
        // From the manager's list of the document's folder.
        clickToolButtonOf(manager_);
        auto* manager = windows_->frmmanager;
        clickTab(manager->PageControl1, 0);
        FileListBox* list = manager->FileListBox1;
        std::vector<int> rows;
        // The folder can hold files that are not the model's, such as the preview page. Rows are
        // taken only where the path is known, so its contents can be predicted.
        for (int i = 0; i < list->count(); ++i)
            if (disk_.count(QDir::cleanPath(list->filePath(i))))
                rows.push_back(i);
        if (rows.empty()) {
            note(": no file of ours in the list");
            activateMain();
            return;
        }
        const int row = rows[rand(rows.size())];
        path = QDir::cleanPath(list->filePath(row));
        note(": " + utf8(path));
        // Before the click that opens the file, with the path already settled. A double-click on
        // the row is what opens it.
        const bool go = askToSave();
        QListWidgetItem* item = list->item(row);
        list->scrollToItem(item);
        const QRect r = list->visualItemRect(item);
        click(list->viewport(), Qt::LeftButton, {}, r.center());
        doubleClick(list->viewport(), Qt::LeftButton, {}, r.center());
        if (go)
            expectLoaded(path);
        activateMain();
        return;
    }
    const bool go = askToSave();
    const bool cancel = chance(8);
    // Now and then a name whose file has gone: an error, and the document stays.
    const bool gone = !cancel && chance(4);
    if (gone) {
        path = sitePath(QStringLiteral("gone.htm"));
        note(": the file is gone");
    }
    // With the prompt's answer holding the command back, the file dialog does not come. An answer
    // queued all the same would be left over and check() would fail.
    if (go)
        dialogs_.openAnswers.push_back(cancel ? QString() : path);
    if (go && gone)
        expectMessage(QStringLiteral("Cannot open file"));
    if (how < 4)
        QTest::keyClick(pane_, Qt::Key_O, Qt::ControlModifier);
    else
        clickMenu(QStringLiteral("File"), open_);
    if (go && !cancel && !gone)
        expectLoaded(path);
    // Undoing past the load would bring back the text of the document before it.
    if (go && !cancel && !gone && pane_->SendScintilla(QsciScintillaBase::SCI_CANUNDO))
        fail("a document just opened has something to undo");
}

void Session::expectNewPage()
{
    model_.text = kTemplate;
    model_.fileName = kUntitled;
    model_.windows1252 = false;
    // "0" and not empty, as the editor shows it after a new page. Both count as unmodified, but
    // check() compares the label's text exactly. The syntax stays as it was.
    model_.marker = QStringLiteral("0");
    model_.journalDue = false;
    model_.startHistory();
}

void Session::stepNew()
{
    doing("new page (File menu)");
    // Before the click, because the prompt comes up inside it. If the save it asks for does not
    // happen, the old document stays and the model is left alone.
    const bool go = askToSave();
    clickMenu(QStringLiteral("File"), new_);
    if (go)
        expectNewPage();
}

void Session::stepManagerInsert()
{
    auto* manager = windows_->frmmanager;
    // One number covers the sixteen snippets: 0 to 5 are the tool buttons, 6 to 15 the plain
    // buttons, with 6 taken off, so 9 means Button[3].
    const int i = static_cast<int>(rand(16));
    const QString snippet = QString::fromUtf8(i < 6 ? Tfrmmanager::kToolTexts[i] : Tfrmmanager::kButtonTexts[i - 6]);
    const Sel s = selection();
    doing("manager insert \"" + utf8(snippet) + "\" over " + std::to_string(s.start) + ".." + std::to_string(s.end));
    if (chance(50)) {
        QTest::keyClick(pane_, Qt::Key_F11);
        note(" (F11)");
    } else {
        clickToolButtonOf(manager_);
    }
    if (!manager->isVisible())
        fail("the manager did not come up");
    clickTab(manager->PageControl1, 2);
    QAbstractButton* button = i < 6 ? static_cast<QAbstractButton*>(manager->ToolButton[i])
                                    : static_cast<QAbstractButton*>(manager->Button[i - 6]);
    click(button, Qt::LeftButton);
    std::string expect = model_.text;
    const std::string inserted = utf8(snippet);
    expect.replace(s.start, s.end - s.start, inserted);
    recordState(expect);
    // The insert goes through the clipboard, so its old contents are lost and the next paste
    // brings the snippet.
    model_.clipboard = inserted;
    model_.clipboardKnown = true;
    checkText("after the insert");
    if (static_cast<std::size_t>(pane_->caretPos()) != s.start + inserted.size())
        fail("after the insert the caret is at " + std::to_string(pane_->caretPos()) + ", not " +
             std::to_string(s.start + inserted.size()));
    if (chance(30))
        click(manager->dxButton1, Qt::LeftButton);  // Close
    activateMain();
}

void Session::stepQuickCode()
{
    auto* manager = windows_->frmmanager;
    const int which = static_cast<int>(rand(2));
    if (quickCode_[which].empty()) {
        doing("quick code: list empty");
        return;
    }
    const int row = static_cast<int>(rand(quickCode_[which].size()));
    const Sel s = selection();
    doing("quick code list " + std::to_string(which + 1) + " entry " + std::to_string(row) + " over " +
          std::to_string(s.start) + ".." + std::to_string(s.end));
    clickToolButtonOf(manager_);
    clickTab(manager->PageControl1, 1);
    QListWidget* list = which == 0 ? manager->ListBox1 : manager->ListBox2;
    // Compared with this program's own reading of the file. A different count means the rows no
    // longer stand for the same entries.
    if (list->count() != static_cast<int>(quickCode_[which].size()))
        fail("quick code list " + std::to_string(which + 1) + " shows " + std::to_string(list->count()) +
             " entries; its file has " + std::to_string(quickCode_[which].size()));
    QListWidgetItem* item = list->item(row);
    const std::string entry = quickCode_[which][static_cast<std::size_t>(row)];
    if (utf8(item->text()) != entry)
        fail("quick code entry " + std::to_string(row) + " shows \"" + escaped(utf8(item->text())) +
             "\", its file holds \"" + escaped(entry) + "\"");
    list->scrollToItem(item);
    const QRect r = list->visualItemRect(item);
    if (chance(60)) {
        click(list->viewport(), Qt::LeftButton, {}, r.center());
        doubleClick(list->viewport(), Qt::LeftButton, {}, r.center());
        note(" (double-click)");
    } else {
        click(list->viewport(), Qt::LeftButton, {}, r.center());
        QTest::keyClick(list, Qt::Key_Return);
        note(" (Enter)");
    }
    // The pane gets CR LF line ends while the clipboard keeps the entry as the file has it, so the
    // two are modelled apart.
    const std::string inserted = withCrLf(entry);
    std::string expect = model_.text;
    expect.replace(s.start, s.end - s.start, inserted);
    if (!inserted.empty() || s.start != s.end)
        recordState(expect);
    model_.clipboard = entry;
    model_.clipboardKnown = true;
    checkText("after the quick code");
    activateMain();
}

void Session::stepFrames()
{
    doing("frames page (manager)");
    auto* manager = windows_->frmmanager;
    clickToolButtonOf(manager_);
    clickTab(manager->PageControl1, 2);
    // After the manager is open and on its page, just before the button that brings the prompt.
    const bool go = askToSave();
    click(manager->Button11, Qt::LeftButton);
    if (go) {
        model_.fileName = kUntitled;
        // Read from the program's data folder at the moment of use, and its encoding noted, as for
        // a file that is opened. The document is marked modified but untitled, so the next command
        // that replaces it will ask.
        model_.text = paneTextOf(readDisk(dataFolder() + QStringLiteral("frametemp.htm")), &model_.windows1252);
        model_.marker = QStringLiteral("1");  // the pane was changed
        model_.journalDue = false;            // a template is nobody's work yet
        model_.startHistory();
    }
    activateMain();
}

void Session::stepCodeGenerator()
{
    TForm5* gen = windows_->Form5;
    // The seven pages, of which the last is the default case in the switch. Each sets code, the
    // field that shows what will go in, and insert, the button that puts it in.
    const int page = static_cast<int>(rand(7));
    doing("code generator page " + std::to_string(page));
    if (chance(50))
        QTest::keyClick(pane_, Qt::Key_F10);
    else
        clickToolButtonOf(codeGenerator_);
    if (!gen->isVisible())
        fail("the code generator did not come up");
    clickTab(gen->PageControl1, page);
    // Sometimes with an accented letter, so the code to insert is not always plain ASCII.
    const QString word = qs(randomWord()) + (chance(20) ? QStringLiteral("\u00e9") : QString());
    QPlainTextEdit* code = nullptr;
    QPushButton* insert = nullptr;
    switch (page) {
    case 0:
        if (chance(60))
            typeInto(gen->colorback, word);
        code = gen->codepagec, insert = gen->dxButton2;
        break;
    case 1:
        typeInto(chance(50) ? gen->linktext : gen->linkurl, word);
        code = gen->linkcode, insert = gen->dxButton4;
        break;
    case 2:
        if (chance(60))
            typeInto(gen->intextcolor, word);
        code = gen->intextcode, insert = gen->dxButton6;
        break;
    case 3:
        typeInto(gen->inimagecom, word);
        code = gen->inimagecode, insert = gen->dxButton8;
        break;
    case 4:
        typeInto(gen->headtitle, word);
        code = gen->headcode, insert = gen->dxButton9;
        break;
    case 5: {
        const bool br = chance(50);
        click(br ? gen->dxButton10 : gen->dxButton11, Qt::LeftButton);
        if (gen->linecode->toPlainText() != (br ? QStringLiteral("<br>") : QStringLiteral("<hr>")))
            fail("the line break page's code is \"" + utf8(gen->linecode->toPlainText()) + "\"");
        code = gen->linecode, insert = gen->dxButton12;
        break;
    }
    default: {
        // The six form buttons fill the same field, so one is picked by number.
        QPushButton* forms[] = {gen->dxButton13, gen->dxButton14, gen->dxButton15,
                                gen->dxButton16, gen->dxButton17, gen->dxButton18};
        click(forms[rand(6)], Qt::LeftButton);
        code = gen->formcode, insert = gen->dxButton19;
        break;
    }
    }
    // The code as the field shows it, its lines as the document's CR LF lines,
    // goes at the end as a line of its own.
    const std::string lines = withCrLf(utf8(code->toPlainText()));
    note(": \"" + escaped(lines.substr(0, 60)) + (lines.size() > 60 ? "...\"" : "\""));
    const std::string& t = model_.text;
    // A lone CR or LF counts as a line end too; then the code starts right there and gets a line
    // break after it. Otherwise a break goes before it.
    const bool endsWithBreak = !t.empty() && (t.back() == '\n' || t.back() == '\r');
    const std::string added = endsWithBreak ? lines + "\r\n" : "\r\n" + lines;
    // The caret lands after the code, before a break that follows. After "abc", "<br>" goes in as
    // a break and 4 bytes, and the caret is at 3 + 2 + 4, or 9; after "abc\r\n" it is at 5 + 4,
    // also 9.
    const std::size_t caret = t.size() + (endsWithBreak ? 0 : 2) + lines.size();
    click(insert, Qt::LeftButton);
    recordState(t + added);
    checkText("after the code generator's Insert");
    if (static_cast<std::size_t>(pane_->caretPos()) != caret)
        fail("after the Insert the caret is at " + std::to_string(pane_->caretPos()) + ", not " + std::to_string(caret));
    if (chance(30))
        click(gen->dxButton1, Qt::LeftButton);  // Close
    activateMain();
}

// The page a preview wrote, and the browser's load of it.
void Session::expectPreviewPage(const QString& target, QSignalSpy& loads)
{
    // The file is checked before the browser: if its bytes are wrong, the report shows that
    // instead of a page that loaded badly. loads must be watching before the preview starts, or a
    // quick load could end unseen.
    const std::string want = model_.previewBytes();
    const std::string got = readDisk(target);
    if (got != want)
        fail("the preview page " + utf8(target) + " is not the document's bytes\n  " + difference(want, got));
    QWebEngineView* view = windows_->Form4->WebBrowser1;
    // What the view went through, for a report.
    std::string seen;
    // These three connections write to seen, a local variable, through a reference. They are cut
    // off again before the function returns, since the view lives on.
    const QMetaObject::Connection urls = QObject::connect(view, &QWebEngineView::urlChanged, [&](const QUrl& u) {
        seen += "\n    url " + utf8(u.toString());
    });
    const QMetaObject::Connection ends = QObject::connect(view, &QWebEngineView::loadFinished, [&](bool ok) {
        seen += std::string("\n    load finished ") + (ok ? "well" : "badly");
    });
    const QMetaObject::Connection deaths =
        QObject::connect(view->page(), &QWebEnginePage::renderProcessTerminated,
                         [&](QWebEnginePage::RenderProcessTerminationStatus, int code) {
                             seen += "\n    the page's process ended (" + std::to_string(code) + ")";
                         });
    // The load that counts is the last one asked for.
    QElapsedTimer clock;
    clock.start();
    // Waits up to 20 seconds until a load has ended and the view is at the wanted address. A load
    // already counted may belong to an earlier page, which is why the address is tested too.
    while (clock.elapsed() < 20000 && (loads.isEmpty() || view->url() != PageSchemeHandler::urlFor(target)))
        loads.wait(200);
    QObject::disconnect(urls);
    QObject::disconnect(ends);
    QObject::disconnect(deaths);
    if (view->url() != PageSchemeHandler::urlFor(target))
        fail("the preview shows " + utf8(view->url().toString()) + ", not " + utf8(target) + "; " +
             std::to_string(loads.size()) + " loads ended before the wait, then:" + seen);
    if (loads.isEmpty() || !loads.last().at(0).toBool())
        fail("the preview's load of " + utf8(target) + " did not finish well");
}

void Session::stepPreviewWait()
{
    // Both are read before waiting, since the timer will have run out afterwards and the question
    // is whether a preview was due then.
    const bool due = timer1_->isActive();
    const bool automatic = check1_->isChecked();
    // Now and then long enough for the recovery journal to catch up too.
    const bool journal = chance(40);
    const QString target = automaticPreviewTarget();
    doing(std::string("wait for the preview") + (due ? "" : " (none due)") + (automatic ? "" : " (automatic preview off)") +
          (journal ? " and the journal " : " ") + utf8(target));
    // Removed first, so that a page found later must have been written during this wait and is no
    // leftover.
    QFile::remove(target);
    QSignalSpy loads(windows_->Form4->WebBrowser1, &QWebEngineView::loadFinished);
    QTest::qWait(journal ? kJournalDelayMs + 300 : 1100);
    QElapsedTimer clock;
    clock.start();
    // The timer may have been started shortly before, or the machine may be slow, so it gets up to
    // five seconds more. A timer still active after that does not stop as it should.
    while (timer1_->isActive() && clock.elapsed() < 5000)
        QTest::qWait(50);
    if (timer1_->isActive())
        fail("the preview delay is still running after 6 s");
    if (due && automatic)
        expectPreviewPage(target, loads);
    else if (QFile::exists(target))
        fail("a preview page was written with none due");
    if (journal)
        expectJournal();
}

// The journal of unsaved work, once typing has paused: the document's text,
// its name, encoding and syntax; none for a document with nothing unsaved.
void Session::expectJournal()
{
    std::vector<QString> journals;
    for (QDirIterator it(root_ + QStringLiteral("/state/vornpro/recovery"), {QStringLiteral("*.journal")}, QDir::Files);
         it.hasNext();)
        journals.push_back(it.next());
    // An unmodified document must have no journal on disk at all, so one left behind by an earlier
    // document or by a save is found here.
    if (!model_.modified()) {
        if (!journals.empty())
            fail("a journal is kept for a document with nothing unsaved: " + utf8(journals.front()));
        return;
    }
    // A modified document without a journal due is the frames template just loaded, and nothing is
    // claimed about it.
    if (!model_.journalDue)
        return;
    // The worker thread writes it a moment after the pause.
    QElapsedTimer clock;
    clock.start();
    Journal j;
    std::string why;
    do {
        journals.clear();
        for (QDirIterator it(root_ + QStringLiteral("/state/vornpro/recovery"), {QStringLiteral("*.journal")},
                             QDir::Files);
             it.hasNext();)
            journals.push_back(it.next());
        why.clear();
        // One document is open, so there must be one journal; a second would be offered for
        // recovery although its work is gone.
        if (journals.size() != 1) {
            why = std::to_string(journals.size()) + " journals";
        } else {
            try {
                // Decoding may throw on a file that is damaged or not complete. The reason is kept
                // and the loop tries again, as the next look may find it whole.
                j = decodeJournal(readDisk(journals.front()));
            } catch (const std::exception& e) {
                why = e.what();
            }
            const std::optional<std::string> bytes = model_.fileBytes();
            // A journal normally keeps the bytes the file would have. When the encoding cannot
            // hold a character it keeps the pane's UTF-8 text and says so in paneText, and the
            // comparison follows that flag.
            if (why.empty() && (j.paneText ? j.text != model_.text : j.text != bytes.value_or("")))
                why = "its text is not the document's\n  " + difference(j.paneText ? model_.text : bytes.value_or(""), j.text);
            else if (why.empty() && j.paneText == bytes.has_value())
                why = j.paneText ? "it keeps the pane's text of a document its encoding can hold"
                                 : "it keeps document bytes the encoding cannot hold";
            else if (why.empty() && j.syntax != model_.syntax)
                why = "its syntax is " + j.syntax;
            else if (why.empty() && j.fileName != (model_.untitled() ? std::string() : utf8(model_.fileName)))
                why = "its file is " + j.fileName;
            else if (why.empty() && j.encoding != (model_.windows1252 ? "Windows-1252" : "UTF-8"))
                why = "its encoding is " + j.encoding;
        }
        if (!why.empty())
            QTest::qWait(50);
    } while (!why.empty() && clock.elapsed() < 5000);
    if (!why.empty())
        fail("the recovery journal does not hold the unsaved work: " + why);
}

void Session::stepUpdatePreview()
{
    const QString target = updatePreviewTarget();
    doing("update preview (button) " + utf8(target));
    // The old page is removed so that the one found is new. Unlike the automatic preview this does
    // not depend on the box or the timer, so a page must come each time.
    QFile::remove(target);
    QSignalSpy loads(windows_->Form4->WebBrowser1, &QWebEngineView::loadFinished);
    click(updatePreview_, Qt::LeftButton);
    expectPreviewPage(target, loads);
}

void Session::stepToggle()
{
    QCheckBox* boxes[] = {check1_, checkBox1_, checkBox2_, checkBox3_};
    QCheckBox* box = boxes[rand(4)];
    // No expectation follows the click, apart from the change itself: none of the boxes may alter
    // the text or the marker. Later steps read two of them, for the preview and for closing tags.
    doing("click the box \"" + utf8(box->text()) + "\"");
    toggle(box);
}

// Keeps the text near its bound: a big part deleted, or another document.
void Session::stepTrim()
{
    const std::uint64_t r = rand(10);
    if (r < 6) {
        // Half of a random place lies in the first half of the text, so at least about half is
        // deleted. Halving may land inside a character, hence the loop.
        std::size_t from = randomBoundary() / 2;
        while (!isCharBoundary(model_.text, from))
            --from;
        doing("trim: delete from " + std::to_string(from) + " to the end (click, Ctrl+Shift+End, Delete)");
        clickAt(from);
        // Read back rather than taken from from, because the click may have been left out as out
        // of view. The expected text is cut where the caret really was.
        const std::size_t at = selection().start;
        QTest::keyClick(pane_, Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
        if (selection().end != model_.text.size())
            fail("Ctrl+Shift+End did not select to the end");
        QTest::keyClick(pane_, Qt::Key_Delete);
        if (at < model_.text.size())
            recordState(model_.text.substr(0, at));
    } else if (r < 8) {
        doing("trim: select all and Backspace");
        QTest::keyClick(pane_, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(pane_, Qt::Key_Backspace);
        if (!model_.text.empty())
            recordState(std::string());
    } else {
        // This may not shorten the text, if the prompt's Yes saved nothing and the old document
        // stays. The next step then trims again.
        stepNew();
    }
}

// A step that takes too long is a hang: reported with what was being done.
void watchdog(Session* session, const std::atomic<bool>* done, std::uint64_t seed)
{
    // No step has this number, so the first look already counts as progress and starts the clock.
    // Start-up runs as step 0 and has the same 180 seconds.
    long lastStep = -1;
    auto since = std::chrono::steady_clock::now();
    while (!*done) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        const long step = session->stepReached;
        if (step != lastStep) {
            lastStep = step;
            since = std::chrono::steady_clock::now();
            continue;
        }
        if (std::chrono::steady_clock::now() - since > std::chrono::seconds(180)) {
            std::string what;
            {
                // Locked for the copy alone, so a run that is merely slow is not held up while the
                // report is printed.
                std::lock_guard<std::mutex> lock(session->doingMutex);
                what = session->doingCopy;
            }
            std::fprintf(stderr, "\nFAIL seed %llu step %ld: no progress for 180 s\n  doing: %s\n",
                         static_cast<unsigned long long>(seed), step, what.c_str());
            std::fflush(stderr);
            // The run's thread is stuck and cannot be joined, so the process ends from here
            // without destructors, with the status of a failed check.
            std::_Exit(1);
        }
    }
}

} // namespace

} // namespace vorn::soak

int main(int argc, char** argv)
{
    using namespace vorn::soak;
    const Options options = parseOptions(argc, argv);
    // Printed and flushed before anything can go wrong, so even a crash during start-up leaves the
    // seed that leads back to it.
    std::printf("soak: seed %llu\n", static_cast<unsigned long long>(options.seed));
    std::fflush(stdout);

    vorn::testkit::ScratchFolder scratch("soak");
    const QString root = QString::fromStdString(scratch.path().string());
    // Qt reads this when the application object is made, so it is set before that. A value already
    // there is kept, which lets one watch a run on a real screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        QDir().mkpath(root + QStringLiteral("/run"));
        // The XDG rules want the runtime folder to be open to its owner alone, and Qt warns about
        // one that is not.
        QFile::setPermissions(root + QStringLiteral("/run"), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                                 QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(root + QStringLiteral("/run")));
    }
    qputenv("VORN_UNATTENDED", "1");
    // Qt WebEngine takes custom URL schemes only before the application object exists, so this
    // must stay above the next line. The preview's pages are loaded through that scheme.
    vorn::registerPreviewScheme();
    vorn::Application app(argc, argv, vorn::kApplicationTitle);
    // The steps close and reopen windows, and a moment with none visible must not make the
    // application quit in mid-run.
    app.setQuitOnLastWindowClosed(false);

    Session session(options, root);
    // Declared with session before the thread that uses their addresses, and the thread is joined
    // before either goes out of scope. A failure does not reach the join, as it ends the process.
    std::atomic<bool> done{false};
    std::thread dog(watchdog, &session, &done, options.seed);
    const int status = session.run();
    // The watchdog looks at this once a second, so the join may take up to that long. It is set
    // after run() has torn the windows down, which keeps a hang there under watch as well.
    done = true;
    dog.join();
    return status;
}
