// The Qt host's tests run on Qt's offscreen platform, chosen before the
// QApplication exists; one host serves every test.
#include "QtHost.h"
#include "QtHostFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {
QtHost* g_host = nullptr;
}

QtHost& qthosttest::Host() { return *g_host; }

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::testing::InitGoogleTest(&argc, argv);
    QtHost host(argc, argv);
    g_host = &host;
    AfxSetHost(&host);
    const int result = RUN_ALL_TESTS();
    AfxSetHost(nullptr);
    g_host = nullptr;
    return result;
}
