#pragma once
// The whole program on the headless host: CVexaApp started as from a command
// line, with its settings in a private folder.
#include "MainFrm.h"
#include "core/CDocTemplate.h"
#include "core/CDocument.h"
#include "headless/HeadlessHost.h"
#include "vexa.h"
#include "vexaView.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/vexa-program-XXXXXX";
        home = mkdtemp(pattern);
        setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
        AfxSetHost(&host);
    }

    void TearDown() override {
        if (app) {
            app->ExitInstance();
            app->closeDocuments();
        }
        app.reset();
        std::filesystem::remove_all(home);
    }

    // Runs InitInstance with `arguments`; its result.
    BOOL Start(std::vector<std::string> arguments = {}) {
        app = std::make_unique<CVexaApp>();
        app->m_arguments = std::move(arguments);
        const BOOL ok = app->InitInstance();
        host.pumpPaints();
        return ok;
    }

    CMainFrame& frame() { return *static_cast<CMainFrame*>(app->m_pMainWnd); }
    CVexaView& view() { return *static_cast<CVexaView*>(frame().GetActiveView()); }
    int presents() { return host.window(view())->presents; }

    std::string home;
    HeadlessHost host;
    std::unique_ptr<CVexaApp> app;
};
