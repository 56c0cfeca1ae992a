#pragma once
// The find dialog (find what, match case, whole word, direction, Find Next)
// and the replace dialog (its fields plus replace with and regular
// expression; Find Next, Replace, Replace All; it always searches down).
#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace vorn {

class TFindDialog : public QDialog {
    Q_OBJECT
public:
    explicit TFindDialog(QWidget* parent);

    QString findText() const;
    void setFindText(const QString& text);
    bool matchCase() const;
    bool wholeWord() const;
    bool down() const;

    QLineEdit* FindWhat = nullptr;
    QCheckBox* MatchCase = nullptr;
    QCheckBox* WholeWord = nullptr;
    QRadioButton* Up = nullptr;
    QRadioButton* Down = nullptr;
    QPushButton* FindNext = nullptr;

signals:
    void findNext();
};

class TReplaceDialog : public QDialog {
    Q_OBJECT
public:
    explicit TReplaceDialog(QWidget* parent);

    QString findText() const;
    QString replaceText() const;
    bool matchCase() const;
    bool wholeWord() const;
    bool regularExpression() const;

    QLineEdit* FindWhat = nullptr;
    QLineEdit* ReplaceWith = nullptr;
    QCheckBox* MatchCase = nullptr;
    QCheckBox* WholeWord = nullptr;
    QCheckBox* RegularExpression = nullptr;
    QPushButton* FindNext = nullptr;
    QPushButton* Replace = nullptr;
    QPushButton* ReplaceAll = nullptr;

signals:
    void findNext();
    void replace();
    void replaceAll();
};

} // namespace vorn
