#include "platform/application.h"
#include "updater/updater_form.h"

int main(int argc, char** argv)
{
    vorn::Application app(argc, argv, QStringLiteral("Oskvar Software Updater"));
    updater::TForm1 form;
    form.show();
    const int status = app.exec();
    return form.failed() ? 1 : status;
}
