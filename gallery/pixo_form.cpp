/*
 * Lays out a fixed-size wizard window of five tabs and runs a gallery build from what its fields
 * hold. Each drive list sets a folder list, and each folder list sets a file list or a path field,
 * so a choice travels down the chain through small slots. Step 1 also fills thumb1.InFiles, the
 * thumbnail maker's input, while the page build gets its own list from files1. The Build button
 * gathers the fields into a GallerySettings and has the pages written at once; Timer1 then starts
 * the thumbnail run from the event loop. One gauge shows the progress of both stages.
 */
#include "gallery/pixo_form.h"

#include "gallery/page_builder.h"
#include "gallery/picture.h"

#include <QApplication>
#include <QDir>
#include <QFrame>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QShortcut>

namespace pixo {

namespace {

// Works on its own copy of the font, so the form's font() passed in keeps its weight for the other
// controls.
QFont withBold(QFont f)
{
    f.setBold(true);
    return f;
}

// The field's content as UTF-8 bytes, unchecked and untrimmed; an empty field gives an empty
// string.
std::string text(const QLineEdit* e)
{
    return e->text().toUtf8().toStdString();
}

// The picture at the left: a stack of framed pictures on a blue gradient.
QPixmap sidePicture(int w, int h)
{
    QPixmap pm(w, h);
    QPainter p(&pm);
    QLinearGradient g(0, 0, 0, h);
    g.setColorAt(0, QColor(28, 62, 120));
    g.setColorAt(1, QColor(120, 170, 220));
    p.fillRect(pm.rect(), g);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor skies[] = {QColor(250, 200, 120), QColor(150, 210, 160), QColor(240, 240, 250)};
    for (int i = 0; i < 3; ++i) {
        // Each frame is drawn around its own origin: centres at y 80, 150 and 220, turned by -8, 0
        // and 8 degrees. Without the save and restore pair the shifts and turns would add up from
        // frame to frame, and the caption would be drawn tilted as well.
        p.save();
        p.translate(w / 2, 80 + i * 70);
        p.rotate(-8 + i * 8);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawRect(-50, -32, 100, 64);
        p.setBrush(skies[i]);
        p.drawRect(-44, -26, 88, 52);
        p.setBrush(QColor(60, 110, 60));
        p.drawPolygon(QPolygon({QPoint(-44, 26), QPoint(-10, -6), QPoint(14, 14), QPoint(30, 2), QPoint(44, 26)}));
        p.restore();
    }
    QFont f = p.font();
    f.setPixelSize(30);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(0, h - 60, w, 40), Qt::AlignCenter, QStringLiteral("pixo"));
    return pm;
}

} // namespace

TForm1::TForm1(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Vorn Web Thumbnail Creator"));
    // The controls are placed by absolute pixels, so the window must not be resized; the flags
    // above leave out a maximize button for the same effect. This also has to come before the
    // centring, which takes half of rect().
    setFixedSize(609, 365);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    Image1 = new QLabel(this);
    Image1->setGeometry(8, 4, 177, 321);
    Image1->setPixmap(sidePicture(177, 321));
    Image1->setScaledContents(true);

    auto* Bevel1 = new QFrame(this);
    Bevel1->setFrameShape(QFrame::HLine);
    Bevel1->setFrameShadow(QFrame::Plain);
    Bevel1->setGeometry(0, 328, 609, 1);

    dxButton1 = new QPushButton(QStringLiteral("Close"), this);
    dxButton1->setObjectName(QStringLiteral("dxButton1"));
    dxButton1->setGeometry(520, 333, 81, 27);
    connect(dxButton1, &QPushButton::clicked, this, &TForm1::dxButton1Click);
    // Esc is the Close button, as in any window that has one; an open
    // drop-down list takes its own Esc first.
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, dxButton1,
            &QPushButton::click);

    PageControl1 = new QTabWidget(this);
    PageControl1->setGeometry(192, 8, 409, 313);
    PageControl1->tabBar()->setFont(withBold(PageControl1->font()));

    // Welcome
    auto* welcome = new QWidget;
    // Like the other four pages, this one is created without a parent. addTab gives it to
    // PageControl1, which then owns it together with the controls placed on it.
    Label2 = new QLabel(QStringLiteral("Vorn Web Thumbnail Creator  1.0"), welcome);
    QFont big = withBold(font());
    big.setUnderline(true);
    big.setPixelSize(16);
    Label2->setFont(big);
    Label2->setGeometry(16, 20, 370, 24);
    auto* frame = new QGroupBox(welcome);
    frame->setGeometry(16, 64, 370, 70);
    Label3 = new QLabel(QStringLiteral("This program will create Thumbnails and html web sites "), frame);
    Label3->setGeometry(10, 14, 350, 20);
    Label4 = new QLabel(QStringLiteral("from your pictures. "), frame);
    Label4->setGeometry(10, 36, 350, 20);
    Label5 = new QLabel(QStringLiteral("Click on Step 1 to begin"), welcome);
    Label5->setFont(withBold(font()));
    Label5->setGeometry(16, 160, 370, 20);
    PageControl1->addTab(welcome, QStringLiteral("Welcome"));

    // Step 1
    auto* step1 = new QWidget;
    GroupBox3 = new QGroupBox(QStringLiteral("Choose the folder with pictures you want to use"), step1);
    GroupBox3->setGeometry(4, 4, 395, 210);
    Drive1 = new DriveComboBox(GroupBox3);
    Drive1->setGeometry(8, 22, 112, 22);
    Dir1 = new DirectoryListBox(GroupBox3);
    Dir1->setGeometry(8, 48, 112, 154);
    files1 = new FileListBox(QStringLiteral("*.jpg"), GroupBox3);
    files1->setObjectName(QStringLiteral("files1"));
    files1->setGeometry(124, 22, 116, 180);
    auto* preview = new QGroupBox(QStringLiteral("Preview"), GroupBox3);
    preview->setGeometry(246, 20, 141, 182);
    Imagepreview1 = new QLabel(preview);
    Imagepreview1->setGeometry(6, 20, 129, 153);
    Imagepreview1->setScaledContents(true);
    thprefix1 = labelledEdit(step1, QStringLiteral("Thumbnail Prefix"), QStringLiteral("tn_"), 8, 220, 120);
    zoomverdi1 = labelledEdit(step1, QStringLiteral("Zoom "), QStringLiteral("10"), 140, 220, 60);
    PageControl1->addTab(step1, QStringLiteral("Step 1"));

    // Step 2
    auto* step2 = new QWidget;
    GroupBox5 = new QGroupBox(QStringLiteral("Select Output folder "), step2);
    GroupBox5->setFont(withBold(font()));
    GroupBox5->setGeometry(4, 4, 395, 270);
    DriveComboBox1 = new DriveComboBox(GroupBox5);
    DriveComboBox1->setFont(font());
    DriveComboBox1->setGeometry(8, 22, 200, 22);
    DirectoryListBox1 = new DirectoryListBox(GroupBox5);
    DirectoryListBox1->setFont(font());
    DirectoryListBox1->setGeometry(8, 48, 379, 180);
    output1 = new QLineEdit(GroupBox5);
    output1->setFont(font());
    output1->setGeometry(8, 236, 379, 22);
    PageControl1->addTab(step2, QStringLiteral("Step 2"));

    // Step 3
    auto* step3 = new QWidget;
    GroupBox6 = new QGroupBox(QStringLiteral("Page layout"), step3);
    GroupBox6->setGeometry(4, 4, 395, 276);
    Check1 = new QCheckBox(QStringLiteral("Use HTML template"), GroupBox6);
    Check1->setGeometry(8, 18, 200, 20);
    // Counts the labels already in the group, so that mid(before) further down picks out just
    // those that labelledEdit adds after this point.
    const int before = static_cast<int>(GroupBox6->findChildren<QLabel*>().size());
    titel1 = labelledEdit(GroupBox6, QStringLiteral("Page Title"), QStringLiteral("Pictures"), 8, 42, 180);
    col1 = labelledEdit(GroupBox6, QStringLiteral("Back Color"), QStringLiteral("White"), 8, 86, 90);
    col2 = labelledEdit(GroupBox6, QStringLiteral("Text Color"), QStringLiteral("Black"), 104, 86, 90);
    col3 = labelledEdit(GroupBox6, QStringLiteral("Link Color"), QStringLiteral("Blue"), 200, 86, 90);
    col4 = labelledEdit(GroupBox6, QStringLiteral("Vlink"), QStringLiteral("Darkblue"), 8, 130, 90);
    col5 = labelledEdit(GroupBox6, QStringLiteral("Alink"), QStringLiteral("Yellow"), 104, 130, 90);
    // Has to stand between the colour fields and the three below. It catches the six labels from
    // Page Title to Alink, which Check1Click hides; taken later, it would also catch the labels of
    // Pictures pr Rows, Rows and the index name, which apply with a template too.
    fieldLabels_ = GroupBox6->findChildren<QLabel*>().mid(before);
    picsprrows = labelledEdit(GroupBox6, QStringLiteral("Pictures pr Rows"), QStringLiteral("4"), 8, 196, 100);
    Rows1 = labelledEdit(GroupBox6, QStringLiteral("Rows"), QStringLiteral("3"), 116, 196, 60);
    mainname1 = labelledEdit(GroupBox6, QStringLiteral("Name on the index i file"), QStringLiteral("index"), 186, 196, 150);
    GroupBox8 = new QGroupBox(QStringLiteral("Choose your html template file: "), GroupBox6);
    // Covers y 40 to 190 of the page: over the title and colour fields, which end at 130 + 17 + 22
    // = 169, but clear of the check box above and the row at 196 below. The filled background and
    // raise() keep what lies behind from showing through.
    GroupBox8->setGeometry(4, 40, 387, 150);
    GroupBox8->setAutoFillBackground(true);
    DriveComboBox2 = new DriveComboBox(GroupBox8);
    DriveComboBox2->setGeometry(8, 20, 120, 22);
    DirectoryListBox2 = new DirectoryListBox(GroupBox8);
    DirectoryListBox2->setGeometry(8, 46, 120, 72);
    FileListBox1 = new FileListBox(QStringLiteral("*.htm?"), GroupBox8);
    FileListBox1->setGeometry(134, 20, 245, 98);
    templatehtm1 = new QLineEdit(GroupBox8);
    templatehtm1->setGeometry(8, 122, 371, 22);
    GroupBox8->raise();
    GroupBox8->hide();
    PageControl1->addTab(step3, QStringLiteral("Step 3"));

    // Build
    auto* build = new QWidget;
    messagelbl1 = new QLabel(build);
    messagelbl1->setObjectName(QStringLiteral("messagelbl1"));
    messagelbl1->setFont(withBold(font()));
    messagelbl1->setAlignment(Qt::AlignCenter);
    messagelbl1->setGeometry(8, 30, 385, 20);
    Gauge1 = new QProgressBar(build);
    Gauge1->setGeometry(8, 70, 385, 24);
    Gauge1->setRange(0, 100);
    Gauge1->setValue(0);
    Gauge1->setTextVisible(true);
    dxButton2 = new QPushButton(QStringLiteral("Build!"), build);
    dxButton2->setObjectName(QStringLiteral("dxButton2"));
    QFont buttonFont = withBold(font());
    buttonFont.setPixelSize(19);
    dxButton2->setFont(buttonFont);
    dxButton2->setGeometry(108, 140, 185, 49);
    PageControl1->addTab(build, QStringLiteral("Build"));

    // Starting values only: buildPages sets FilePrefix and ZoomOut again from the Step 1 fields,
    // along with the output folder. The fill colour, the mode and the 50 x 50 size are not among
    // the wizard's fields.
    thumb1.FillColor = clWhite;
    thumb1.FilePrefix = "tn_";
    thumb1.Mode = thCrop;
    thumb1.Height = 50;
    thumb1.Width = 50;
    thumb1.ZoomOut = 15;
    thumb1.OnThumbCreated = [this](const std::string& f, int c, int t, const TJPEGImage& i) {
        thumb1ThumbCreated(f, c, t, i);
    };
    // Progress shows and the window stays responsive during the run.
    thumb1.OnProcessEvents = [] { QCoreApplication::processEvents(); };

    // Repeats every second once started, so Timer1Timer has to stop it to get a single run per
    // build.
    Timer1 = new QTimer(this);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);

    // Every picker starts at the current folder; InFiles stays empty until
    // a folder is chosen.
    const QString here = QDir::currentPath();
    for (auto [drive, dir] : {std::pair{Drive1, Dir1}, std::pair{DriveComboBox1, DirectoryListBox1},
                              std::pair{DriveComboBox2, DirectoryListBox2}}) {
        // The form's slots are connected further down, after this loop. Setting the start folders
        // therefore cannot run Dir1Change, which would read the whole current folder and set
        // sourceRead_ before the user has chosen anything.
        drive->selectDriveOf(here);
        QSignalBlocker quiet(dir);
        dir->setDirectory(here);
    }
    // No slot passes the start folder on at this point, so the two file lists are given it
    // directly.
    files1->setDirectory(here);
    FileListBox1->setDirectory(here);

    // Names a screen reader says for the controls without a caption or a
    // buddy label.
    const std::pair<QWidget*, const char*> names[] = {
        {Image1, "pixo"},
        {Drive1, "Drive of the pictures"},
        {Dir1, "Folder of the pictures"},
        {files1, "Pictures"},
        {Imagepreview1, "Preview"},
        {DriveComboBox1, "Drive of the output folder"},
        {DirectoryListBox1, "Output folder"},
        {output1, "Output folder path"},
        {DriveComboBox2, "Drive of the template"},
        {DirectoryListBox2, "Folder of the template"},
        {FileListBox1, "Template files"},
        {templatehtm1, "Template file path"},
        {Gauge1, "Progress"},
    };
    for (const auto& [widget, name] : names)
        widget->setAccessibleName(QString::fromLatin1(name));

    connect(Drive1, &DriveComboBox::changed, this, &TForm1::Drive1Change);
    connect(Dir1, &DirectoryListBox::changed, this, &TForm1::Dir1Change);
    connect(files1, &FileListBox::clicked, this, &TForm1::files1Click);
    connect(DriveComboBox1, &DriveComboBox::changed, this, &TForm1::DriveComboBox1Change);
    connect(DirectoryListBox1, &DirectoryListBox::changed, this, &TForm1::DirectoryListBox1Change);
    // clicked comes from the user and not from setChecked. The starting state has to match the
    // unchecked box by itself, which is why GroupBox8 is hidden above.
    connect(Check1, &QCheckBox::clicked, this, &TForm1::Check1Click);
    connect(DriveComboBox2, &DriveComboBox::changed, this, &TForm1::DriveComboBox2Change);
    connect(DirectoryListBox2, &DirectoryListBox::changed, this, &TForm1::DirectoryListBox2Change);
    connect(FileListBox1, &FileListBox::clicked, this, &TForm1::FileListBox1Click);
    connect(dxButton2, &QPushButton::clicked, this, &TForm1::dxButton2Click);
}

// Puts the caption at (x, y) and the field 17 pixels below it, both owned by parent. The caption
// gets 60 pixels more than the field, as it may be longer: Zoom, at y 220 with w 60, has a
// 120-pixel label and its edit at y 237. The buddy link ties the caption to the field for keyboard
// focus and screen readers.
QLineEdit* TForm1::labelledEdit(QWidget* parent, const QString& label, const QString& initial, int x, int y, int w)
{
    auto* l = new QLabel(label, parent);
    l->setGeometry(x, y, w + 60, 16);
    auto* e = new QLineEdit(initial, parent);
    e->setGeometry(x, y + 17, w, 22);
    l->setBuddy(e);
    return e;
}

// Stretches the picture to the label's size without keeping its proportions. If the file cannot be
// opened or decoded, drawStretched throws before setPixmap, and the earlier preview stays.
void TForm1::showPreview(const QString& path)
{
    // Drawn at the preview's size from a reduced decode: large pictures cost little.
    const int w = Imagepreview1->width(), h = Imagepreview1->height();
    const Bitmap b = drawStretched(toPath(path), w, h);
    // The row length must be given, because QImage otherwise expects rows padded to 4 bytes: at
    // 129 pixels a row of b has 387 bytes, not 388. The image uses b's memory without copying it,
    // so b has to outlive it.
    const QImage image(b.pixels.data(), b.width, b.height, b.width * 3, QImage::Format_RGB888);
    Imagepreview1->setPixmap(QPixmap::fromImage(image));
}

void TForm1::Drive1Change()
{
    Dir1->setDirectory(Drive1->drive());
}

void TForm1::Dir1Change()
{
    sourceRead_ = true;
    files1->setDirectory(Dir1->directory());
    // Emptied before the check for an empty folder, so no pictures of the previous folder are left
    // for the thumbnail run.
    thumb1.InFiles.clear();
    if (files1->count() == 0)
        return;
    files1->selectQuietly(0);
    // The preview ends on the last picture; the others are only checked to be
    // JPEG pictures, so a large folder reads quickly. A bad one ends the reading.
    for (int i = 0; i < files1->count(); ++i) {
        const QString path = files1->filePath(i);
        if (i == files1->count() - 1)
            showPreview(path);
        else
            checkPicture(toPath(path));
        // Added only after the picture has passed, so an exception leaves just the ones before it
        // in InFiles. The selection moves on afterwards: if the third of five files is bad,
        // InFiles holds two paths and the list stands on index 2, the bad file.
        thumb1.InFiles.push_back(toPath(path));
        // The limit keeps the selection on the last row: with three files it goes 0, 1, 2, 2.
        files1->selectQuietly(std::min(i + 1, files1->count() - 1));
    }
}

void TForm1::files1Click()
{
    showPreview(files1->fileName());
}

void TForm1::DriveComboBox1Change()
{
    DirectoryListBox1->setDirectory(DriveComboBox1->drive());
}

void TForm1::DirectoryListBox1Change()
{
    // Replaces whatever was typed. The build reads this field and not the folder list, so a path
    // typed after the last choice is the one that counts.
    output1->setText(DirectoryListBox1->directory());
}

void TForm1::Check1Click()
{
    // Swaps the title and colour fields for the template picker in the same space. Hidden fields
    // keep their texts, and dxButton2Click still passes them on.
    const bool on = Check1->isChecked();
    for (QLineEdit* e : {titel1, col1, col2, col3, col4, col5})
        e->setVisible(!on);
    for (QLabel* l : fieldLabels_)
        l->setVisible(!on);
    GroupBox8->setVisible(on);
}

void TForm1::DriveComboBox2Change()
{
    DirectoryListBox2->setDirectory(DriveComboBox2->drive());
}

void TForm1::DirectoryListBox2Change()
{
    FileListBox1->setDirectory(DirectoryListBox2->directory());
}

void TForm1::FileListBox1Click()
{
    templatehtm1->setText(FileListBox1->fileName());
}

void TForm1::dxButton2Click()
{
    // The folders the lists show count as chosen. Otherwise a build from the
    // folder Step 1 starts in would make pages without thumbnails, and an
    // empty output field would put the gallery in the root folder.
    if (!sourceRead_)
        Dir1Change();
    if (output1->text().isEmpty())
        output1->setText(DirectoryListBox1->directory());
    GallerySettings s;
    // Taken from the list in its order, with the same toPath conversion Dir1Change uses for
    // InFiles.
    for (int i = 0; i < files1->count(); ++i)
        s.pictures.push_back(toPath(files1->filePath(i)));
    s.prefix = text(thprefix1);
    s.zoom = text(zoomverdi1);
    s.output = toPath(output1->text());
    s.title = text(titel1);
    s.colors = {text(col1), text(col2), text(col3), text(col4), text(col5)};
    s.perRow = text(picsprrows);
    s.rows = text(Rows1);
    s.pageName = text(mainname1);
    s.useTemplate = Check1->isChecked();
    s.templateFile = toPath(templatehtm1->text());

    PageBuilder builder;
    builder.onMessage = [this](const std::string& m) { messagelbl1->setText(QString::fromUtf8(m)); };
    builder.onProgress = [this](int done, int total) {
        // The maximum goes first, since QProgressBar ignores a value outside its range: with the
        // initial 0 to 100 and 250 pictures, the gauge would stop at 100. done counts from 1, so
        // done 1 selects row 0.
        Gauge1->setMaximum(total);
        Gauge1->setValue(done);
        files1->selectQuietly(done - 1);
    };
    // The button stays hidden past the end of this method, until Timer1Timer shows it again, so no
    // second build can be clicked while the thumbnails are made.
    builder.onStarted = [this] { dxButton2->hide(); };
    builder.buildPages(s, thumb1);
    // Reached only when buildPages returns normally; if it throws, no thumbnail run follows.
    Timer1->start();
}

void TForm1::Timer1Timer()
{
    // Stopped before MakeThumbs, not after: the run lets Qt handle events through OnProcessEvents,
    // and a timer still ticking could enter this slot again in the middle of a run longer than a
    // second.
    Timer1->stop();
    thumb1.MakeThumbs();
    dxButton2->show();
    messagelbl1->setText(QStringLiteral("DONE!!!!"));
}

void TForm1::thumb1ThumbCreated(const std::string&, int Count, int Total, const TJPEGImage&)
{
    // Called from within MakeThumbs, this reuses the gauge of the page stage, so the range is set
    // anew before the value.
    Gauge1->setMaximum(Total);
    Gauge1->setValue(Count);
}

void TForm1::dxButton1Click()
{
    close();
}

} // namespace pixo
