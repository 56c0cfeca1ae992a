/*
 * Answers informational command-line options on the console, or else shows one form and runs the
 * event loop until it ends.
 */
#include "platform/application.h"
#include "platform/cli.h"
#include "updater/updater_form.h"

#include <iostream>

int main(int argc, char** argv)
{
    const vorn::ProgramInfo info{"updater", "Oskvar Software Updater: installs the editor it carries into the editor's folder.",
                                 "3.0.2", "", "The editor's folder is read from its marker file vornpro.tcb.\n"};
    // Zero also exits here; only a negative status goes on to open the window.
    if (const int status = vorn::answerInfoOptions(argc, argv, info, std::cout); status >= 0)
        return status;
    vorn::Application app(argc, argv, QStringLiteral("Oskvar Software Updater"));
    updater::TForm1 form;
    form.show();
    const int status = app.exec();
    // A failure reported by the form overrides the loop's status, so even a loop result of 0 exits
    // with 1.
    return form.failed() ? 1 : status;
}
