/*
 * Drives the Open and Save commands through the host with real files in a temporary folder, and
 * checks the messages, title, path, recent list and file contents that result. The two fixture
 * helpers queue the file dialog's answer before they send the command, because the dialog is
 * answered while the command runs. The log shows whether the document itself was loaded ("load")
 * or stored ("store"). Opening leaves the file's data unread, and the tests of Save onto an opened
 * file build on that.
 */
#include "TestShell.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <optional>

namespace coretest {
namespace {

class DocumentFileTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        ASSERT_TRUE(Start());
        Log().clear();
    }
    // Opens through the user's Open command; returns the messages shown.
    std::vector<std::string> OpenFromMenu(const std::string& path) {
        host.messageBoxes.clear();
        // One answer serves one dialog; with none left, the dialog counts as cancelled.
        host.fileDialogAnswers = {path};
        host.menuCommand(ID_FILE_OPEN);
        return MessageTexts();
    }
    std::vector<std::string> SaveFromMenu(const std::string& path) {
        host.messageBoxes.clear();
        host.fileDialogAnswers = {path};
        // Only a document without a path asks where to save, so the queued path is used just while
        // the document is untitled.
        host.keyDown('S', FCONTROL);
        return MessageTexts();
    }
};

TEST_F(DocumentFileTest, FilesThatCannotBeOpenedAreNamedWithTheReasonAndChangeNothing) {
    const std::string fifo = temp.file("pipe");
    // Opening a pipe for reading normally waits until somebody writes to it. With no writer here,
    // the program must find out the file type without waiting, or the test hangs.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string notFolder = temp.file("plain");
    WriteFile(notFolder, "");
    const struct {
        const char* name;
        std::string path;
        std::string message;
    } rows[] = {
        {"missing", temp.file("nothing.vx"), temp.file("nothing.vx") + " was not found."},
        {"folder", temp.path(), "Cannot open " + temp.path() + ": it is a folder."},
        {"fifo without writer", fifo, "Cannot open " + fifo + ": not a regular file."},
        {"device", "/dev/null", "Cannot open /dev/null: not a regular file."},
        {"inside a plain file", notFolder + "/x", "Cannot open " + notFolder + "/x: Not a directory."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(OpenFromMenu(row.path), std::vector<std::string>{row.message});
        EXPECT_EQ(Doc()->GetTitle(), "Untitled");
        EXPECT_EQ(host.window(*Frame())->title, "Untitled - vexa");
        EXPECT_TRUE(app->recentFiles()->files().empty());
        // No "load" entry: the path is refused before the document is touched.
        EXPECT_TRUE(Log().empty());
    }
}

TEST_F(DocumentFileTest, UnreadableFileSaysPermissionDenied) {
    if (::geteuid() == 0) GTEST_SKIP() << "root reads any file";
    const std::string path = temp.file("secret.vx");
    WriteFile(path, "x");
    ::chmod(path.c_str(), 0);
    EXPECT_EQ(OpenFromMenu(path), std::vector<std::string>{"Cannot open " + path + ": Permission denied."});
}

TEST_F(DocumentFileTest, AHugeFileOpensWithoutBeingRead) {
    const std::string path = temp.file("huge.vx");
    WriteFile(path, "");
    // 1 << 40 bytes is 1 TiB, far more than a test could read, so this finishes only if opening
    // leaves the contents alone.
    ASSERT_EQ(::truncate(path.c_str(), off_t{1} << 40), 0);  // sparse: takes no disk
    EXPECT_TRUE(OpenFromMenu(path).empty());
    EXPECT_EQ(Log(), std::vector<std::string>{"load"});
    EXPECT_EQ(Doc()->GetTitle(), "huge.vx");
    EXPECT_EQ(Doc()->GetPathName(), path);
}

TEST_F(DocumentFileTest, ARelativePathIsRememberedInFull) {
    const std::string path = temp.file("rel.vx");
    WriteFile(path, "");
    const auto old = std::filesystem::current_path();
    std::filesystem::current_path(temp.path());
    EXPECT_TRUE(OpenFromMenu("./rel.vx").empty());
    // The working folder belongs to the whole process, so it is put back before the checks. The
    // remembered path must hold without it.
    std::filesystem::current_path(old);
    EXPECT_EQ(Doc()->GetPathName(), path);
    EXPECT_EQ(app->recentFiles()->files(), std::vector<std::string>{path});
}

TEST_F(DocumentFileTest, SaveAsksForAPathThenWritesAndRetitles) {
    const std::string path = temp.file("out.vx");
    EXPECT_TRUE(SaveFromMenu(path).empty());
    EXPECT_EQ(ReadFile(path), "saved");
    EXPECT_EQ(host.window(*Frame())->title, "out.vx - vexa");
    EXPECT_EQ(app->recentFiles()->files(), std::vector<std::string>{path});
    for (const auto& entry : std::filesystem::directory_iterator(temp.path()))
        EXPECT_EQ(entry.path().filename(), "out.vx") << "a temporary file was left";

    // With a path, Save asks for none, and saving again what it wrote asks nothing.
    host.fileDialogs.clear();
    host.messageBoxes.clear();
    host.keyDown('S', FCONTROL);
    EXPECT_TRUE(host.fileDialogs.empty());
    EXPECT_TRUE(host.messageBoxes.empty());
    // One entry for the first save and one for the second, so the second save did write and was
    // not skipped as unchanged.
    EXPECT_EQ(Log(), (std::vector<std::string>{"store", "store"}));

    // Changed since it was written: the data is not the document's, so Save asks.
    WriteFile(path, "changed outside");
    host.messageBoxAnswer = IDYES;
    host.keyDown('S', FCONTROL);
    EXPECT_TRUE(host.fileDialogs.empty());
    EXPECT_EQ(host.messageBoxes.size(), 1u);
    EXPECT_EQ(ReadFile(path), "saved");
}

// Opening reads nothing, so the data in an opened file is not the document's:
// Save onto it asks first, and anything but Yes leaves file and document be.
TEST_F(DocumentFileTest, SaveOntoAFileHoldingDataItDidNotWriteAsksFirst) {
    const bool root = ::geteuid() == 0;
    const std::string readOnly = temp.file("ro");
    std::filesystem::create_directory(readOnly);
    const struct {
        const char* name;
        std::string path;
        std::optional<std::string> before;  // the file's contents when Save is pressed; none: gone
        // What the message box returns. Where a question is asked, only IDYES may replace the
        // data; IDNO, IDCANCEL and IDOK all leave it alone.
        int answer;
        bool asks;
        std::string after;  // the file's contents afterwards
        bool saved;         // the document wrote the file and was retitled
    } rows[] = {
        {"empty file", temp.file("empty"), "", IDNO, false, "saved", true},
        {"data, answered No", temp.file("no"), "user data", IDNO, true, "user data", false},
        {"data, Escape or closed", temp.file("escape"), "user data", IDCANCEL, true, "user data", false},
        {"data, nobody to answer", temp.file("unanswered"), "user data", IDOK, true, "user data", false},
        {"data, answered Yes", temp.file("yes"), "user data", IDYES, true, "saved", true},
        {"vanished since it was opened", temp.file("gone"), std::nullopt, IDNO, false, "saved", true},
        {"data in a folder that cannot be written", readOnly + "/kept", "user data", IDYES, true, "user data", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        if (root && row.path.rfind(readOnly, 0) == 0) continue;  // root writes into any folder
        // Open needs a file that exists, so the row without contents gets a placeholder here and
        // loses it again once it has been opened.
        WriteFile(row.path, row.before.value_or("opened"));
        ::chmod(readOnly.c_str(), 0555);
        ASSERT_TRUE(OpenFromMenu(row.path).empty());
        if (!row.before) std::filesystem::remove(row.path);
        // Open has logged "load" by now; only what Save adds may count below.
        Log().clear();
        host.messageBoxes.clear();
        host.messageBoxAnswer = row.answer;
        const auto recentBefore = app->recentFiles()->files();
        host.keyDown('S', FCONTROL);

        // Ends the test when a question was due and none came, since front() on an empty vector is
        // undefined.
        ASSERT_FALSE(host.messageBoxes.empty() && row.asks) << "no question";
        if (row.asks) {
            // The question has to come first. A later message, such as one about a Yes that could
            // not be carried out, is not compared here.
            const auto& question = host.messageBoxes.front();
            EXPECT_EQ(question.text, row.path
                                         + " already holds data that vexa did not write and does not keep.\n"
                                           "Replace it with this document?");
            // MB_DEFBUTTON2 makes No the default, so pressing Enter without reading keeps the
            // user's data.
            EXPECT_EQ(question.type, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
        } else {
            EXPECT_TRUE(host.messageBoxes.empty());
        }
        EXPECT_EQ(ReadFile(row.path), row.after);
        // The row with the unwritable folder is answered Yes and still expects 0 entries: the save
        // must fail before the document is asked to serialise.
        EXPECT_EQ(Log().size(), row.saved ? 1u : 0u) << "the document serialised";
        // Path and title come from opening the file, so they are the same whether or not the save
        // went through.
        EXPECT_EQ(Doc()->GetPathName(), row.path);
        EXPECT_EQ(host.window(*Frame())->title, std::filesystem::path(row.path).filename().string() + " - vexa");
        // Opening already put this path at the front, so saving to it leaves the list as it was.
        EXPECT_EQ(app->recentFiles()->files(), recentBefore);
        ::chmod(readOnly.c_str(), 0755);
    }
}

TEST_F(DocumentFileTest, SaveAsOntoANewPathAsksNothing) {
    const std::string path = temp.file("new.vx");
    EXPECT_TRUE(SaveFromMenu(path).empty());
    EXPECT_EQ(ReadFile(path), "saved");
}

TEST_F(DocumentFileTest, CancelledSaveDoesNothing) {
    // No answer is queued, so the dialog that asks for a path is cancelled.
    host.keyDown('S', FCONTROL);
    EXPECT_TRUE(Log().empty());
    EXPECT_EQ(Doc()->GetTitle(), "Untitled");
}

TEST_F(DocumentFileTest, AFailedSaveNamesThePathAndLeavesThingsAsTheyWere) {
    const std::string plain = temp.file("plain");
    WriteFile(plain, "");
    const std::string folder = temp.file("folder");
    std::filesystem::create_directory(folder);
    const struct {
        const char* name;
        std::string path;
        std::string message;
    } rows[] = {
        {"parent is a plain file", plain + "/x.vx", "Cannot save " + plain + "/x.vx: Not a directory."},
        {"target is a folder", folder, "Cannot save " + folder + ": it is a folder."},
        {"missing folder", temp.file("none/x.vx"),
         "Cannot save " + temp.file("none/x.vx") + ": No such file or directory."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(SaveFromMenu(row.path), std::vector<std::string>{row.message});
        // The document stays untitled after each failure, which is also why the next row's Save
        // asks for a path again.
        EXPECT_EQ(Doc()->GetTitle(), "Untitled");
        EXPECT_TRUE(app->recentFiles()->files().empty());
    }
    // Nothing may be put inside a folder chosen as the target, not even a temporary file.
    EXPECT_TRUE(std::filesystem::is_empty(folder));
}

TEST_F(DocumentFileTest, AnExistingFileSurvivesASaveThatCannotWriteItsFolder) {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into any folder";
    const std::string folder = temp.file("ro");
    std::filesystem::create_directory(folder);
    const std::string path = folder + "/keep.vx";
    WriteFile(path, "old contents");
    ::chmod(folder.c_str(), 0555);
    // The folder's mode 0555 forbids creating files in it, while the file keeps its own mode. Save
    // must report the failure and not fall back to writing over the file in place, where an
    // interrupted write would lose the old contents.
    EXPECT_EQ(SaveFromMenu(path), std::vector<std::string>{"Cannot save " + path + ": Permission denied."});
    EXPECT_EQ(ReadFile(path), "old contents");
}

TEST_F(DocumentFileTest, SavingThroughALinkReplacesTheFileItNames) {
    const std::string target = temp.file("real.vx");
    WriteFile(target, "old");
    ::chmod(target.c_str(), 0640);
    const std::string link = temp.file("link.vx");
    std::filesystem::create_symlink(target, link);
    // The target holds "old", yet no question appears: a path picked in the Save dialog is written
    // at once, unlike a file that was opened and then saved onto.
    EXPECT_TRUE(SaveFromMenu(link).empty());
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(ReadFile(target), "saved");
    struct stat st {};
    ::stat(target.c_str(), &st);
    // The mask 0777 leaves only the permission bits. They must still be the 0640 set above, so the
    // replaced file keeps its old mode and does not get that of a newly created one.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

}  // namespace
}  // namespace coretest
