// Host services without windows: printing to a PDF file, printer errors, and
// the display check (X11 or Wayland) made before Qt starts.
#include "QtHostFixture.h"

#include "gdi/DeviceContext.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

namespace qthosttest {
namespace {

// Checks the host's services that need no window on screen. The printing tests all follow the same
// path: fill a PrintJob, let printSetup check and complete it, then let printPages call back for
// each page, with an Outcome telling success or the reason for failure. Two helpers print a blank
// page and read a file back, so that files can be compared before and after a failed print. The
// display test changes the process's environment for each case and sets up a listening socket in
// place of a compositor.
TEST(QtHostPrinting, PdfDriverWritesThePagesToTheNamedFile) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("out.pdf").toStdString();
    PrintJob job;
    job.showDialog = false;
    job.driverName = "pdf";
    job.portName = path;
    job.fromPage = 1;
    job.toPage = 2;
    const Outcome chosen = Host().printSetup(nullptr, job);
    ASSERT_TRUE(chosen) << chosen.why();
    EXPECT_GT(job.pageWidth, 0);
    EXPECT_GT(job.pageHeight, job.pageWidth) << "portrait page";
    std::vector<int> pages;
    const Outcome printed = Host().printPages(job, [&](DeviceContext& dc, int page) {
        pages.push_back(page);
        if (page == 1) dc.fillRect(10, 10, 100, 100, 0);
    });
    ASSERT_TRUE(printed) << printed.why();
    EXPECT_EQ(pages, (std::vector<int>{1, 2}));
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(5) == "%PDF-");
}

// A bad path passes printSetup and shows up only in printPages, when the file has to be written.
// The message must carry the full path.
TEST(QtHostPrinting, UnwritablePdfFileFailsNamingIt) {
    PrintJob job;
    job.showDialog = false;
    job.driverName = "PDF";
    job.portName = "/nonexistent-folder/out.pdf";
    ASSERT_TRUE(Host().printSetup(nullptr, job));
    const Outcome printed = Host().printPages(job, [](DeviceContext&, int) {});
    EXPECT_FALSE(printed);
    EXPECT_EQ(printed.why(), "Printing to /nonexistent-folder/out.pdf failed.");
}

// Prints one blank page to the PDF file `path`; why it failed, empty when
// it printed.
std::string PrintPdf(const std::string& path) {
    PrintJob job;
    job.showDialog = false;
    job.driverName = "PDF";
    job.portName = path;
    // A refusal at setup is returned like a printing error, so callers compare a single string.
    if (const Outcome chosen = Host().printSetup(nullptr, job); !chosen) return chosen.why();
    const Outcome printed = Host().printPages(job, [](DeviceContext&, int) {});
    // Holds the Outcome to its rule: the reason is empty exactly when the call succeeded.
    EXPECT_EQ(static_cast<bool>(printed), printed.why().empty());
    return printed.why();
}

std::string Contents(const std::string& path) {
    QFile file(QString::fromStdString(path));
    // The marker text keeps a missing file apart from an empty one, so a comparison with the
    // earlier contents fails in both cases.
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string("(unreadable)");
}

// A PDF writer that cannot write all of the file fails the print, and an
// earlier file of that name stays as it was: a device that is always full,
// and a file that may grow only so far (as on a full disk).
TEST(QtHostPrinting, APdfThatCannotBeWrittenWholeFailsAndKeepsTheOldFile) {
    // This device can be opened, but every write to it fails as if the disk were full, so the
    // error comes from writing and not from opening.
    EXPECT_EQ(PrintPdf("/dev/full"), "Printing to /dev/full failed.");

    QTemporaryDir dir;
    const std::string path = dir.filePath("out.pdf").toStdString();
    ASSERT_EQ(PrintPdf(path), "");
    const std::string whole = Contents(path);
    // A PDF ends with this marker. Finding it shows that the reference copy is complete before the
    // later print is measured against it.
    ASSERT_NE(whole.find("%%EOF"), std::string::npos);

    struct rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    // Going over the file size limit raises SIGXFSZ, which by default ends the process. With the
    // signal ignored, the write simply fails and the host can report it.
    const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // Half the size of the same document, so the second print must hit the limit partway: a
    // 1000-byte file would stop at 500. Only the soft limit changes, because a lowered hard limit
    // could not be raised again without privileges.
    small.rlim_cur = whole.size() / 2;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is kept and checked only after the limit and the signal handler are back, since
    // both apply to the whole process, the test program's own output files included.
    const std::string error = PrintPdf(path);
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldSignal);
    EXPECT_EQ(error, "Printing to " + path + " failed.");
    EXPECT_EQ(Contents(path), whole);
    // Hidden files are listed too, so a temporary file with a leading dot would also be noticed.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"out.pdf"})
        << "a temporary file was left behind";
}

TEST(QtHostPrinting, UnknownPrinterIsRefusedWithItsName) {
    PrintJob job;
    job.showDialog = false;
    job.printerName = "No Such Printer 42";
    // An unknown printer is refused at setup, before any page is asked for.
    const Outcome chosen = Host().printSetup(nullptr, job);
    EXPECT_FALSE(chosen);
    EXPECT_EQ(chosen.why(), "The printer \"No Such Printer 42\" is not available.");
}

// Sets environment variables for one scope and restores them.
class Environment {
public:
    void set(const char* name, const char* value) {
        const char* old = std::getenv(name);
        // The old value is copied into a string, because the pointer from getenv may no longer be
        // good once setenv or unsetenv has run. No value is stored for a variable that was not
        // set, which differs from one set to an empty text.
        saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~Environment() {
        // Undone from last to first, so a variable set twice ends with its original value: after A
        // becomes B and then C, the steps back give B, then A.
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second) {
                setenv(it->first.c_str(), it->second->c_str(), 1);
            } else {
                unsetenv(it->first.c_str());
            }
        }
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// A listening Unix socket in a private runtime folder, standing in for a
// Wayland compositor.
class FakeCompositor {
public:
    FakeCompositor() {
        char pattern[] = "/tmp/vexa-qthost-runtime-XXXXXX";
        // mkdtemp writes the generated name over the X characters in place, so the pattern has to
        // be a writable array and not a string literal.
        runtime = mkdtemp(pattern);
        socketPath = runtime + "/wayland-test";
        fd_ = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The address was zeroed and the copy stops one byte short of the end, so the path stays
        // terminated.
        std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
        // Nothing ever accepts a connection. For a Unix socket, connecting succeeds once the
        // socket listens and its queue has room, which is enough for a check that only connects.
        listening = bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 && listen(fd_, 4) == 0;
    }
    ~FakeCompositor() {
        close(fd_);
        std::filesystem::remove_all(runtime);
    }
    std::string runtime;
    std::string socketPath;
    bool listening = false;

private:
    int fd_ = -1;
};

TEST(QtHostDisplay, DisplayCheckBeforeQtStarts) {
    const FakeCompositor compositor;
    ASSERT_TRUE(compositor.listening);
    struct Case {
        const char* name;
        const char* platform;
        const char* display;
        std::optional<std::string> wayland;
        bool available;
        const char* why;
    };
    // A null platform or display, or an absent wayland value, means the variable is unset. The
    // platform decides which variable counts: "xcb" fails without DISPLAY although the compositor
    // is there, and "wayland" fails on a dead socket although DISPLAY is set. Only the list
    // "wayland;xcb" lets the second choice make up for the first.
    const Case cases[] = {
        {"OffscreenNeedsNoDisplay", "offscreen", nullptr, std::nullopt, true, ""},
        {"NoDisplayVariable", nullptr, nullptr, std::nullopt, false, "cannot open the display: DISPLAY is not set"},
        {"ExplicitXcbWithoutDisplay", "xcb", nullptr, "wayland-test", false,
         "cannot open the display: DISPLAY is not set"},
        {"WaylandSession", nullptr, nullptr, "wayland-test", true, ""},
        {"WaylandByItsPath", nullptr, nullptr, compositor.socketPath, true, ""},
        {"WaylandCompositorGone", nullptr, nullptr, "wayland-gone", false,
         "cannot connect to the Wayland display wayland-gone"},
        {"WaylandAskedForByName", "wayland", ":0", "wayland-gone", false,
         "cannot connect to the Wayland display wayland-gone"},
        {"WaylandFirstWithXToFallBackOn", "wayland;xcb", ":0", "wayland-gone", true, ""},
        {"XServerGone", "xcb", ":97", std::nullopt, false, "cannot open the display :97"},
    };
    for (const Case& c : cases) {
        // Made anew in each round, so its destructor restores the variables before the next case,
        // including the offscreen platform that the test program itself runs on.
        Environment env;
        // A plain name such as "wayland-test" is looked up in this folder, while a WAYLAND_DISPLAY
        // with a full path is used as it stands.
        env.set("XDG_RUNTIME_DIR", compositor.runtime.c_str());
        env.set("QT_QPA_PLATFORM", c.platform);
        env.set("DISPLAY", c.display);
        env.set("WAYLAND_DISPLAY", c.wayland ? c.wayland->c_str() : nullptr);
        const Outcome display = QtHost::displayAvailable();
        EXPECT_EQ(static_cast<bool>(display), c.available) << c.name;
        EXPECT_EQ(display.why(), c.why) << c.name;
    }
}

}  // namespace
}  // namespace qthosttest
