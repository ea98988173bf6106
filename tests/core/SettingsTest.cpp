#include "TestShell.h"

#include "core/RecentFileList.h"
#include "core/SettingsStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace coretest {
namespace {

class SettingsTest : public ShellTest {
protected:
    void WriteSettings(const std::string& text) {
        std::filesystem::create_directories(std::filesystem::path(SettingsPath()).parent_path());
        WriteFile(SettingsPath(), text);
    }
    std::string MakeFile(const std::string& name) {
        const std::string path = temp.file(name);
        WriteFile(path, "");
        return path;
    }
    SettingsStore Saved() {
        SettingsStore store(SettingsPath());
        EXPECT_TRUE(store.load()) << ReadFile(SettingsPath());
        return store;
    }
};

TEST(RecentFiles, NewestFirstAnExistingEntryMovesToTheFrontAtMostSize) {
    RecentFileList list(3);
    for (const char* path : {"/a", "/b", "/c", "/a", "/d"})
        list.add(path);
    EXPECT_EQ(list.files(), (std::vector<std::string>{"/d", "/a", "/c"}));
}

TEST(Settings, PathFollowsXdgConfigHomeAndKeepsNamesInOneFolder) {
    ::setenv("XDG_CONFIG_HOME", "/tmp/cfg", 1);
    EXPECT_EQ(SettingsStore::pathFor("Local AppWizard-Generated Applications", "vexa"),
              "/tmp/cfg/Local AppWizard-Generated Applications/vexa.ini");
    EXPECT_EQ(SettingsStore::pathFor("../x/y", "vexa"), "/tmp/cfg/.._x_y/vexa.ini");
    const char* home = std::getenv("HOME");
    const std::string oldHome = home ? home : "";
    ::setenv("XDG_CONFIG_HOME", "relative", 1);  // ignored, as the XDG rules say
    ::setenv("HOME", "/tmp/home", 1);
    EXPECT_EQ(SettingsStore::pathFor("k", "vexa"), "/tmp/home/.config/k/vexa.ini");
    ::unsetenv("XDG_CONFIG_HOME");
    if (home) ::setenv("HOME", oldHome.c_str(), 1);
}

TEST_F(SettingsTest, RecentListIsReadAtStartAndRewrittenCompactedAtTheEnd) {
    const std::string a = MakeFile("a.vx"), b = MakeFile("b.vx"), c = MakeFile("c.vx");
    WriteSettings("[Recent File List]\nFile1=" + a + "\nFile3=" + b + "\nFile4=\n\n[Settings]\nPreviewPages=2\n");
    ASSERT_TRUE(Start({c}));
    EXPECT_EQ(app->recentFiles()->files(), (std::vector<std::string>{c, a, b}));
    EXPECT_EQ(app->m_nPreviewPages, 2);
    host.fileDialogAnswers = {b};
    host.menuCommand(ID_FILE_OPEN);
    app->ExitInstance();

    const SettingsStore saved = Saved();
    EXPECT_EQ(saved.get("Recent File List", "File1"), b);
    EXPECT_EQ(saved.get("Recent File List", "File2"), c);
    EXPECT_EQ(saved.get("Recent File List", "File3"), a);
    EXPECT_EQ(saved.get("Recent File List", "File4"), std::nullopt);
    EXPECT_EQ(saved.getInt("Settings", "PreviewPages", 0), 2);
}

TEST_F(SettingsTest, PreviewPagesIsWrittenOnlyWhenNotZero) {
    ASSERT_TRUE(Start());
    app->ExitInstance();
    EXPECT_EQ(Saved().get("Settings", "PreviewPages"), std::nullopt);
    app->m_nPreviewPages = 3;
    app->ExitInstance();
    EXPECT_EQ(Saved().get("Settings", "PreviewPages"), "3");
}

TEST_F(SettingsTest, PathsWithLineBreaksAndBlanksSurviveTheRoundTrip) {
    SettingsStore store(SettingsPath());
    const std::string odd = " /tmp/a\\b\nc=d ";
    store.set("Recent File List", "File1", odd);
    ASSERT_TRUE(store.save());
    EXPECT_EQ(Saved().get("Recent File List", "File1"), odd);
}

TEST_F(SettingsTest, ABadSettingsFileStartsWithDefaultsAndIsReplacedByAValidOne) {
    static constexpr char kBinary[] = "[Recent File List]\nFile1=/x\0\x01\x02";
    const struct {
        const char* name;
        std::string text;
    } rows[] = {
        {"binary", std::string(kBinary, sizeof kBinary - 1)},
        {"not utf-8", "[Recent File List]\nFile1=/x\xff\xfe\n"},
        {"no section", "File1=/x\n"},
        {"garbage line", "[Recent File List]\nthis is not a setting\nFile1=/x\n"},
        {"bad escape", "[Recent File List]\nFile1=/x\\q\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        WriteSettings(row.text);
        app = std::make_unique<TestApp>();
        const std::string file = MakeFile("doc.vx");
        testing::internal::CaptureStderr();
        const BOOL started = Start({file});
        const std::string said = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(started);
        EXPECT_EQ(said, std::string(program_invocation_short_name) + ": " + SettingsPath()
                            + " is not a settings file; starting with defaults\n");
        EXPECT_EQ(app->recentFiles()->files(), std::vector<std::string>{file});
        app->ExitInstance();
        EXPECT_EQ(Saved().get("Recent File List", "File1"), file);
    }
}

TEST_F(SettingsTest, AHugeSettingsFileIsNotRead) {
    WriteSettings("[Recent File List]\nFile1=/x\n");
    ASSERT_EQ(::truncate(SettingsPath().c_str(), static_cast<off_t>(SettingsStore::kMaxFileSize) * 64), 0);
    ASSERT_TRUE(Start());
    EXPECT_TRUE(app->recentFiles()->files().empty());
    app->ExitInstance();
    EXPECT_LT(std::filesystem::file_size(SettingsPath()), 100u);
}

TEST_F(SettingsTest, AFolderInPlaceOfTheFileStartsWithDefaults) {
    std::filesystem::create_directories(SettingsPath());
    ASSERT_TRUE(Start());
    EXPECT_TRUE(app->recentFiles()->files().empty());
    app->ExitInstance();
    EXPECT_TRUE(host.messageBoxes.empty());
}

TEST_F(SettingsTest, AnUnwritableSettingsFolderOnlyCostsTheSettings) {
    // A regular file where the configuration folder should be stops even root.
    WriteFile(temp.file("config"), "");
    ASSERT_TRUE(Start());
    host.keyDown('N', FCONTROL);
    EXPECT_EQ(app->ExitInstance(), 0);
    EXPECT_TRUE(host.messageBoxes.empty());
    EXPECT_EQ(ReadFile(temp.file("config")), "");
}

TEST_F(SettingsTest, SavingReplacesTheFileWholeAndLeavesNoTemporaryFile) {
    WriteSettings("[Other]\nkept=1\n");
    ASSERT_TRUE(Start());
    app->ExitInstance();
    EXPECT_EQ(Saved().get("Other", "kept"), "1");
    const auto folder = std::filesystem::path(SettingsPath()).parent_path();
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);
}

TEST_F(SettingsTest, UnregisterRemovesTheFileAndItsEmptyFolderAndWritesNothingBack) {
    WriteSettings("[Recent File List]\nFile1=/x\n");
    EXPECT_EQ(RunMain({"-UNREGISTER"}), 0);
    EXPECT_FALSE(std::filesystem::exists(SettingsPath()));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(SettingsPath()).parent_path()));
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{
                                  "System registry entries have been removed and the INI file (if any) was deleted."});
    EXPECT_EQ(app->m_pMainWnd, nullptr);
}

TEST_F(SettingsTest, UnregisterKeepsAFolderThatHoldsOtherFilesAndIsQuietWhenEmbedded) {
    WriteSettings("[Recent File List]\nFile1=/x\n");
    const auto folder = std::filesystem::path(SettingsPath()).parent_path();
    WriteFile((folder / "other.ini").string(), "");
    EXPECT_EQ(RunMain({"/Unregserver", "-Embedding"}), 0);
    EXPECT_FALSE(std::filesystem::exists(SettingsPath()));
    EXPECT_TRUE(std::filesystem::exists(folder / "other.ini"));
    EXPECT_TRUE(host.messageBoxes.empty());
}

}  // namespace
}  // namespace coretest
