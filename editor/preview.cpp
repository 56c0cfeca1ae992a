#include "editor/preview.h"

#include "editor/form1.h"
#include "platform/errors.h"
#include "platform/file_widgets.h"
#include "platform/files.h"
#include "platform/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QToolBar>
#include <QToolButton>
#include <QMimeDatabase>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>
#include <QWebEngineHistory>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineView>

#include <algorithm>
#include <functional>
#include <memory>

#include "platform/encoding.h"

namespace vorn {

void registerPreviewScheme()
{
    QWebEngineUrlScheme scheme(kPageScheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    // Local access lets a page show "file:" pictures as a page from the disk
    // can; the scheme is not a local one, so the network stays reachable.
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::LocalAccessAllowed);
    QWebEngineUrlScheme::registerScheme(scheme);
}

QUrl PageSchemeHandler::urlFor(const QString& path)
{
    QUrl url;
    url.setScheme(QString::fromLatin1(kPageScheme));
    url.setPath(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    return url;
}

QString PageSchemeHandler::fileFor(const QUrl& url)
{
    // ".." has been resolved by the URL already; what is left must be a
    // plain absolute path.
    const QString path = QDir::cleanPath(url.path());
    if (!QDir::isAbsolutePath(path) || !url.host().isEmpty())
        return {};
    return path;
}

namespace {

// A file looked at for the browser: the file open at its start, or why not.
struct PageAnswer {
    QFile* file = nullptr;
    QByteArray type;
    QWebEngineUrlRequestJob::Error error = QWebEngineUrlRequestJob::NoError;
};

PageAnswer lookAt(const QString& path)
{
    PageAnswer a;
    if (!QFileInfo(path).isFile()) {
        a.error = QWebEngineUrlRequestJob::RequestDenied;
        return a;
    }
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::ReadOnly)) {
        a.error = QWebEngineUrlRequestJob::UrlNotFound;
        return a;
    }
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("kpv") || suffix == QLatin1String("htm") || suffix == QLatin1String("html")) {
        a.type = "text/html";
        // A page in the document's own bytes: valid UTF-8 with more than
        // ASCII is UTF-8, anything else Windows-1252; plain ASCII lets the
        // page's own declaration decide.
        bool ascii = true;
        Utf8Check utf8;
        QByteArray block;
        for (;;) {
            block = file->read(1 << 20);
            if (block.isEmpty())
                break;
            const std::string_view view(block.constData(), static_cast<std::size_t>(block.size()));
            if (ascii)
                ascii = std::all_of(view.begin(), view.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
            utf8.feed(view);
            if (!utf8.validSoFar())
                break;
        }
        if (!ascii)
            a.type += utf8.valid() ? "; charset=utf-8" : "; charset=windows-1252";
        file->seek(0);
    } else {
        a.type = QMimeDatabase().mimeTypeForFileNameAndData(path, file.get()).name().toLatin1();
    }
    a.file = file.release();
    return a;
}

} // namespace

void PageSchemeHandler::requestStarted(QWebEngineUrlRequestJob* job)
{
    const QString file = fileFor(job->requestUrl());
    if (file.isEmpty()) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    // Looking through a long page here would hold up the window: a worker
    // does it, and the browser reads the file itself, in a thread of its own.
    QPointer<QWebEngineUrlRequestJob> pending(job);
    lookers_.start([this, pending, file] {
        PageAnswer a = lookAt(file);
        // The file is the job's once it is answered; until then (an answer
        // that never runs included) it is this holder's.
        auto held = std::make_shared<std::unique_ptr<QFile>>(a.file);
        if (a.file)
            a.file->moveToThread(thread());
        QMetaObject::invokeMethod(
            this,
            [pending, held, type = a.type, error = a.error] {
                if (!pending)  // the browser gave up on it meanwhile
                    return;
                if (!*held) {
                    pending->fail(error);
                    return;
                }
                QFile* page = held->release();
                page->setParent(pending.data());
                pending->reply(type, page);
            },
            Qt::QueuedConnection);
    });
}

void OfflineInterceptor::interceptRequest(QWebEngineUrlRequestInfo& info)
{
    const QString scheme = info.requestUrl().scheme().toLower();
    if (scheme == QLatin1String("file") || scheme == QLatin1String(kPageScheme)) {
        // A page may show files of the disk, as a page opened from the disk
        // can; its scripts may not read them.
        switch (info.resourceType()) {
        case QWebEngineUrlRequestInfo::ResourceTypeMainFrame:
        case QWebEngineUrlRequestInfo::ResourceTypeSubFrame:
        case QWebEngineUrlRequestInfo::ResourceTypeStylesheet:
        case QWebEngineUrlRequestInfo::ResourceTypeScript:
        case QWebEngineUrlRequestInfo::ResourceTypeImage:
        case QWebEngineUrlRequestInfo::ResourceTypeFontResource:
        case QWebEngineUrlRequestInfo::ResourceTypeMedia:
        case QWebEngineUrlRequestInfo::ResourceTypeObject:
        case QWebEngineUrlRequestInfo::ResourceTypeFavicon:
            return;
        default:
            info.block(true);
            return;
        }
    }
    if (offline && (scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
                    scheme == QLatin1String("ws") || scheme == QLatin1String("wss") ||
                    scheme == QLatin1String("ftp")))
        info.block(true);
}

namespace {

// Tells when the user or the page itself goes to another page: what the
// preview then shows is theirs, not a page the editor asked for.
class PreviewPage : public QWebEnginePage {
public:
    PreviewPage(QWebEngineProfile* profile, QObject* parent, std::function<void()> elsewhere)
        : QWebEnginePage(profile, parent), elsewhere_(std::move(elsewhere))
    {
    }

protected:
    bool acceptNavigationRequest(const QUrl&, NavigationType type, bool isMainFrame) override
    {
        if (isMainFrame && type != NavigationTypeTyped)
            elsewhere_();
        return true;
    }

private:
    std::function<void()> elsewhere_;
};

} // namespace

TForm4::TForm4()
{
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(QStringLiteral("Preview"));
    resize(803, 390);
    move(211, 337);

    profile_ = new QWebEngineProfile(this);  // off the record: no cache on disk
    handler_ = new PageSchemeHandler(this);
    profile_->installUrlSchemeHandler(kPageScheme, handler_);
    interceptor_ = new OfflineInterceptor(this);
    profile_->setUrlRequestInterceptor(interceptor_);

    WebBrowser1 = new QWebEngineView(this);
    WebBrowser1->setPage(new PreviewPage(profile_, WebBrowser1, [this] { wanted_.clear(); }));
    setCentralWidget(WebBrowser1);
    connect(WebBrowser1->page(), &QWebEnginePage::loadingChanged, this, &TForm4::loadingChanged);

    // The four items of the bar; a tool bar shows icon and caption together.
    auto* bar = addToolBar(QStringLiteral("Menu"));
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The bar's overflow button, which Qt leaves unnamed.
    if (auto* more = bar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button")))
        more->setAccessibleName(QStringLiteral("More commands"));
    ShowCodeWindow1 = bar->addAction(TForm1::ImageList1(QStringLiteral("document-new")),
                                     QStringLiteral("Show Code Window - F1"));
    ShowCodeWindow1->setShortcut(QKeySequence(Qt::Key_F1));
    CodeGenerator1 = bar->addAction(TForm1::ImageList1(QStringLiteral("applications-development")),
                                    QStringLiteral("Code Generator - F10"));
    CodeGenerator1->setShortcut(QKeySequence(Qt::Key_F10));
    Back1 = bar->addAction(QStringLiteral("<- Back"));
    Forward1 = bar->addAction(QStringLiteral("Forward ->"));
    connect(ShowCodeWindow1, &QAction::triggered, this, &TForm4::ShowCodeWindow1Click);
    connect(CodeGenerator1, &QAction::triggered, this, &TForm4::CodeGenerator1Click);
    connect(Back1, &QAction::triggered, this, &TForm4::Back1Click);
    connect(Forward1, &QAction::triggered, this, &TForm4::Forward1Click);
}

TForm4::~TForm4()
{
    // The page must go before its profile.
    delete WebBrowser1;
    WebBrowser1 = nullptr;
}

void TForm4::navigatePage(const QString& path)
{
    wanted_ = PageSchemeHandler::urlFor(path);
    retries_ = 0;
    WebBrowser1->load(wanted_);
}

// When an earlier load is about to show its page as a new one is asked for,
// the browser can finish the earlier one and drop the new one: the preview
// then shows the old page until the next update. So the page asked for last
// is asked for again, a few times at most.
void TForm4::loadingChanged(const QWebEngineLoadingInfo& info)
{
    if (wanted_.isEmpty() || info.status() == QWebEngineLoadingInfo::LoadStartedStatus)
        return;
    if (info.url() == wanted_) {
        if (info.status() != QWebEngineLoadingInfo::LoadStoppedStatus)
            wanted_.clear();
        return;
    }
    if (retries_ >= 2) {
        wanted_.clear();
        return;
    }
    ++retries_;
    WebBrowser1->load(wanted_);
}

QString TForm4::startPagePath()
{
    return fromPath(programFolder()) + QStringLiteral("data/vorn.kpv");
}

void TForm4::navigateStartPage()
{
    emit startPageComing();
    navigatePage(startPagePath());
}

void TForm4::setOffline(bool offline)
{
    interceptor_->offline = offline;
}

void TForm4::ShowCodeWindow1Click()
{
    emit mainWindowRequested();
}

void TForm4::CodeGenerator1Click()
{
    emit codeGeneratorRequested();
}

void TForm4::Back1Click()
{
    if (!WebBrowser1->history()->canGoBack())
        throw Error("There is no earlier page to go back to");
    WebBrowser1->back();
}

void TForm4::Forward1Click()
{
    if (!WebBrowser1->history()->canGoForward())
        throw Error("There is no later page to go forward to");
    WebBrowser1->forward();
}

} // namespace vorn
