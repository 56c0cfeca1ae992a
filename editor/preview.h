#pragma once
// The preview window TForm4 and the browser's access to the disk.
//
// Pages are served through the "vornpage" URL scheme: a page's address names
// its site folder by a key and the page's path inside it
// ("vornpage:/s2/sub/page.kpv"), so relative references resolve against the
// page's folder and nothing outside the site folder can be reached. ".kpv"
// pages are served as HTML.
#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlSchemeHandler>

class QAction;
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
    // The address of the file at path, served from the site folder root
    // (path must lie inside it).
    QUrl urlFor(const QString& path, const QString& root);
    // The file an address stands for, or an empty text when it leaves its
    // site folder or names none.
    QString fileFor(const QUrl& url) const;
    void requestStarted(QWebEngineUrlRequestJob* job) override;

private:
    QStringList roots_;  // canonical site folders; the key is the index
};

// Blocks every request to the network while the preview works offline, and
// every file: request always (pages reach their files through the scheme).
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

    // Navigates to the page at path; its site folder is project when the page
    // lies inside that folder, else the page's own folder.
    void navigatePage(const QString& path, const QString& project = {});
    // The shipped start page.
    void navigateStartPage();
    void setOffline(bool offline);
    bool offline() const { return interceptor_->offline; }

    void ShowCodeWindow1Click();
    void CodeGenerator1Click();
    void Back1Click();
    void Forward1Click();

    PageSchemeHandler* schemeHandler() const { return handler_; }
    QWebEngineProfile* profile() const { return profile_; }

private:
    QWebEngineProfile* profile_ = nullptr;
    PageSchemeHandler* handler_ = nullptr;
    OfflineInterceptor* interceptor_ = nullptr;
};

} // namespace vorn
