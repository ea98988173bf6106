/*
 * Checks how the recent files and other settings travel between the program and its ini file. A
 * typical test puts a settings file, or something else, in its place, starts the program so that
 * it loads it, ends it with ExitInstance so that it saves, and looks at the disk again. Saved()
 * reads the result through a store of its own, so memory cannot hide a failed write. Much of the
 * rest concerns files that are damaged, unreadable, oversized or linked, where the old data has to
 * survive or the program has to carry on without it.
 */
#include "TestShell.h"

#include "core/HostInput.h"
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
        // The folder must exist before the file can be written; one that is already there is no
        // error.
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
        // A file that is missing or read only in part fails the test here, so callers can rely on
        // a complete one.
        EXPECT_EQ(store.load(), SettingsStore::FileState::Read) << ReadFile(SettingsPath());
        return store;
    }
    // Starts the program (opening `file`, if given) and ends it; what it wrote
    // on standard error.
    std::string StartAndExit(const std::string& file = {}) {
        // A new application for each call, so whatever a second start knows must have come from
        // the file.
        app = std::make_unique<TestApp>();
        // Capturing begins before the start, because loading the settings can already print a
        // complaint.
        testing::internal::CaptureStderr();
        const BOOL started = file.empty() ? Start() : Start({file});
        app->ExitInstance();
        const std::string errors = testing::internal::GetCapturedStderr();
        // Checked after the capture has ended, so the captured text can explain a failed start.
        EXPECT_TRUE(started) << errors;
        return errors;
    }
};

TEST(RecentFiles, NewestFirstAnExistingEntryMovesToTheFrontAtMostSize) {
    RecentFileList list(3);
    for (const char* path : {"/a", "/b", "/c", "/a", "/d"})
        list.add(path);
    // With room for 3, the first three paths give c, b, a. Adding /a again moves it to the front:
    // a, c, b. Then /d pushes out /b, the oldest.
    EXPECT_EQ(list.files(), (std::vector<std::string>{"/d", "/a", "/c"}));
}

TEST(Settings, PathFollowsXdgConfigHomeAndKeepsNamesInOneFolder) {
    ::setenv("XDG_CONFIG_HOME", "/tmp/cfg", 1);
    EXPECT_EQ(SettingsStore::pathFor("Local AppWizard-Generated Applications", "vexa"),
              "/tmp/cfg/Local AppWizard-Generated Applications/vexa.ini");
    // Slashes become underscores, so the key stays one folder name and cannot lead out of the
    // configuration folder.
    EXPECT_EQ(SettingsStore::pathFor("../x/y", "vexa"), "/tmp/cfg/.._x_y/vexa.ini");
    const char* home = std::getenv("HOME");
    // Copied before the variable is changed, since the pointer from getenv may not outlive a
    // setenv.
    const std::string oldHome = home ? home : "";
    ::setenv("XDG_CONFIG_HOME", "relative", 1);  // ignored, as the XDG rules say
    ::setenv("HOME", "/tmp/home", 1);
    // With the relative value ignored, the path falls back to .config under HOME.
    EXPECT_EQ(SettingsStore::pathFor("k", "vexa"), "/tmp/home/.config/k/vexa.ini");
    ::unsetenv("XDG_CONFIG_HOME");
    if (home) ::setenv("HOME", oldHome.c_str(), 1);
}

TEST_F(SettingsTest, RecentListIsReadAtStartAndRewrittenCompactedAtTheEnd) {
    const std::string a = MakeFile("a.vx"), b = MakeFile("b.vx"), c = MakeFile("c.vx");
    // The numbering has a gap at File2 and an empty File4; both must disappear when the list is
    // read.
    WriteSettings("[Recent File List]\nFile1=" + a + "\nFile3=" + b + "\nFile4=\n\n[Settings]\nPreviewPages=2\n");
    ASSERT_TRUE(Start({c}));
    // The file opened at start goes in front of the two that were read.
    EXPECT_EQ(app->recentFiles()->files(), (std::vector<std::string>{c, a, b}));
    EXPECT_EQ(app->m_nPreviewPages, 2);
    host.fileDialogAnswers = {b};
    host.menuCommand(ID_FILE_OPEN);
    app->ExitInstance();

    const SettingsStore saved = Saved();
    // Opening b moves it from last to first, so c, a, b becomes b, c, a. Only three entries
    // remain, and the old empty File4 must be gone from the file as well.
    EXPECT_EQ(saved.get("Recent File List", "File1"), b);
    EXPECT_EQ(saved.get("Recent File List", "File2"), c);
    EXPECT_EQ(saved.get("Recent File List", "File3"), a);
    EXPECT_EQ(saved.get("Recent File List", "File4"), std::nullopt);
    EXPECT_EQ(saved.getInt("Settings", "PreviewPages", 0), 2);
}

// A session manager may end the session without another word after asking
// for the program's state: the list is written while the program runs.
TEST_F(SettingsTest, TheSessionManagersRequestWritesTheListAtOnce) {
    const std::string c = MakeFile("c.vx");
    ASSERT_TRUE(Start({c}));
    EXPECT_TRUE(SaveSessionState());
    EXPECT_EQ(Saved().get("Recent File List", "File1"), c);
    EXPECT_TRUE(host.exists(*app->m_pMainWnd));
}

// Ending the session closes the program as Exit does: the window goes, the
// loop ends with 0, and the list is written at the end.
TEST_F(SettingsTest, AnEndingSessionClosesAsExitDoesAndWritesTheList) {
    const std::string c = MakeFile("c.vx");
    ASSERT_TRUE(Start({c}));
    CWnd* frame = app->m_pMainWnd;
    EndSession();
    EXPECT_FALSE(host.exists(*frame));
    EXPECT_TRUE(host.quitPosted());
    EXPECT_EQ(app->Run(), 0);
    // Looked at only after Run has returned, because the list is written at the very end.
    EXPECT_EQ(Saved().get("Recent File List", "File1"), c);
}

TEST_F(SettingsTest, PreviewPagesIsWrittenOnlyWhenNotZero) {
    ASSERT_TRUE(Start());
    app->ExitInstance();
    // Zero leaves the key out altogether; it is not written as "0".
    EXPECT_EQ(Saved().get("Settings", "PreviewPages"), std::nullopt);
    app->m_nPreviewPages = 3;
    // A second ExitInstance on the same application saves again, now with the changed value.
    app->ExitInstance();
    EXPECT_EQ(Saved().get("Settings", "PreviewPages"), "3");
}

TEST_F(SettingsTest, PathsWithLineBreaksAndBlanksSurviveTheRoundTrip) {
    SettingsStore store(SettingsPath());
    // The blanks at both ends, the backslash, the line break and the equals sign could each be
    // lost or misread in a file of key=value lines.
    const std::string odd = " /tmp/a\\b\nc=d ";
    store.set("Recent File List", "File1", odd);
    ASSERT_TRUE(store.save());
    EXPECT_EQ(Saved().get("Recent File List", "File1"), odd);
}

TEST(SettingsValues, EveryValueReadsBackAsWritten) {
    TempDir temp;
    std::string everyByte;
    for (int c = 1; c < 256; ++c)
        everyByte += static_cast<char>(c);
    // Mixes byte sequences that are not valid UTF-8 with valid multi-byte text. The length 3 keeps
    // the zero byte inside the string, and "\\x41" is a literal backslash and three characters
    // that must not come back as the letter A.
    const std::string values[] = {
        "/tmp/bad\xff.vx",      "\xc3",  "\xc3(", "\xed\xa0\x80", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80",
        std::string("a\0b", 3), "\\x41", " \t",   "=[x]=",        everyByte,
    };
    SettingsStore store(temp.file("vexa.ini"));
    for (size_t i = 0; i < std::size(values); ++i)
        store.set("Values", "Value" + std::to_string(i), values[i]);
    const Outcome saved = store.save();
    ASSERT_TRUE(saved) << saved.why();
    // A second store, so the values come from the file and not from the first store's memory.
    SettingsStore again(temp.file("vexa.ini"));
    ASSERT_EQ(again.load(), SettingsStore::FileState::Read) << ReadFile(temp.file("vexa.ini"));
    for (size_t i = 0; i < std::size(values); ++i)
        EXPECT_EQ(again.get("Values", "Value" + std::to_string(i)), values[i]) << "value " << i;
}

// A file name that is not UTF-8 text is remembered like any other, and the
// settings around it survive the next start and exit.
TEST_F(SettingsTest, AFileNameThatIsNotUtf8KeepsTheSettings) {
    const std::string odd = MakeFile("bad\xff.vx");
    WriteSettings("[Settings]\nPreviewPages=2\n");
    EXPECT_EQ(StartAndExit(odd), "");
    // Started without a file, so the odd name in the list below can only have been read from the
    // settings.
    EXPECT_EQ(StartAndExit(), "");
    EXPECT_EQ(app->recentFiles()->files(), std::vector<std::string>{odd});
    EXPECT_EQ(app->m_nPreviewPages, 2);
    EXPECT_EQ(Saved().get("Recent File List", "File1"), odd);
}

// A settings file that could be read only in part: what could be read is
// used, and before a new file is written the old one is kept beside it as
// vexa.ini.bad, byte for byte, with one line on standard error.
TEST_F(SettingsTest, ASettingsFileReadOnlyInPartIsKeptAsBad) {
    const struct {
        const char* name;
        // The binary row states its length, 19 + 8 + 3 = 30 bytes, because a plain literal would
        // end at the zero byte.
        std::string text;
        // Damage costs as little as possible: a bad escape loses File1 but not File2, and after a
        // broken header entries are lost only until the next good header.
        std::vector<std::string> recent;  // read from it
    } rows[] = {
        {"binary", std::string("[Recent File List]\nFile1=/x\0\x01\x02", 30), {}},
        {"no section", "File1=/x\n", {}},
        {"garbage line", "[Recent File List]\nthis is not a setting\nFile1=/x\n", {"/x"}},
        {"bad escape", "[Recent File List]\nFile1=/x\\q\nFile2=/y\n", {"/y"}},
        {"broken header", "[Recent File List\nFile1=/x\n[Recent File List]\nFile2=/y\n", {"/y"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Clears away the previous row's .bad file; otherwise this row's copy would get a numbered
        // name.
        std::filesystem::remove_all(std::filesystem::path(SettingsPath()).parent_path());
        WriteSettings(row.text);
        const std::string file = MakeFile("doc.vx");
        const std::string errors = StartAndExit(file);
        // The file opened at start stands first, followed by whatever could be recovered.
        std::vector<std::string> recent{file};
        recent.insert(recent.end(), row.recent.begin(), row.recent.end());
        EXPECT_EQ(app->recentFiles()->files(), recent);
        EXPECT_EQ(ReadFile(SettingsPath() + ".bad"), row.text);
        EXPECT_EQ(errors, "vexa: the settings file " + SettingsPath() + " could not be read whole; it is kept as "
                              + SettingsPath() + ".bad\n");
        EXPECT_EQ(Saved().get("Recent File List", "File1"), file);
    }
    // An earlier .bad file is kept too.
    WriteSettings("garbage\n");
    StartAndExit();
    // The last row's copy already holds the name .bad, so this one takes .bad.2 and the earlier
    // text stays untouched.
    EXPECT_EQ(ReadFile(SettingsPath() + ".bad.2"), "garbage\n");
    EXPECT_EQ(ReadFile(SettingsPath() + ".bad"), rows[std::size(rows) - 1].text);
}

// One that cannot be read at all is left as it is: nothing is written over
// it at the end, and standard error says so once.
TEST_F(SettingsTest, AnUnreadableSettingsFileIsLeftAsItIs) {
    if (::geteuid() == 0) GTEST_SKIP() << "root reads any file";
    WriteSettings("[Recent File List]\nFile1=/x\n");
    ::chmod(SettingsPath().c_str(), 0);
    // Opening a file changes the recent list, so there is something to save, and still nothing may
    // be written.
    const std::string errors = StartAndExit(MakeFile("doc.vx"));
    ::chmod(SettingsPath().c_str(), 0600);
    EXPECT_EQ(ReadFile(SettingsPath()), "[Recent File List]\nFile1=/x\n");
    EXPECT_EQ(errors, "vexa: cannot read the settings file " + SettingsPath()
                          + ": Permission denied; it is left as it is, and nothing is saved to it\n");
}

TEST_F(SettingsTest, APipeInPlaceOfTheSettingsFileIsLeftAsItIs) {
    std::filesystem::create_directories(std::filesystem::path(SettingsPath()).parent_path());
    // A pipe without a writer would block an ordinary open for reading, so the program has to
    // notice the file type without waiting.
    ASSERT_EQ(::mkfifo(SettingsPath().c_str(), 0600), 0);
    const std::string errors = StartAndExit(MakeFile("doc.vx"));
    // Still a pipe, so saving did not put a regular file in its place.
    EXPECT_TRUE(std::filesystem::is_fifo(SettingsPath()));
    EXPECT_EQ(errors, "vexa: cannot read the settings file " + SettingsPath()
                          + ": not a regular file; it is left as it is, and nothing is saved to it\n");
}

// Settings kept elsewhere through a link are saved through it; a link whose
// file cannot be written stays, and standard error says why.
TEST_F(SettingsTest, ALinkedSettingsFileIsSavedThroughTheLink) {
    std::filesystem::create_directories(std::filesystem::path(SettingsPath()).parent_path());
    const std::string dotfiles = temp.file("dotfiles");
    std::filesystem::create_directory(dotfiles);
    WriteFile(dotfiles + "/vexa.ini", "[Settings]\nPreviewPages=2\n");
    std::filesystem::create_symlink(dotfiles + "/vexa.ini", SettingsPath());
    const std::string file = MakeFile("doc.vx");
    EXPECT_EQ(StartAndExit(file), "");
    // Moving a new file onto this path would have replaced the link itself, leaving the linked
    // file out of date.
    EXPECT_TRUE(std::filesystem::is_symlink(SettingsPath()));
    SettingsStore saved(dotfiles + "/vexa.ini");
    ASSERT_EQ(saved.load(), SettingsStore::FileState::Read);
    EXPECT_EQ(saved.get("Recent File List", "File1"), file);
    // This value existed only in the linked file, so loading followed the link as well as saving.
    EXPECT_EQ(saved.get("Settings", "PreviewPages"), "2");

    // The link names a file inside a plain file: it cannot be written.
    const std::string plain = MakeFile("plain");
    std::filesystem::remove(SettingsPath());
    std::filesystem::create_symlink(plain + "/vexa.ini", SettingsPath());
    // Only the save is reported: loading through the same link adds no line of its own.
    EXPECT_EQ(StartAndExit(file), "vexa: cannot save the settings to " + SettingsPath() + ": Not a directory\n");
    EXPECT_TRUE(std::filesystem::is_symlink(SettingsPath()));
    EXPECT_EQ(ReadFile(plain), "");
}

TEST_F(SettingsTest, AHugeSettingsFileIsNotRead) {
    WriteSettings("[Recent File List]\nFile1=/x\n");
    // Extends the file with zero bytes to 64 times the size limit. Its first lines stay valid, so
    // the empty list below shows that the whole file was turned down.
    ASSERT_EQ(::truncate(SettingsPath().c_str(), static_cast<off_t>(SettingsStore::kMaxFileSize) * 64), 0);
    ASSERT_TRUE(Start());
    EXPECT_TRUE(app->recentFiles()->files().empty());
    app->ExitInstance();
    // Under 100 bytes, so the exit put a small new file in place of the huge one.
    EXPECT_LT(std::filesystem::file_size(SettingsPath()), 100u);
}

TEST_F(SettingsTest, AFolderInPlaceOfTheFileStartsWithDefaults) {
    // Creates a folder at the very path where the file belongs, so it can be neither read nor
    // replaced as a file.
    std::filesystem::create_directories(SettingsPath());
    ASSERT_TRUE(Start());
    EXPECT_TRUE(app->recentFiles()->files().empty());
    app->ExitInstance();
    // Trouble with the settings must not stop the user with a message box.
    EXPECT_TRUE(host.messageBoxes.empty());
}

TEST_F(SettingsTest, AnUnwritableSettingsFolderOnlyCostsTheSettings) {
    // A regular file where the configuration folder should be stops even root.
    WriteFile(temp.file("config"), "");
    ASSERT_TRUE(Start());
    host.keyDown('N', FCONTROL);
    // Settings that cannot be saved do not change the exit code.
    EXPECT_EQ(app->ExitInstance(), 0);
    EXPECT_TRUE(host.messageBoxes.empty());
    EXPECT_EQ(ReadFile(temp.file("config")), "");
}

TEST_F(SettingsTest, SavingReplacesTheFileWholeAndLeavesNoTemporaryFile) {
    WriteSettings("[Other]\nkept=1\n");
    ASSERT_TRUE(Start());
    app->ExitInstance();
    // Saving writes back what was loaded, so a section made up by this test is not lost.
    EXPECT_EQ(Saved().get("Other", "kept"), "1");
    const auto folder = std::filesystem::path(SettingsPath()).parent_path();
    // Exactly one entry, the settings file itself; a temporary file or a .bad copy would make it
    // two.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);
}

TEST_F(SettingsTest, UnregisterRemovesTheFileAndItsEmptyFolderAndWritesNothingBack) {
    WriteSettings("[Recent File List]\nFile1=/x\n");
    // Upper case with a dash here, a slash and another spelling in the next test: both forms are
    // accepted.
    EXPECT_EQ(RunMain({"-UNREGISTER"}), 0);
    // A save at the end, as in a normal exit, would have brought the file and its folder back.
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
    // With -Embedding the same work is done and the closing message is left out.
    EXPECT_EQ(RunMain({"/Unregserver", "-Embedding"}), 0);
    EXPECT_FALSE(std::filesystem::exists(SettingsPath()));
    EXPECT_TRUE(std::filesystem::exists(folder / "other.ini"));
    EXPECT_TRUE(host.messageBoxes.empty());
}

}  // namespace
}  // namespace coretest
