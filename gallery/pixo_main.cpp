#include "gallery/build_command.h"
#include "gallery/pixo_form.h"
#include "platform/application.h"

#include <clocale>
#include <iostream>
#include <string_view>

int main(int argc, char** argv)
{
    // The user's collation orders the file lists, as the window has it from Qt.
    std::setlocale(LC_COLLATE, "");
    // The build for scripts needs no window system.
    if (argc >= 2 && std::string_view(argv[1]) == "--build")
        return pixo::runBuildCommand({argv + 2, argv + argc}, std::cerr);

    vorn::Application app(argc, argv, QStringLiteral("Vorn Web Thumbnali Creator"));
    pixo::TForm1 form;
    form.show();
    return app.exec();
}
