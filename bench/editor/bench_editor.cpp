// Typing one character in the middle of each language's 1 MB and 10 MB corpus
// files in the real editor (offscreen), measured until the colouring pass has
// applied its styles; opening each file ("open ms": until it shows, coloured
// on screen and 256 KB past it; "coloured": until the idle steps have
// coloured the rest); and the peak memory of an editor with the 10 MB file
// open and edited, above an empty one. Keystrokes, as a person's, come after
// the idle steps; where they change the colours of what follows, the pane
// colours the screen at once and the rest in idle steps too.
// "worst ms" is the keystroke that opens a block comment at the top of the
// 10 MB file (the state of everything after it changes) and the Backspace
// that closes it again, median of both; "paste ms" pastes 1 MB of the same
// language into the middle of the 10 MB file and takes it out again by undo,
// median of both, each until coloured; "close tag" (HTML and XML) the "/"
// of a "</" typed in the middle of the file, which completes the end tag of
// the element open there, median of three; "replace ms" (10 MB files) Replace
// All from the replace dialog, until coloured, of the word (whole words, by
// itself in capitals) or punctuation mark (by itself and a space) whose count
// is nearest above 100,000, median of three, and "replaced" how many it replaced.
// "preview ms" is the longest the user interface stands still (no 5 ms
// timer tick) from a click on "Update preview" until the preview has loaded
// the page, and "preview load" how long that load took in all.
// Size "100mb" is the 10 MB file ten times over, made once beside the others.
// "journal ms" is the longest the user interface stands still in the 1.5 s
// after the recovery journal falls due (the pane is copied whole, or a slice
// a turn for a long text), the first time for a document, then ("next") a
// later time; "key in write" the slowest of four keystrokes typed while it is
// written.
//
// Usage: bench_editor [--langs html,js,...] [--sizes 1mb,10mb,100mb] [--keys N] [--no-memory] [--no-preview]
// The 10 MB files are unpacked once into $TMPDIR/vorn-bench-editor.
#include "editor/finddialog.h"
#include "editor/form1.h"
#include "editor/pane.h"
#include "editor/preview.h"
#include "editor/recovery.h"
#include "editor/smallwindows.h"
#include "app/windows.h"
#include "platform/application.h"
#include "platform/dialogs.h"
#include "syntax/converters.h"
#include "testkit/syntax_checks.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QWebEngineView>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

struct Lang {
    std::string folder;
    std::string syntax;
};

// Every syntax of the table, with its corpus folder.
std::vector<Lang> languages()
{
    std::vector<Lang> all;
    for (const vorn::SyntaxEntry& e : vorn::syntaxTable())
        all.push_back({std::string(vorn::syntaxtest::corpusFolder(e.name)), std::string(e.name)});
    return all;
}

QString corpusFile(const QString& folder, const QString& size)
{
    if (size == QLatin1String("100mb")) {
        const QString ten = corpusFile(folder, QStringLiteral("10mb"));
        if (ten.isEmpty())
            return {};
        const QString cache = QDir::tempPath() + QStringLiteral("/vorn-bench-editor");
        QDir().mkpath(cache);
        const QString out = cache + QStringLiteral("/big-100mb.") + folder;
        if (!QFileInfo::exists(out)) {
            QFile in(ten);
            QFile part(out + QStringLiteral(".part"));
            if (!in.open(QIODevice::ReadOnly) || !part.open(QIODevice::WriteOnly))
                return {};
            const QByteArray page = in.readAll();
            for (int i = 0; i < 10; ++i)
                part.write(page);
            part.close();
            QFile::rename(part.fileName(), out);
        }
        return out;
    }
    const QString dir = QStringLiteral(VORN_CORPUS_DIR "/") + folder;
    const QString name = QStringLiteral("big-") + size + QLatin1Char('.') + folder;
    if (QFileInfo::exists(dir + QLatin1Char('/') + name))
        return dir + QLatin1Char('/') + name;
    const QString packed = dir + QLatin1Char('/') + name + QStringLiteral(".xz");
    if (!QFileInfo::exists(packed))
        return {};
    const QString cache = QDir::tempPath() + QStringLiteral("/vorn-bench-editor");
    QDir().mkpath(cache);
    const QString out = cache + QLatin1Char('/') + name;
    if (!QFileInfo::exists(out)) {
        QProcess xz;
        xz.setStandardOutputFile(out + QStringLiteral(".part"));
        xz.start(QStringLiteral("xz"), {QStringLiteral("-dc"), packed});
        if (!xz.waitForFinished(-1) || xz.exitCode() != 0)
            return {};
        QFile::rename(out + QStringLiteral(".part"), out);
    }
    return out;
}

long procStatus(const char* key)  // kB
{
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0)
            return std::stol(line.substr(std::strlen(key)));
    return -1;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Puts the caret at the start of the line in the middle of the text.
void caretToMiddle(vorn::TEditPane* pane)
{
    pane->collapseSelectionAt(pane->lineStart(pane->lineOf(pane->length() / 2)));
}

struct Figures {
    double openMs = 0, colouredMs = 0, medianMs = 0, maxMs = 0, journalMs = 0, journalNextMs = 0, keyInWriteMs = 0;
    double worstMs = -1, pasteMs = -1, closeTagMs = -1, replaceMs = -1, previewMs = -1, previewLoadMs = -1;
    long replaced = 0;
};

bool isWordByte(unsigned char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 0x80;
}

// What Replace All replaces: the ASCII word standing alone (by itself in
// capitals) or the punctuation mark (by itself and a space) whose count is
// nearest above 100,000, else the most frequent one.
struct ReplaceTarget {
    std::string what, with;
    bool word = false;
    long count = 0;
};

ReplaceTarget replaceTarget(std::string_view text)
{
    std::unordered_map<std::string_view, long> words;
    long marks[128] = {};
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (!isWordByte(c)) {
            if (c > ' ' && c < 0x7f)
                ++marks[c];
            ++i;
            continue;
        }
        std::size_t end = i;
        bool letters = true;
        while (end < text.size() && isWordByte(static_cast<unsigned char>(text[end]))) {
            const char l = text[end];
            letters = letters && ((l >= 'A' && l <= 'Z') || (l >= 'a' && l <= 'z'));
            ++end;
        }
        if (letters)
            ++words[text.substr(i, end - i)];
        i = end;
    }
    ReplaceTarget best;
    auto consider = [&](const std::string& what, bool word, long n) {
        const bool bestIsAbove = best.count >= 100000;
        if (best.count == 0 || (n >= 100000 && (!bestIsAbove || n < best.count)) ||
            (!bestIsAbove && n > best.count)) {
            best = {what, word ? QString::fromStdString(what).toUpper().toStdString() : what + " ", word, n};
        }
    };
    for (const auto& [w, n] : words)
        consider(std::string(w), true, n);
    for (int c = 0; c < 128; ++c)
        if (marks[c])
            consider(std::string(1, static_cast<char>(c)), false, marks[c]);
    return best;
}

// Replace All through the dialog's fields and button, then undo, three times.
void measureReplaceAll(vorn::TForm1* form, vorn::TEditPane* pane, Figures& f)
{
    const ReplaceTarget target = replaceTarget(pane->bytes());
    if (target.count == 0)
        return;
    form->findChild<QAction*>(QStringLiteral("SearchReplace1"))->trigger();
    auto* dialog = form->findChild<vorn::TReplaceDialog*>(QStringLiteral("ReplaceDialog1"));
    dialog->FindWhat->setText(QString::fromStdString(target.what));
    dialog->ReplaceWith->setText(QString::fromStdString(target.with));
    dialog->WholeWord->setChecked(target.word);
    dialog->MatchCase->setChecked(true);
    dialog->RegularExpression->setChecked(false);
    auto* status = form->findChild<QLabel*>(QStringLiteral("StatusHint"));
    std::vector<double> times;
    for (int i = 0; i < 3; ++i) {
        caretToMiddle(pane);
        QElapsedTimer clock;
        clock.start();
        QTest::mouseClick(dialog->ReplaceAll, Qt::LeftButton);
        times.push_back(clock.nsecsElapsed() / 1e6);
        f.replaced = status->text().section(QLatin1Char(' '), 1, 1).toLong();
        QCoreApplication::processEvents();
        pane->setFocus();
        QTest::keyClick(pane, Qt::Key_Z, Qt::ControlModifier);
        QCoreApplication::processEvents();
    }
    dialog->hide();
    f.replaceMs = median(times);
}

// What is typed before the timed key, and the timed key, that together open
// a comment running to the end of the text; none for VBScript, whose
// comments end with their line.
struct Opener {
    const char* syntax;
    const char* before;
    Qt::Key key;
};
constexpr Opener kOpeners[] = {
    {"HTML", "<!-", Qt::Key_Minus},   {"XML", "<!-", Qt::Key_Minus},     {"JAVA SCRIPT", "/", Qt::Key_Asterisk},
    {"PHP", "/", Qt::Key_Asterisk},   {"SQL", "/", Qt::Key_Asterisk},    {"DELPHI SCRIPT", "", Qt::Key_BraceLeft},
    {"CSS", "/", Qt::Key_Asterisk},
};

double timedKey(vorn::TEditPane* pane, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QElapsedTimer clock;
    clock.start();
    QTest::keyClick(pane, key, modifiers);
    const double ms = clock.nsecsElapsed() / 1e6;
    QCoreApplication::processEvents();
    return ms;
}

// The worst case, the closing of a tag and the paste, on a file already open.
void measureLargeEdits(vorn::TEditPane* pane, const char* syntax, const QString& paste, int rounds, Figures& f)
{
    if (std::strcmp(syntax, "HTML") == 0 || std::strcmp(syntax, "XML") == 0) {
        std::vector<double> times;
        for (int i = 0; i < rounds; ++i) {
            caretToMiddle(pane);
            QTest::keyClick(pane, Qt::Key_Less);
            QCoreApplication::processEvents();
            const long before = pane->length();
            times.push_back(timedKey(pane, Qt::Key_Slash));
            if (pane->length() <= before + 1)
                std::fprintf(stderr, "bench_editor: no end tag was completed for %s\n", syntax);
            QTest::keyClick(pane, Qt::Key_Z, Qt::ControlModifier);
            QTest::keyClick(pane, Qt::Key_Z, Qt::ControlModifier);
            QCoreApplication::processEvents();
        }
        f.closeTagMs = median(times);
    }
    for (const Opener& o : kOpeners) {
        if (std::strcmp(o.syntax, syntax) != 0)
            continue;
        pane->collapseSelectionAt(0);
        QTest::keyClicks(pane, QString::fromLatin1(o.before));
        QCoreApplication::processEvents();
        std::vector<double> times;
        for (int i = 0; i < rounds; ++i) {
            times.push_back(timedKey(pane, o.key));
            times.push_back(timedKey(pane, Qt::Key_Backspace));
        }
        f.worstMs = median(times);
        for (std::size_t i = 0; i < std::strlen(o.before); ++i)
            QTest::keyClick(pane, Qt::Key_Backspace);
        QCoreApplication::processEvents();
    }
    if (paste.isEmpty())
        return;
    QGuiApplication::clipboard()->setText(paste);
    caretToMiddle(pane);
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        times.push_back(timedKey(pane, Qt::Key_V, Qt::ControlModifier));
        times.push_back(timedKey(pane, Qt::Key_Z, Qt::ControlModifier));
    }
    f.pasteMs = median(times);
}

// Runs start(loop) from inside a running event loop and returns the longest
// gap between the ticks of a 5 ms timer until the loop quits, ms at most.
template <class F>
double longestStall(int ms, F start)
{
    QEventLoop loop;
    QElapsedTimer sinceTick;
    double longest = 0;
    QTimer ticks;
    ticks.setInterval(5);
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        longest = std::max(longest, sinceTick.nsecsElapsed() / 1e6);
        sinceTick.restart();
    });
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    QTimer::singleShot(0, &loop, [&] {
        sinceTick.start();
        ticks.start();
        start(loop);
    });
    loop.exec();
    return std::max(longest, sinceTick.nsecsElapsed() / 1e6);
}

// Clicks "Update preview" and records the longest stall until the page has
// loaded, and how long the load took.
void measurePreview(vorn::TForm1* form, vorn::TForm4* preview, Figures& f)
{
    preview->show();
    auto* button = form->findChild<QPushButton*>(QStringLiteral("dxButton2"));
    QElapsedTimer clock;
    QMetaObject::Connection done;
    f.previewMs = longestStall(120000, [&](QEventLoop& loop) {
        done = QObject::connect(preview->WebBrowser1, &QWebEngineView::loadFinished, &loop, [&](bool) { loop.quit(); });
        clock.start();
        QTest::mouseClick(button, Qt::LeftButton);
    });
    QObject::disconnect(done);
    f.previewLoadMs = clock.nsecsElapsed() / 1e6;
    preview->hide();
}

Figures measure(vorn::TForm1* form, const QString& file, const char* syntax, int keys, const QString& paste = {},
                bool journal = true, vorn::TForm4* preview = nullptr)
{
    Figures f;
    form->findChild<QComboBox*>(QStringLiteral("synlist"))->setEditText(QString::fromLatin1(syntax));
    QElapsedTimer clock;
    clock.start();
    form->LoadDocument(file);
    f.openMs = clock.nsecsElapsed() / 1e6;
    // The rest of the text is coloured while the editor is idle.
    auto* colourTimer = form->findChild<QTimer*>(QStringLiteral("ColourTimer"));
    while (colourTimer->isActive())
        QCoreApplication::processEvents();
    f.colouredMs = clock.nsecsElapsed() / 1e6;
    auto* pane = form->findChild<vorn::TEditPane*>(QStringLiteral("Edit1"));
    pane->setFocus();
    caretToMiddle(pane);
    std::vector<double> times;
    for (int i = 0; i < keys; ++i) {
        // Type a character, then take it back: both are keystrokes with a pass.
        const bool type = i % 2 == 0;
        clock.restart();
        if (type)
            QTest::keyClick(pane, Qt::Key_X);
        else
            QTest::keyClick(pane, Qt::Key_Backspace);
        times.push_back(clock.nsecsElapsed() / 1e6);
        QCoreApplication::processEvents();
    }
    f.medianMs = median(times);
    f.maxMs = *std::max_element(times.begin(), times.end());
    measureLargeEdits(pane, syntax, paste, 3, f);
    if (!journal) {
        form->stopPreviewDelay();
        form->setMarker(QString());
        return f;
    }
    // The automatic preview would fall due in the same pause.
    form->stopPreviewDelay();
    f.journalMs = longestStall(1500, [form](QEventLoop&) { form->recovery()->timeUp(); });
    form->recovery()->timeUp();
    for (int i = 0; i < 4; ++i) {
        clock.restart();
        QTest::keyClick(pane, i % 2 == 0 ? Qt::Key_X : Qt::Key_Backspace);
        f.keyInWriteMs = std::max(f.keyInWriteMs, clock.nsecsElapsed() / 1e6);
        QCoreApplication::processEvents();
    }
    QTest::qWait(1000);  // the worker's write ends
    form->stopPreviewDelay();
    f.journalNextMs = longestStall(1500, [form](QEventLoop&) { form->recovery()->timeUp(); });
    if (!paste.isEmpty())
        measureReplaceAll(form, pane, f);
    if (preview)
        measurePreview(form, preview, f);
    form->recovery()->clear();
    form->stopPreviewDelay();
    form->setMarker(QString());
    return f;
}

// Start-up without its 6 s splash, and with settings that show no other
// window (the first run would wait for the projects window).
void startUp(vorn::EditorWindows& editor)
{
    editor.Form3->Timer1->start(0);
    editor.Form1->FormShow();
    // As the editor's own start-up does last: without it no journal is kept.
    editor.Form1->recovery()->start();
}

// In a child process: peak resident memory above an empty editor, for a file
// opened and edited.
int memoryChild(const QString& file, const char* syntax)
{
    vorn::EditorWindows editor;
    startUp(editor);
    QTest::qWait(1500);  // the start page in the preview
    const long empty = procStatus("VmRSS:");
    {
        std::ofstream reset("/proc/self/clear_refs");
        reset << "5";  // the high-water mark starts again here
    }
    // With the recovery journal, written twice as typing pauses.
    measure(editor.Form1, file, syntax, 6, {}, true);
    const long peak = procStatus("VmHWM:");
    std::printf("%ld %ld\n", empty, peak);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    qputenv("VORN_UNATTENDED", "1");
    const QString tmp = QDir::tempPath() + QStringLiteral("/vorn-bench-editor/env");
    QDir().mkpath(tmp);
    qputenv("VORN_SHARED", tmp.toLocal8Bit());
    qputenv("VORN_TEMP", tmp.toLocal8Bit());
    qputenv("XDG_STATE_HOME", (tmp + QStringLiteral("/state")).toLocal8Bit());
    const QString settings = tmp + QStringLiteral("/vornpro.ini");
    {
        std::ofstream ini(settings.toStdString(), std::ios::binary);
        ini << "[Vorn options]\r\nShow Project Start=0\r\nShow Manager Start=0\r\nShow Preview Start=0\r\n";
    }
    qputenv("VORN_SETTINGS", settings.toLocal8Bit());
    vorn::registerPreviewScheme();
    vorn::Application app(argc, argv, vorn::kApplicationTitle);

    QStringList langs, sizes = {QStringLiteral("1mb"), QStringLiteral("10mb")};
    int keys = 21;
    bool memory = true;
    bool previews = true;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--memory-child") && i + 2 < args.size())
            return memoryChild(args[i + 1], args[i + 2].toLatin1().constData());
        if (args[i] == QLatin1String("--langs") && i + 1 < args.size())
            langs = args[++i].split(QLatin1Char(','));
        else if (args[i] == QLatin1String("--sizes") && i + 1 < args.size())
            sizes = args[++i].split(QLatin1Char(','));
        else if (args[i] == QLatin1String("--keys") && i + 1 < args.size())
            keys = std::max(1, args[++i].toInt());
        else if (args[i] == QLatin1String("--no-memory"))
            memory = false;
        else if (args[i] == QLatin1String("--no-preview"))
            previews = false;
    }

    std::printf("%-5s %-5s %10s %10s %12s %12s %10s %10s %10s %10s %9s %12s %8s %12s %10s %12s %10s %14s\n", "lang",
                "size", "open ms", "coloured", "key median", "key max", "worst ms", "paste ms", "close tag", "replace ms", "replaced",
                "journal ms", "next", "key in write", "preview ms", "preview load", "bytes", "peak/size");
    std::fflush(stdout);
    vorn::EditorWindows editor;
    startUp(editor);
    for (const Lang& lang : languages()) {
        const QString folder = QString::fromStdString(lang.folder);
        if (!langs.isEmpty() && !langs.contains(folder))
            continue;
        for (const QString& size : sizes) {
            const QString file = corpusFile(folder, size);
            if (file.isEmpty()) {
                std::printf("%-5s %-5s  (no corpus file)\n", lang.folder.c_str(), qPrintable(size));
                continue;
            }
            QString paste;
            if (size != QLatin1String("1mb")) {
                QFile small(corpusFile(folder, QStringLiteral("1mb")));
                if (small.open(QIODevice::ReadOnly))
                    paste = QString::fromUtf8(small.readAll());
            }
            // The preview writes its page beside the document: only beside the
            // files unpacked here, never into the corpus.
            const Figures f = measure(editor.Form1, file, lang.syntax.c_str(), keys, paste, true,
                                      previews && size != QLatin1String("1mb") ? editor.Form4 : nullptr);
            const qint64 bytes = QFileInfo(file).size();
            QString peak = QStringLiteral("-");
            if (memory && size != QLatin1String("1mb")) {
                QProcess child;
                child.start(QCoreApplication::applicationFilePath(),
                            {QStringLiteral("--memory-child"), file, QString::fromStdString(lang.syntax)});
                child.waitForFinished(-1);
                const QStringList out = QString::fromLatin1(child.readAllStandardOutput()).split(QLatin1Char(' '));
                if (out.size() == 2)
                    peak = QString::number((out[1].toDouble() - out[0].toDouble()) * 1024.0 / bytes, 'f', 2);
            }
            auto figure = [](double ms) { return ms < 0 ? QStringLiteral("-") : QString::number(ms, 'f', 1); };
            auto fine = [](double ms) { return ms < 0 ? QStringLiteral("-") : QString::number(ms, 'f', 2); };
            std::printf(
                "%-5s %-5s %10.1f %10.1f %12.2f %12.2f %10s %10s %10s %10s %9s %12.2f %8.2f %12.2f %10s %12s %10lld %14s\n",
                lang.folder.c_str(), qPrintable(size), f.openMs, f.colouredMs, f.medianMs, f.maxMs,
                        qPrintable(figure(f.worstMs)), qPrintable(figure(f.pasteMs)), qPrintable(fine(f.closeTagMs)),
                        qPrintable(figure(f.replaceMs)),
                        f.replaced ? qPrintable(QString::number(f.replaced)) : "-", f.journalMs, f.journalNextMs, f.keyInWriteMs,
                        qPrintable(figure(f.previewMs)), qPrintable(figure(f.previewLoadMs)),
                        static_cast<long long>(bytes), qPrintable(peak));
            std::fflush(stdout);
        }
    }
    return 0;
}
