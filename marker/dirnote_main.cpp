/*
 * Answers the information options first, so they need no display; otherwise shows the form and
 * runs the event loop. The application object must exist before any widget.
 */
#include "marker/dirnote_form.h"
#include "platform/application.h"
#include "platform/cli.h"

#include <iostream>

int main(int argc, char** argv)
{
    const vorn::ProgramInfo info{"dirnote", "Oskvar dirnote: records its own folder in vornthumb1_0.tcb for the editor.",
                                 "1.0", "", ""};
    if (const int status = vorn::answerInfoOptions(argc, argv, info, std::cout); status >= 0)
        return status;
    vorn::Application app(argc, argv, QStringLiteral("Oskvar dirnote"));
    dirnote::TForm1 form;
    form.show();
    return app.exec();
}
