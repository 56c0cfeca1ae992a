#pragma once
// TForm5: the HTML code generator. Each page's code is rebuilt from its fields
// on every change of one of them; "Insert" appends the code to the end of the
// document as a line of its own.
#include <QWidget>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace vorn {

class TEditorHost;
class TForm8;
class TImageInsert;

class TForm5 : public QWidget {
    Q_OBJECT
public:
    explicit TForm5(TEditorHost* host);

    // The two pickers the "^" and "Choose site" buttons open; what they hand
    // back goes into this window's fields.
    void connectPickers(TImageInsert* image, TForm8* site);

    QTabWidget* PageControl1 = nullptr;

    // Page 0, "Page Colors".
    QLineEdit* colorback = nullptr;
    QLineEdit* colortext = nullptr;
    QLineEdit* colorlink = nullptr;
    QLineEdit* colorvlink = nullptr;
    QLineEdit* coloralink = nullptr;
    QLineEdit* backimage1 = nullptr;
    QPushButton* dxButton3 = nullptr;  // "^"
    QPlainTextEdit* codepagec = nullptr;
    QPushButton* dxButton2 = nullptr;  // Insert
    // Page 1, "Insert Link".
    QComboBox* facefontlink = nullptr;
    QLineEdit* facesize = nullptr;
    QLineEdit* linkalign = nullptr;
    QLineEdit* linktext = nullptr;
    QLineEdit* imagelink = nullptr;
    QPushButton* dxButton5 = nullptr;  // "^"
    QLineEdit* linkurl = nullptr;
    QPushButton* dxButton20 = nullptr;  // "^"
    QPlainTextEdit* linkcode = nullptr;
    QPushButton* dxButton4 = nullptr;
    // Page 2, "Insert Text".
    QComboBox* intextfonts = nullptr;
    QLineEdit* intextsize = nullptr;
    QLineEdit* intextcolor = nullptr;
    QLineEdit* intextalign = nullptr;
    QPlainTextEdit* intextcode = nullptr;
    QPushButton* dxButton6 = nullptr;
    // Page 3, "Insert Image".
    QLineEdit* inimagealign = nullptr;
    QLineEdit* inimage = nullptr;
    QPushButton* dxButton7 = nullptr;  // "^"
    QLineEdit* inimagecom = nullptr;
    QPlainTextEdit* inimagecode = nullptr;
    QPushButton* dxButton8 = nullptr;
    // Page 4, "Insert Bookmark/Headline".
    QComboBox* headfonts = nullptr;
    QLineEdit* headsize = nullptr;
    QLineEdit* headcolor = nullptr;
    QLineEdit* headalign = nullptr;
    QLineEdit* headtitle = nullptr;
    QPlainTextEdit* headcode = nullptr;
    QPushButton* dxButton9 = nullptr;
    // Page 5, "Line breaks".
    QPushButton* dxButton10 = nullptr;  // "Line Break"
    QPushButton* dxButton11 = nullptr;  // "Horizontal Line"
    QPlainTextEdit* linecode = nullptr;
    QPushButton* dxButton12 = nullptr;
    // Page 6, "Form Field".
    QLineEdit* formalign = nullptr;
    QPushButton* dxButton13 = nullptr;
    QPushButton* dxButton14 = nullptr;
    QPushButton* dxButton15 = nullptr;
    QPushButton* dxButton16 = nullptr;
    QPushButton* dxButton17 = nullptr;
    QPushButton* dxButton18 = nullptr;
    QPlainTextEdit* formcode = nullptr;
    QPushButton* dxButton19 = nullptr;

    QPushButton* dxButton1 = nullptr;  // Close

    void FormShow();
    // Rebuilds one page's code from its fields (pages 0 to 4).
    void rebuildPageColors();
    void rebuildLink();
    void rebuildText();
    void rebuildImage();
    void rebuildHeadline();
    // Appends the code field's text to the end of the document.
    void insertCode(QPlainTextEdit* code);

protected:
    void showEvent(QShowEvent* e) override;

private:
    // A picture reference into the image field of the page showing.
    void imagePicked(const QString& reference);

    TEditorHost* host_;
};

} // namespace vorn
