#include "editor/finddialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace vorn {

TFindDialog::TFindDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Find"));
    setModal(false);
    FindWhat = new QLineEdit(this);
    MatchCase = new QCheckBox(QStringLiteral("Match &case"), this);
    WholeWord = new QCheckBox(QStringLiteral("Match &whole word only"), this);
    auto* direction = new QGroupBox(QStringLiteral("Direction"), this);
    Up = new QRadioButton(QStringLiteral("&Up"), direction);
    Down = new QRadioButton(QStringLiteral("&Down"), direction);
    Down->setChecked(true);
    auto* dirRow = new QHBoxLayout(direction);
    dirRow->addWidget(Up);
    dirRow->addWidget(Down);
    FindNext = new QPushButton(QStringLiteral("&Find Next"), this);
    FindNext->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);

    auto* grid = new QGridLayout(this);
    auto* label = new QLabel(QStringLiteral("Fi&nd what:"), this);
    label->setBuddy(FindWhat);
    grid->addWidget(label, 0, 0);
    grid->addWidget(FindWhat, 0, 1, 1, 2);
    grid->addWidget(FindNext, 0, 3);
    grid->addWidget(WholeWord, 1, 0, 1, 2);
    grid->addWidget(direction, 1, 2, 2, 1);
    grid->addWidget(cancel, 1, 3);
    grid->addWidget(MatchCase, 2, 0, 1, 2);

    connect(FindNext, &QPushButton::clicked, this, &TFindDialog::findNext);
    connect(cancel, &QPushButton::clicked, this, &QDialog::hide);
    connect(FindWhat, &QLineEdit::textChanged, this,
            [this](const QString& text) { FindNext->setEnabled(!text.isEmpty()); });
    FindNext->setEnabled(false);
}

QString TFindDialog::findText() const { return FindWhat->text(); }
void TFindDialog::setFindText(const QString& text) { FindWhat->setText(text); }
bool TFindDialog::matchCase() const { return MatchCase->isChecked(); }
bool TFindDialog::wholeWord() const { return WholeWord->isChecked(); }
bool TFindDialog::down() const { return Down->isChecked(); }

} // namespace vorn
