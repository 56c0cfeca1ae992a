#pragma once
// An editor with a projects folder of its own and a site folder to build in.
#include "../editor/support.h"

#include "projects/frmprojects.h"
#include "projects/pickers.h"
#include "codegen/form5.h"
#include "editor/smallwindows.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace vorn::test {

// Records the titles of the boxes too.
class TitledDialogs : public AnsweringDialogs {
public:
    std::vector<QString> titles;
    QMessageBox::StandardButton message(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                        const QString& text, QMessageBox::StandardButtons buttons,
                                        QMessageBox::StandardButton def) override
    {
        titles.push_back(title);
        return AnsweringDialogs::message(parent, icon, title, text, buttons, def);
    }
};

class ProjectTest : public EditorTest {
protected:
    void SetUp() override
    {
        Dialogs::setInstance(&titled);
        EditorTest::SetUp();
        Dialogs::setInstance(&titled);
        QDir(root()).mkpath(QStringLiteral("shared/vornpro/projects"));
    }
    QString projects(const QString& name = {}) const { return path(QStringLiteral("shared/vornpro/projects/") + name); }
    std::vector<QString>& messages() { return titled.messages; }

    // Replaces the text of a line edit as a user does: select all, type.
    static void type(QLineEdit* e, const QString& text)
    {
        e->setFocus();
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        QTest::keyClicks(e, text);
    }

    // Creates a project as a user does, through the projects window;
    // beforeClick runs just before "Create New Project" is clicked.
    template <class F = void (*)()>
    void createProject(const QString& title, const QString& folder, F beforeClick = [] {})
    {
        Tfrmprojects* w = editor->frmprojects;
        w->showFromMenu();
        type(w->projecttitle, title);
        type(w->Edit1, folder);
        beforeClick();
        QTest::mouseClick(w->dxButton2, Qt::LeftButton);
    }

    // Answers the next "File Save" prompt with "No", noting that it was shown.
    void answerNo(bool* asked)
    {
        Tfrmnotsaved* prompt = editor->frmnotsaved;
        QTimer::singleShot(0, prompt, [=] {
            *asked = prompt->isVisible();
            prompt->dxButton2->click();
        });
    }

    TitledDialogs titled;
};

} // namespace vorn::test
