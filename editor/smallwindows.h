#pragma once
// The editor's small windows: About, splash, the "File Save" prompt, help.
#include <QDialog>
#include <QMainWindow>

#include <functional>

class QLabel;
class QPushButton;
class QTimer;
class QWebEngineView;

namespace vorn {

// About.
class TForm2 : public QDialog {
    Q_OBJECT
public:
    TForm2();
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label5 = nullptr;
};

// Splash: closes itself 6000 ms after it was created. Restarting Timer1 with
// a shorter interval shortens it.
class TForm3 : public QDialog {
    Q_OBJECT
public:
    TForm3();
    QTimer* Timer1 = nullptr;
    QLabel* Image1 = nullptr;
    void Timer1Timer();
    // Shows the window modally until Timer1 fires; at once if it has fired.
    void showModal();
    bool expired() const { return expired_; }

private:
    bool expired_ = false;
};

// The "File Save" prompt.
class Tfrmnotsaved : public QDialog {
    Q_OBJECT
public:
    Tfrmnotsaved();
    QPushButton* dxButton1 = nullptr;  // "Yes"
    QPushButton* dxButton2 = nullptr;  // "No"
    // What "Yes" runs: the main window's Save.
    void setSave(std::function<void()> save) { save_ = std::move(save); }
    // "Yes" accepts the prompt (whether or not the save went through); "No",
    // like closing it any other way, rejects it.
    void dxButton1Click();
    void dxButton2Click();

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    std::function<void()> save_;
};

// Help.
class Tfrmhelp1 : public QMainWindow {
    Q_OBJECT
public:
    Tfrmhelp1();
    QWebEngineView* WebBrowser1 = nullptr;
    void FormShow();
    // The entry page of the shipped help.
    static QString helpIndexPath();

protected:
    void showEvent(QShowEvent* e) override;
};

} // namespace vorn
