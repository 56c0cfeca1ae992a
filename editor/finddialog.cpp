/*
 * Builds two modeless search dialogs that collect settings and report button presses as signals;
 * the searching itself is left to whoever receives them. Each constructor creates the widgets,
 * places them on a grid and wires the buttons. The getters read the widgets afresh on each call,
 * so a receiver sees the settings as they stand when it handles the signal. Cancel only hides a
 * dialog, which keeps its fields filled for the next showing.
 */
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
    // The user can go on editing while the dialog is open, so text and selection may have changed
    // between two findNext signals.
    setModal(false);
    FindWhat = new QLineEdit(this);
    MatchCase = new QCheckBox(QStringLiteral("Match &case"), this);
    WholeWord = new QCheckBox(QStringLiteral("Match &whole word only"), this);
    auto* direction = new QGroupBox(QStringLiteral("Direction"), this);
    Up = new QRadioButton(QStringLiteral("&Up"), direction);
    Down = new QRadioButton(QStringLiteral("&Down"), direction);
    // Radio buttons with the same parent exclude each other, so exactly one of the two is checked
    // from here on and down() needs to read only this one.
    Down->setChecked(true);
    auto* dirRow = new QHBoxLayout(direction);
    dirRow->addWidget(Up);
    dirRow->addWidget(Down);
    FindNext = new QPushButton(QStringLiteral("&Find Next"), this);
    // Enter in the text field presses the default button. While that button is disabled, Enter
    // does nothing.
    FindNext->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);

    auto* grid = new QGridLayout(this);
    auto* label = new QLabel(QStringLiteral("Fi&nd what:"), this);
    label->setBuddy(FindWhat);
    grid->addWidget(label, 0, 0);
    grid->addWidget(FindWhat, 0, 1, 1, 2);
    grid->addWidget(FindNext, 0, 3);
    grid->addWidget(WholeWord, 1, 0, 1, 2);
    // The box spans rows 1 and 2, beside the two check boxes stacked in columns 0 and 1.
    grid->addWidget(direction, 1, 2, 2, 1);
    grid->addWidget(cancel, 1, 3);
    grid->addWidget(MatchCase, 2, 0, 1, 2);

    connect(FindNext, &QPushButton::clicked, this, &TFindDialog::findNext);
    connect(cancel, &QPushButton::clicked, this, &QDialog::hide);
    connect(FindWhat, &QLineEdit::textChanged, this,
            [this](const QString& text) { FindNext->setEnabled(!text.isEmpty()); });
    // textChanged does not fire for a field that starts out empty, so the first state is set by
    // hand.
    FindNext->setEnabled(false);
}

TReplaceDialog::TReplaceDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Replace"));
    setModal(false);
    FindWhat = new QLineEdit(this);
    FindWhat->setObjectName(QStringLiteral("FindWhat"));
    ReplaceWith = new QLineEdit(this);
    ReplaceWith->setObjectName(QStringLiteral("ReplaceWith"));
    MatchCase = new QCheckBox(QStringLiteral("Match &case"), this);
    WholeWord = new QCheckBox(QStringLiteral("Match &whole word only"), this);
    RegularExpression = new QCheckBox(QStringLiteral("Regular e&xpression"), this);
    RegularExpression->setToolTip(QStringLiteral("\\1 to \\9 in the replacement put in the text of the groups"));
    FindNext = new QPushButton(QStringLiteral("&Find Next"), this);
    FindNext->setDefault(true);
    Replace = new QPushButton(QStringLiteral("&Replace"), this);
    ReplaceAll = new QPushButton(QStringLiteral("Replace &All"), this);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);

    auto* grid = new QGridLayout(this);
    auto* findLabel = new QLabel(QStringLiteral("Fi&nd what:"), this);
    findLabel->setBuddy(FindWhat);
    auto* replaceLabel = new QLabel(QStringLiteral("Re&place with:"), this);
    replaceLabel->setBuddy(ReplaceWith);
    grid->addWidget(findLabel, 0, 0);
    grid->addWidget(FindWhat, 0, 1);
    grid->addWidget(FindNext, 0, 2);
    grid->addWidget(replaceLabel, 1, 0);
    grid->addWidget(ReplaceWith, 1, 1);
    grid->addWidget(Replace, 1, 2);
    grid->addWidget(WholeWord, 2, 0, 1, 2);
    grid->addWidget(ReplaceAll, 2, 2);
    grid->addWidget(MatchCase, 3, 0, 1, 2);
    grid->addWidget(cancel, 3, 2);
    grid->addWidget(RegularExpression, 4, 0, 1, 2);
    setTabOrder(FindWhat, ReplaceWith);

    connect(FindNext, &QPushButton::clicked, this, &TReplaceDialog::findNext);
    connect(Replace, &QPushButton::clicked, this, &TReplaceDialog::replace);
    connect(ReplaceAll, &QPushButton::clicked, this, &TReplaceDialog::replaceAll);
    connect(cancel, &QPushButton::clicked, this, &QDialog::hide);
    // One rule serves all three buttons: with an empty find field there is nothing to search for
    // or replace. An empty replacement field does not matter here, since replacing with nothing
    // deletes the match.
    auto enable = [this](const QString& text) {
        for (QPushButton* b : {FindNext, Replace, ReplaceAll})
            b->setEnabled(!text.isEmpty());
    };
    connect(FindWhat, &QLineEdit::textChanged, this, enable);
    // An empty string stands in for the field's first content, which sends no signal, and disables
    // all three buttons.
    enable({});
}

QString TReplaceDialog::findText() const { return FindWhat->text(); }
QString TReplaceDialog::replaceText() const { return ReplaceWith->text(); }
bool TReplaceDialog::matchCase() const { return MatchCase->isChecked(); }
bool TReplaceDialog::wholeWord() const { return WholeWord->isChecked(); }
bool TReplaceDialog::regularExpression() const { return RegularExpression->isChecked(); }

QString TFindDialog::findText() const { return FindWhat->text(); }
// A text that differs from the present one makes the field emit textChanged, so Find Next is
// enabled or disabled without further work here.
void TFindDialog::setFindText(const QString& text) { FindWhat->setText(text); }
bool TFindDialog::matchCase() const { return MatchCase->isChecked(); }
bool TFindDialog::wholeWord() const { return WholeWord->isChecked(); }
bool TFindDialog::down() const { return Down->isChecked(); }

} // namespace vorn
