// The window tests share one application object, created as the program
// creates it (the preview's URL scheme first).
#include "editor/form1.h"
#include "editor/preview.h"
#include "platform/application.h"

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
    vorn::registerPreviewScheme();
    vorn::Application app(argc, argv, vorn::kApplicationTitle);
    return RUN_ALL_TESTS();
}
