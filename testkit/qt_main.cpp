// The main of every test that needs an application object: one object for the
// whole run, created as the program creates it. VORN_TEST_APP_TITLE is the
// program's title (its error boxes carry it); VORN_TEST_WEB_SCHEME registers
// the preview's URL scheme first, as the editor does.
#include "platform/application.h"
#ifdef VORN_TEST_WEB_SCHEME
#include "editor/preview.h"
#endif

#include <gtest/gtest.h>

#include <cstring>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--gtest_list_tests") == 0)
            return RUN_ALL_TESTS();
    // Test discovery and hand runs get the environment CTest gives.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
#ifdef VORN_TEST_WEB_SCHEME
    vorn::registerPreviewScheme();
#endif
    vorn::Application app(argc, argv, QStringLiteral(VORN_TEST_APP_TITLE));
    return RUN_ALL_TESTS();
}
