#include "gallery/build_command.h"
#include "gallery/pixo_form.h"
#include "platform/application.h"
#include "platform/cli.h"

#include <clocale>
#include <iostream>
#include <string_view>

int main(int argc, char** argv)
{
    // The user's collation orders the file lists, as the window has it from Qt.
    std::setlocale(LC_COLLATE, "");
    const vorn::ProgramInfo info{"pixo", "Vorn Web Thumbnail Creator: a gallery of thumbnails and pages from a folder of JPEG pictures.",
                                 "1.0", "[--build ARGUMENTS]",
                                 "Without arguments the wizard window opens; --build makes a gallery without it:\n"
                                 "  pixo --build SOURCE OUTPUT [--zoom N] [--prefix P] [--rows R] [--per-row N] ...\n"};
    if (const int status = vorn::answerInfoOptions(argc, argv, info, std::cout); status >= 0)
        return status;
    // The build for scripts needs no window system.
    if (argc >= 2 && std::string_view(argv[1]) == "--build")
        return pixo::runBuildCommand({argv + 2, argv + argc}, std::cerr);

    vorn::Application app(argc, argv, QStringLiteral("Vorn Web Thumbnali Creator"));
    pixo::TForm1 form;
    form.show();
    return app.exec();
}
