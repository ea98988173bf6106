#include "TestShell.h"

#include "core/AtomicFile.h"
#include "core/PathNames.h"
#include "core/SettingsStore.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

namespace coretest {
namespace {

mode_t ModeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

bool IsLink(const std::string& path) { return std::filesystem::is_symlink(path); }

// Every way a file can be replaced: documents and settings share these rules.
TEST(AtomicFile, ReplacesWholeFollowsLinksAndKeepsPermissions) {
    TempDir temp;
    const mode_t mask = ::umask(022);

    // A new file: the given mode less the umask.
    const std::string fresh = temp.file("fresh");
    Outcome replaced = AtomicFile::replace(fresh, "new", 0666);
    ASSERT_TRUE(replaced) << replaced.why();
    EXPECT_EQ(ReadFile(fresh), "new");
    EXPECT_EQ(ModeOf(fresh), 0644u);

    // A replaced file keeps its own permission bits.
    const std::string kept = temp.file("kept");
    WriteFile(kept, "old contents");
    ::chmod(kept.c_str(), 0640);
    replaced = AtomicFile::replace(kept, "", 0600);
    ASSERT_TRUE(replaced) << replaced.why();
    EXPECT_EQ(ReadFile(kept), "");
    EXPECT_EQ(ModeOf(kept), 0640u);

    // A link stays a link; the file it names gets the bytes, across a chain
    // of links and a relative one.
    const std::string target = temp.file("target");
    WriteFile(target, "before");
    ASSERT_EQ(::symlink("target", temp.file("link1").c_str()), 0);
    ASSERT_EQ(::symlink(temp.file("link1").c_str(), temp.file("link2").c_str()), 0);
    replaced = AtomicFile::replace(temp.file("link2"), "after", 0666);
    ASSERT_TRUE(replaced) << replaced.why();
    EXPECT_TRUE(IsLink(temp.file("link1")));
    EXPECT_TRUE(IsLink(temp.file("link2")));
    EXPECT_EQ(ReadFile(target), "after");

    // A dangling link: the file it names is created, the link kept.
    ASSERT_EQ(::symlink("missing", temp.file("dangling").c_str()), 0);
    replaced = AtomicFile::replace(temp.file("dangling"), "made", 0666);
    ASSERT_TRUE(replaced) << replaced.why();
    EXPECT_TRUE(IsLink(temp.file("dangling")));
    EXPECT_EQ(ReadFile(temp.file("missing")), "made");

    // A folder is never replaced; nothing is left behind.
    std::filesystem::create_directory(temp.file("folder"));
    replaced = AtomicFile::replace(temp.file("folder"), "x", 0666);
    EXPECT_FALSE(replaced);
    EXPECT_EQ(replaced.why(), "it is a folder");
    EXPECT_TRUE(std::filesystem::is_directory(temp.file("folder")));

    // Nor is a pipe or a device: a file in their place would break whatever
    // reads the pipe, and as root a link to /dev/null would turn the system's
    // /dev/null into a plain file.
    ASSERT_EQ(::mkfifo(temp.file("pipe").c_str(), 0600), 0);
    ASSERT_EQ(::symlink("/dev/null", temp.file("to-null").c_str()), 0);
    for (const char* name : {"pipe", "to-null"}) {
        replaced = AtomicFile::replace(temp.file(name), "x", 0666);
        EXPECT_FALSE(replaced) << name;
        EXPECT_EQ(replaced.why(), "not a regular file") << name;
    }
    struct stat null {};
    ASSERT_EQ(::stat("/dev/null", &null), 0);
    EXPECT_TRUE(S_ISCHR(null.st_mode));

    // A folder that does not exist: a failure with the reason.
    replaced = AtomicFile::replace(temp.file("no/such/file"), "x", 0666);
    EXPECT_FALSE(replaced);
    EXPECT_EQ(replaced.why(), "No such file or directory");

    ::umask(mask);
    int entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(temp.path()))
        entries += entry.path().filename().string()[0] == '.' ? 100 : 1;
    EXPECT_EQ(entries, 10) << "a temporary file was left behind";
}

TEST(AtomicFile, NothingIsReplacedWhenTheCallerGivesUp) {
    TempDir temp;
    const std::string path = temp.file("doc");
    WriteFile(path, "precious");
    {
        AtomicFile file(path);
        ASSERT_TRUE(file.open());
        ASSERT_TRUE(file.write("partial", 7));
    }  // no commit
    EXPECT_EQ(ReadFile(path), "precious");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temp.path()), {}), 1);
}

TEST(AtomicFile, SettingsAreSavedThroughALinkAndStayPrivateWhenNew) {
    TempDir temp;
    const std::string real = temp.file("dotfiles-vexa.ini");
    const std::string link = temp.file("vexa.ini");
    ASSERT_EQ(::symlink(real.c_str(), link.c_str()), 0);
    SettingsStore store(link);
    store.set("Settings", "PreviewPages", "3");
    ASSERT_TRUE(store.save());
    EXPECT_TRUE(IsLink(link));
    EXPECT_EQ(ModeOf(real) & 077, 0u);
    SettingsStore again(link);
    ASSERT_EQ(again.load(), SettingsStore::FileState::Read);
    EXPECT_EQ(again.getInt("Settings", "PreviewPages", 0), 3);
}

TEST(PathNames, TakesPathsApartByteForByte) {
    struct Row {
        const char* path;
        const char* base;
        const char* folder;
    };
    for (const Row& row : {Row{"a/b/c", "c", "a/b"}, Row{"c", "c", "."}, Row{"/c", "c", "/"},
                           Row{"/x/bad\xff.vx", "bad\xff.vx", "/x"}, Row{"dir/", "", "dir"}}) {
        EXPECT_EQ(paths::BaseName(row.path), row.base) << row.path;
        EXPECT_EQ(paths::FolderOf(row.path), row.folder) << row.path;
    }
}

}  // namespace
}  // namespace coretest
