#include "marker/dirnote_form.h"
#include "platform/application.h"

int main(int argc, char** argv)
{
    vorn::Application app(argc, argv, QStringLiteral("Oskvar dirnote"));
    dirnote::TForm1 form;
    form.show();
    return app.exec();
}
