// The live preview: targets, the timer, the page scheme, offline.
#include "support.h"

#include "editor/panewriter.h"
#include "platform/errors.h"

#include <algorithm>


#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

using namespace vorn;
using namespace vorn::test;

namespace {

// The spy exists only from this call on, so a load that ended earlier is missed: call it straight
// after the step that starts the load, with no event processing between. True means that some load
// ended within 10 seconds, not that it succeeded, because the signal's own flag is not looked at.
bool waitForLoad(QWebEngineView* view)
{
    QSignalSpy spy(view, &QWebEngineView::loadFinished);
    return spy.wait(10000);
}

// The page answers asynchronously, through a callback that fills the two locals while waitUntil
// keeps events running. If no answer comes within 10 seconds the result is an invalid QVariant,
// which reads as an empty string or 0 in the comparisons.
QVariant runScript(QWebEngineView* view, const QString& script)
{
    QVariant result;
    bool done = false;
    view->page()->runJavaScript(script, [&](const QVariant& v) {
        result = v;
        done = true;
    });
    waitUntil([&] { return done; }, 10000);
    return result;
}

// A 1 x 1 PNG.
const QByteArray kPng = QByteArray::fromBase64(
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==");

} // namespace

// An untitled document has two targets: the timer's page goes to the temp folder, the button's to
// the shared one. Once a document has a file, both become temp.kpv in that file's folder.
TEST_F(EditorTest, UntitledAndTitledPreviewTargets)
{
    EXPECT_EQ(form->automaticPreviewTarget(), path("temp/temp.kpv"));
    EXPECT_EQ(form->updatePreviewTarget(), path("shared/temp.kpv"));

    // Started by hand, so that the next check can show that the button stops a pending automatic
    // preview.
    ui().Timer1->start();
    form->dxButton2Click();
    EXPECT_FALSE(ui().Timer1->isActive());
    EXPECT_EQ(readBytes(path("shared/temp.kpv")), paneText());
    // The handler is called directly, which saves waiting for the timeout.
    form->Timer1Timer();
    EXPECT_EQ(readBytes(path("temp/temp.kpv")), paneText());

    // A titled document previews beside itself, in its own bytes.
    writeBytes(path("site/page.htm"), "<p>caf\xE9</p>");
    form->LoadDocument(path("site/page.htm"));
    EXPECT_EQ(form->automaticPreviewTarget(), path("site/temp.kpv"));
    EXPECT_EQ(form->updatePreviewTarget(), path("site/temp.kpv"));
    form->dxButton2Click();
    // The pane holds UTF-8, where this letter takes two bytes. Finding the single byte E9 shows
    // that the text was converted back to the file's code page.
    EXPECT_EQ(readBytes(path("site/temp.kpv")), "<p>caf\xE9</p>");
}

TEST_F(EditorTest, APreviewPageLinkedOutOfTheSiteIsReplacedNotWrittenThrough)
{
    // A site folder from elsewhere, whose preview page is a link to a file
    // of the user's outside it.
    writeBytes(path("profile"), "export PATH=/usr/bin\n");
    writeBytes(path("site/page.htm"), "<p>page</p>");
    // An assertion, because without the link the checks below would pass and prove nothing.
    ASSERT_TRUE(QFile::link(path("profile"), path("site/temp.kpv")));
    form->LoadDocument(path("site/page.htm"));
    pane->setFocus();
    QTest::keyClicks(pane, "x");
    form->Timer1Timer();  // the automatic preview, a second after typing
    // A writer that opened temp.kpv in place would follow the link and put the page into this
    // file.
    EXPECT_EQ(readBytes(path("profile")), "export PATH=/usr/bin\n");
    EXPECT_FALSE(QFileInfo(path("site/temp.kpv")).isSymLink());
    // The key went in at the start of the document, so the new page is the edited text in a plain
    // file of its own.
    EXPECT_EQ(readBytes(path("site/temp.kpv")), "x<p>page</p>");
}

// The handler stops the timer even when the box is off, and only the writing is skipped.
TEST_F(EditorTest, AutomaticPreviewOnlyWhenTheBoxIsOn)
{
    ui().Check1->setChecked(false);
    ui().Timer1->start();
    form->Timer1Timer();
    EXPECT_FALSE(ui().Timer1->isActive());
    EXPECT_FALSE(QFileInfo::exists(path("temp/temp.kpv")));
}

TEST_F(EditorTest, PreviewThatCannotBeWrittenReportsAndDoesNotNavigate)
{
    // The automatic target lies in this folder, which does not exist, so creating the page must
    // fail.
    qputenv("VORN_TEMP", QFile::encodeName(path("no/such")));
    const QUrl before = editor->Form4->WebBrowser1->url();
    try {
        form->Timer1Timer();
        // FAIL records the failure and returns from the test. It throws nothing, so the catch
        // below sees only the editor's own error.
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(QString::fromLocal8Bit(e.what()), QStringLiteral("Cannot create file ") + path("no/such/temp.kpv"));
    }
    EXPECT_EQ(editor->Form4->WebBrowser1->url(), before);
    EXPECT_FALSE(ui().Timer1->isActive());
}

// This one runs on the real timer. Keys go in at about 0, 400, 800 and 1200 ms. If a key did not
// restart the timer, it would fire at 1000 ms, and the check after the third key, at about 1200
// ms, would find the file.
TEST_F(EditorTest, KeystrokesUnderASecondApartGiveOnePreviewASecondAfterTheLast)
{
    const QString target = path("temp/temp.kpv");
    pane->setFocus();
    QElapsedTimer clock;
    for (int i = 0; i < 4; ++i) {
        clock.start();  // the pass restarts the timer after this
        QTest::keyClicks(pane, "a");
        QTest::qWait(400);
        EXPECT_FALSE(QFileInfo::exists(target)) << "written after key " << i;
    }
    ASSERT_TRUE(waitUntil([&] { return QFileInfo::exists(target); }, 3000));
    // The clock was last started just before the fourth key, so it cannot show less than the
    // timer's own wait. The bound leaves 5 ms of slack below the full second.
    EXPECT_GE(clock.elapsed(), 995);
    EXPECT_EQ(readBytes(target), paneText());
    // With the page gone, a wait longer than the timer's second shows that it fired once: a
    // repeating timer would write the file again.
    QFile::remove(target);
    QTest::qWait(1500);
    EXPECT_FALSE(QFileInfo::exists(target));
}

TEST_F(EditorTest, PageReferencesResolveAsOnTheSiteAndScriptsCannotReadFiles)
{
    // A page in site/pages/ reaching up to the site's style sheet and
    // pictures, through a link, and by a file: address.
    QDir(path("site")).mkpath(QStringLiteral("images"));
    QDir(path("site")).mkpath(QStringLiteral("pages"));
    QFile png(path("site/images/dot.png"));
    ASSERT_TRUE(png.open(QIODevice::WriteOnly));
    png.write(kPng);
    png.close();
    QFile::copy(path("site/images/dot.png"), path("outside.png"));
    QFile::link(path("outside.png"), path("site/images/link.png"));
    writeBytes(path("site/style.css"), "h1 { color: rgb(255, 0, 0); }");
    // The four pictures cover the ways out of the page's folder: a, up and into the site; b, above
    // the site; c, through a link inside the site to a file outside it; d, by an absolute file:
    // address.
    writeBytes(path("site/pages/page.htm"),
               "<html><head><link rel=stylesheet href=\"../style.css\"></head><body><h1 id=h>Title</h1>"
               "<img id=a src=\"../images/dot.png\"><img id=b src=\"../../outside.png\">"
               "<img id=c src=\"../images/link.png\"><img id=d src=\"file://" +
                   path("outside.png").toStdString() + "\"></body></html>");
    form->LoadDocument(path("site/pages/page.htm"));
    QWebEngineView* view = editor->Form4->WebBrowser1;
    form->dxButton2Click();
    ASSERT_TRUE(waitForLoad(view));
    EXPECT_EQ(runScript(view, QStringLiteral("document.getElementById('h').tagName")).toString(), QStringLiteral("H1"));
    EXPECT_EQ(runScript(view, QStringLiteral("getComputedStyle(document.getElementById('h')).color")).toString(),
              QStringLiteral("rgb(255, 0, 0)"));
    // naturalWidth is 0 until a picture has been loaded and decoded, and 1 for this PNG, so
    // "1,1,1,1" means that all four arrived.
    const QString widths = QStringLiteral(
        "['a','b','c','d'].map(i => document.getElementById(i).naturalWidth).join(',')");
    EXPECT_TRUE(waitUntil([&] { return runScript(view, widths).toString() == QStringLiteral("1,1,1,1"); }, 5000))
        << runScript(view, widths).toString().toStdString();

    // Scripts may not read files, neither beside the page nor elsewhere.
    runScript(view, QStringLiteral(
        "window.reads = [];"
        "for (const u of ['../style.css', 'file://%1']) {"
        "  fetch(u).then(r => r.text()).then(t => reads.push('fetch ' + u), e => reads.push('-'));"
        "  const x = new XMLHttpRequest();"
        "  x.onload = () => reads.push('xhr ' + u); x.onerror = () => reads.push('-');"
        "  try { x.open('GET', u); x.send(); } catch (e) { reads.push('-'); }"
        "}")
                        .arg(path("outside.png")));
    // Two addresses, each tried by fetch and by XMLHttpRequest, make four entries. They settle
    // asynchronously and in no fixed order, so the count is polled first.
    ASSERT_TRUE(waitUntil([&] { return runScript(view, QStringLiteral("reads.length")).toInt() == 4; }, 5000));
    // A read that worked would leave its method and address in the list in place of a dash.
    EXPECT_EQ(runScript(view, QStringLiteral("reads.join(',')")).toString().toStdString(), "-,-,-,-");

    // The handler's own view of addresses: a page's address is its path.
    const QUrl page = PageSchemeHandler::urlFor(path("site/pages/page.htm"));
    // Resolving against site/pages/page.htm drops the file name, and ".." then leaves pages, which
    // gives site/images/dot.png.
    EXPECT_EQ(PageSchemeHandler::fileFor(page.resolved(QUrl(QStringLiteral("../images/dot.png")))),
              path("site/images/dot.png"));
    // A leading slash means the root of the file system, not the site's folder.
    EXPECT_EQ(PageSchemeHandler::fileFor(page.resolved(QUrl(QStringLiteral("/etc/passwd")))),
              QStringLiteral("/etc/passwd"));
}

TEST_F(EditorTest, OfflineBlocksTheNetworkAndOnlineLetsItThrough)
{
    QTcpServer server;
    // No port is given, so the system picks a free one, and the page's addresses are built from it
    // below.
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    int connections = 0;
    // Connections are counted and closed with no reply. The test asks whether the browser reached
    // the network at all, not whether it got content.
    QObject::connect(&server, &QTcpServer::newConnection, [&] {
        while (QTcpSocket* s = server.nextPendingConnection()) {
            ++connections;
            s->close();
        }
    });
    const std::string url = "http://127.0.0.1:" + std::to_string(server.serverPort());
    // A picture, a script and a frame, so that three kinds of request are tried against the block.
    writeBytes(path("site/net.htm"), "<html><body><img src=\"" + url + "/a.png\"><script src=\"" + url +
                                         "/s.js\"></script><iframe src=\"" + url + "/f\"></iframe></body></html>");
    form->LoadDocument(path("site/net.htm"));
    QWebEngineView* view = editor->Form4->WebBrowser1;

    ui().CheckBox1->setChecked(true);
    // setChecked does not emit clicked, so the box's click handler is called by hand.
    form->CheckBox1Click();
    form->dxButton2Click();
    ASSERT_TRUE(waitForLoad(view));
    // Gives a late connection time to arrive; the wait also runs the events that would deliver
    // newConnection.
    QTest::qWait(300);
    EXPECT_EQ(connections, 0);

    // The same page with the box off must connect. This shows that the zero above came from the
    // box and not from a page that asks for nothing.
    ui().CheckBox1->setChecked(false);
    form->CheckBox1Click();
    form->dxButton2Click();
    EXPECT_TRUE(waitUntil([&] { return connections > 0; }, 10000));
}

TEST_F(EditorTest, BackAndForwardWithNoPageReportAnError)
{
    TForm4* preview = editor->Form4;
    // The start page has to be in the history before the counts of steps back and forward mean
    // anything.
    ASSERT_TRUE(waitForLoad(preview->WebBrowser1));  // the start page
    EXPECT_THROW(preview->Back1Click(), Error);
    EXPECT_THROW(preview->Forward1Click(), Error);

    // The history is now vorn.kpv, then temp.kpv, so one step each way is possible. Each step is a
    // load of its own and must end before the next begins.
    form->dxButton2Click();
    ASSERT_TRUE(waitForLoad(preview->WebBrowser1));
    preview->Back1Click();
    ASSERT_TRUE(waitForLoad(preview->WebBrowser1));
    EXPECT_TRUE(preview->WebBrowser1->url().path().endsWith(QStringLiteral("/vorn.kpv")));
    preview->Forward1Click();
    ASSERT_TRUE(waitForLoad(preview->WebBrowser1));
    EXPECT_TRUE(preview->WebBrowser1->url().path().endsWith(QStringLiteral("/temp.kpv")));
}

TEST_F(EditorTest, StartPageIsShippedAndShown)
{
    QWebEngineView* view = editor->Form4->WebBrowser1;
    ASSERT_TRUE(waitForLoad(view));
    EXPECT_EQ(runScript(view, QStringLiteral("document.title")).toString(), QStringLiteral("Vorn Web Editor 3.0 Pro"));
}

TEST_F(EditorTest, APreviewDroppedForAnEarlierLoadIsAskedForAgain)
{
    QWebEngineView* view = editor->Form4->WebBrowser1;
    ASSERT_TRUE(waitForLoad(view));  // the start page
    const QUrl start = view->url();
    const QUrl page = PageSchemeHandler::urlFor(path("shared/temp.kpv"));
    // Collects the file name of each load that ends, in order, with a mark on those that failed.
    std::string finished;
    QObject::connect(view, &QWebEngineView::loadFinished, [&](bool ok) {
        finished += " " + view->url().fileName().toStdString() + (ok ? "" : " (failed)");
    });
    // The start page's load ends after the preview was asked for, and the
    // browser drops the preview, as it can when that load was about to show.
    ui().dxButton2->click();
    // Comes straight after the click, with no events run between, so it overtakes the preview's
    // load.
    view->load(start);
    // The address alone is not enough, as it can change before the page is in; the load must have
    // ended too.
    EXPECT_TRUE(waitUntil([&] { return view->url() == page && !view->page()->isLoading(); }, 10000))
        << view->url().toString().toStdString();
    // One end for the start page and one for the preview. A failure reported for the dropped load,
    // or a further attempt, would add an entry.
    EXPECT_EQ(finished, " vorn.kpv temp.kpv");
}

TEST_F(EditorTest, TheBrowserIsToldAPagesCharacterSetFromItsBytes)
{
    // C3 A9 is a whole UTF-8 character, while E9 followed by "<" is not valid UTF-8 and so counts
    // as Windows-1252. The last page has no byte above 7F to judge by.
    struct Case {
        const char* bytes;
        const char* shown;
    } cases[] = {
        {"<p>caf\xC3\xA9</p>", "UTF-8"},
        {"<p>caf\xE9</p>", "windows-1252"},
        // Plain ASCII: the page's own declaration decides.
        {"<meta charset=\"iso-8859-2\"><p>cafe</p>", "ISO-8859-2"},
    };
    QWebEngineView* view = editor->Form4->WebBrowser1;
    ASSERT_TRUE(waitForLoad(view));  // the start page
    for (const Case& c : cases) {
        writeBytes(path("site/page.htm"), c.bytes);
        form->LoadDocument(path("site/page.htm"));
        QTest::mouseClick(ui().dxButton2, Qt::LeftButton);
        ASSERT_TRUE(waitForLoad(view)) << c.bytes;
        // characterSet is the encoding the browser settled on, so this checks the outcome and not
        // just what it was told.
        EXPECT_EQ(runScript(view, QStringLiteral("document.characterSet")).toString().toStdString(), c.shown)
            << c.bytes;
    }
}

TEST_F(EditorTest, ALongDocumentsPreviewIsWrittenInItsOwnBytes)
{
    // Over 4 MB, in slices: a character split between two of them must
    // still be converted whole.
    // Lines of a 2-byte character in the pane, with a start that puts a
    // slice's end in the middle of one.
    std::string utf8 = "a", latin = "a";
    // After the "a" come lines of 201 bytes: 100 two-byte characters and a line end. An even
    // remainder is a character's first byte: 2, for example, starts the second one. The extra "b"
    // moves the text on by one, so the remainder there becomes 1, a second byte.
    if ((TPaneWriter::kSlice - 1) % 201 % 2 == 0) {
        utf8 += 'b';
        latin += 'b';
    }
    // The size is measured on the UTF-8 text. The Windows-1252 one has 101 bytes a line against
    // 201, so its file is about 2.5 MB while the pane still holds over 5.
    while (utf8.size() < (std::size_t{5} << 20)) {
        for (int i = 0; i < 100; ++i) {
            utf8 += "\xC3\xA9";
            latin += '\xE9';
        }
        utf8 += '\n';
        latin += '\n';
    }
    // Bytes of the form 10xxxxxx continue a UTF-8 character, so this confirms that the first slice
    // ends inside one.
    ASSERT_EQ(static_cast<unsigned char>(utf8[TPaneWriter::kSlice]) & 0xC0, 0x80);
    struct Case {
        const char* name;
        const std::string& file;
        const char* typed;       // at the end, before the click
        bool paneBytes;          // the page is the pane's UTF-8, not the file's code page
    } cases[] = {
        {"UTF-8", utf8, "", false},
        {"Windows-1252", latin, "", false},
        {"Windows-1252 with a character it cannot hold", latin, "\xCE\xA9", true},
    };
    for (const Case& c : cases) {
        writeBytes(path("site/page.htm"), c.file);
        form->LoadDocument(path("site/page.htm"));
        if (*c.typed) {
            pane->setFocus();
            QTest::keyClick(pane, Qt::Key_End, Qt::ControlModifier);
            // The typed character is a Greek capital omega, which Windows-1252 lacks. It is sent
            // as a key event carrying its text, since the plain key functions take ASCII only.
            QTest::sendKeyEvent(QTest::Click, pane, Qt::Key_unknown, QString::fromUtf8(c.typed), Qt::NoModifier);
        }
        // Taken after the typing, so the pane's text includes the omega. In the other two cases
        // nothing is typed and the page must equal the file.
        const std::string expected = c.paneBytes ? paneText() : c.file + c.typed;
        // Whatever is read below must then come from this click and not from the case before.
        QFile::remove(path("site/temp.kpv"));
        QTest::mouseClick(ui().dxButton2, Qt::LeftButton);
        EXPECT_TRUE(waitUntil([&] { return readBytes(path("site/temp.kpv")) == expected; }, 10000)) << c.name;
    }
}

TEST_F(EditorTest, AnEditWhileALongPreviewIsWrittenNeverLeavesAMixedPageAndTheLastIsShown)
{
    std::string text;
    // Twelve MB take several slices, which leaves room for an edit between two of them.
    for (int i = 0; text.size() < (std::size_t{12} << 20); ++i)
        text += "<p>line " + std::to_string(i) + "</p>\n";
    writeBytes(path("site/page.htm"), text);
    form->LoadDocument(path("site/page.htm"));
    pane->setFocus();
    QTest::mouseClick(ui().dxButton2, Qt::LeftButton);
    QCoreApplication::processEvents();  // the first slice is copied
    QTest::keyClick(pane, Qt::Key_Z);   // at the top, before what it holds
    const std::string edited = "z" + text;
    // The edit moves each later byte by one, so a page put together from slices before and after
    // it would equal neither text.
    ASSERT_EQ(paneText(), edited);
    std::string seen;
    EXPECT_TRUE(waitUntil(
        [&] {
            seen = readBytes(path("site/temp.kpv"));
            // Checked at each poll, not just at the end: the page may be absent, wholly old or
            // wholly new. "<missing>" stands for a file that is not there.
            EXPECT_TRUE(seen == "<missing>" || seen == text || seen == edited)
                << "a page of " << seen.size() << " bytes that is neither; text " << text.size() << " differs at "
                << std::mismatch(seen.begin(), seen.end(), edited.begin(), edited.end()).first - seen.begin();
            return seen == edited;
        },
        15000));
    // The right bytes on disk are not enough; the browser must also have been sent to them.
    const QUrl page = PageSchemeHandler::urlFor(path("site/temp.kpv"));
    EXPECT_TRUE(waitUntil([&] { return editor->Form4->WebBrowser1->url() == page; }, 10000));
}

TEST_F(EditorTest, ALongPreviewThatCannotBeWrittenIsReportedAndNotShown)
{
    // Over 4 MB, so the page is written in slices and the failure comes up after the click has
    // returned. It therefore shows as a dialog, where a direct call to the timer's handler throws.
    std::string text;
    while (text.size() < (std::size_t{5} << 20))
        text += "<p>line</p>\n";
    writeBytes(path("site/page.htm"), text);
    form->LoadDocument(path("site/page.htm"));
    ASSERT_TRUE(QDir(path("site")).mkdir(QStringLiteral("temp.kpv")));  // a folder where the page goes
    QTest::mouseClick(ui().dxButton2, Qt::LeftButton);
    const QString message = QStringLiteral("Cannot create file ") + path("site/temp.kpv");
    EXPECT_TRUE(waitUntil([&] { return !dialogs.messages.empty(); }, 10000));
    EXPECT_EQ(dialogs.messages, std::vector<QString>{message});
    // Leaves time for a navigation that would wrongly follow the failure.
    QTest::qWait(200);
    EXPECT_NE(editor->Form4->WebBrowser1->url(), PageSchemeHandler::urlFor(path("site/temp.kpv")));
}
