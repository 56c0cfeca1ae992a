#pragma once
#include "platform/paths.h"

#include <QWidget>

#include <string>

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

    // The link that names this program's file; tests point it elsewhere.
    std::string selfLink{vorn::kSelfLink};

public slots:
    void Timer1Timer();
};

} // namespace dirnote
