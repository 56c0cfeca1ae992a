#pragma once
// The preview window TForm4 and the browser's access to the disk.
//
// Pages are served through the "vornpage" URL scheme, whose address is the
// page's path on disk ("vornpage:/home/me/site/pages/temp.kpv"), so relative
// references resolve against the page's folder as they will on the site, "../"
// included. ".kpv" pages are served as HTML. Every page has an opaque origin
// of its own, as a page opened from the disk has in a browser: it may show
// pictures, style sheets, scripts and frames from the disk, but its scripts
// cannot read another file.
#include <QMainWindow>
#include <QString>
#include <QUrl>
#include <QWebEngineUrlRequestInterceptor>
#include <QThreadPool>
#include <QWebEngineUrlSchemeHandler>

class QAction;
class QWebEngineLoadingInfo;
class QWebEngineProfile;
class QWebEngineView;

namespace vorn {

inline constexpr char kPageScheme[] = "vornpage";

// Registers the scheme; must run before the application object is created.
void registerPreviewScheme();

class PageSchemeHandler : public QWebEngineUrlSchemeHandler {
    Q_OBJECT
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
    // The address of the file at path.
    static QUrl urlFor(const QString& path);
    // The file an address stands for: an absolute path, or an empty text
    // for an address that names none.
    static QString fileFor(const QUrl& url);
    void requestStarted(QWebEngineUrlRequestJob* job) override;

private:
    // Looks at the files asked for; it goes, waiting for them, before the
    // handler does.
    QThreadPool lookers_;
};

// Blocks every request to the network while the preview works offline, and
// scripts' own reads of files always.
class OfflineInterceptor : public QWebEngineUrlRequestInterceptor {
    Q_OBJECT
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
    void interceptRequest(QWebEngineUrlRequestInfo& info) override;
    bool offline = false;
};

class TForm4 : public QMainWindow {
    Q_OBJECT
public:
    TForm4();
    ~TForm4() override;

    QWebEngineView* WebBrowser1 = nullptr;
    QAction* ShowCodeWindow1 = nullptr;
    QAction* CodeGenerator1 = nullptr;
    QAction* Back1 = nullptr;
    QAction* Forward1 = nullptr;

    // Navigates to the page at path.
    void navigatePage(const QString& path);
    // The shipped start page.
    void navigateStartPage();
    static QString startPagePath();
    void setOffline(bool offline);
    bool offline() const { return interceptor_->offline; }

    void ShowCodeWindow1Click();
    void CodeGenerator1Click();
    void Back1Click();
    void Forward1Click();

    PageSchemeHandler* schemeHandler() const { return handler_; }
    QWebEngineProfile* profile() const { return profile_; }

signals:
    // The two windows the preview's menu brings up.
    void mainWindowRequested();
    void codeGeneratorRequested();
    // Just before the start page replaces the preview.
    void startPageComing();

private:
    void loadingChanged(const QWebEngineLoadingInfo& info);

    // The page the editor asked for last, until it has loaded.
    QUrl wanted_;
    int retries_ = 0;
    QWebEngineProfile* profile_ = nullptr;
    PageSchemeHandler* handler_ = nullptr;
    OfflineInterceptor* interceptor_ = nullptr;
};

} // namespace vorn
