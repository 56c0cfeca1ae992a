#pragma once
#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QTimer;

namespace dirnote {

// The one small window: it waits 1500 ms, records the program's folder in the
// thumbnail creator's marker file and ends the program.
class TForm1 : public QWidget {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);

    QLabel* Label1;
    QPlainTextEdit* RichEdit1; // hidden line buffer
    QTimer* Timer1;

public slots:
    void Timer1Timer();
};

} // namespace dirnote
