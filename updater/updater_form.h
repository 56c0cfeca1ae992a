#pragma once
#include <QWidget>

#include <string>

class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace updater {

// The updater's one window: it shows what the update changes, and one second
// after it was first shown writes the carried editor into the editor's
// install folder and ends the program.
class TForm1 : public QWidget {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);

    QFrame* Panel1;
    QLabel* Label1;
    QLabel* Label3;
    QLabel* Label4;
    QPlainTextEdit* RichEdit1;
    QLabel* Label5;
    QLineEdit* Edit1;
    QFrame* GroupBox1;
    QPushButton* dxButton1;
    QPushButton* dxButton2;
    QTimer* Timer1;

    // True once an update has failed; the program's exit status says so.
    bool failed() const { return failed_; }

public slots:
    void FormShow();
    void Timer1Timer();
    void dxButton2Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void reportFailure(const QString& text);

    std::string installFolder_; // the marker's first line, as its bytes stand
    bool shown_ = false;
    bool failed_ = false;
};

} // namespace updater
