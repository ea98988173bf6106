// Host services without windows: printing to a PDF file, printer errors, and
// the display check made before Qt starts.
#include "QtHostFixture.h"

#include "gdi/DeviceContext.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>
#include <optional>
#include <string>

namespace qthosttest {
namespace {

TEST(QtHostPrinting, PdfDriverWritesThePagesToTheNamedFile) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("out.pdf").toStdString();
    PrintJob job;
    job.showDialog = false;
    job.driverName = "pdf";
    job.portName = path;
    job.fromPage = 1;
    job.toPage = 2;
    ASSERT_TRUE(Host().printSetup(nullptr, job)) << job.error;
    EXPECT_GT(job.pageWidth, 0);
    EXPECT_GT(job.pageHeight, job.pageWidth) << "portrait page";
    std::vector<int> pages;
    ASSERT_TRUE(Host().printPages(job, [&](DeviceContext& dc, int page) {
        pages.push_back(page);
        if (page == 1) dc.fillRect(10, 10, 100, 100, 0);
    })) << job.error;
    EXPECT_EQ(pages, (std::vector<int>{1, 2}));
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(5) == "%PDF-");
}

TEST(QtHostPrinting, UnwritablePdfFileFailsNamingIt) {
    PrintJob job;
    job.showDialog = false;
    job.driverName = "PDF";
    job.portName = "/nonexistent-folder/out.pdf";
    ASSERT_TRUE(Host().printSetup(nullptr, job));
    EXPECT_FALSE(Host().printPages(job, [](DeviceContext&, int) {}));
    EXPECT_EQ(job.error, "Printing to /nonexistent-folder/out.pdf failed.");
}

TEST(QtHostPrinting, UnknownPrinterIsRefusedWithItsName) {
    PrintJob job;
    job.showDialog = false;
    job.printerName = "No Such Printer 42";
    EXPECT_FALSE(Host().printSetup(nullptr, job));
    EXPECT_EQ(job.error, "The printer \"No Such Printer 42\" is not available.");
}

// Sets environment variables for one scope and restores them.
class Environment {
public:
    void set(const char* name, const char* value) {
        const char* old = std::getenv(name);
        saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~Environment() {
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

TEST(QtHostDisplay, DisplayCheckBeforeQtStarts) {
    struct Case {
        const char* name;
        const char* platform;
        const char* display;
        const char* wayland;
        bool available;
        const char* why;
    };
    const Case cases[] = {
        {"OffscreenNeedsNoDisplay", "offscreen", nullptr, nullptr, true, ""},
        {"NoDisplayVariable", nullptr, nullptr, nullptr, false, "cannot open the display: DISPLAY is not set"},
        {"ExplicitXcbWithoutDisplay", "xcb", nullptr, "wayland-0", false,
         "cannot open the display: DISPLAY is not set"},
        {"WaylandSession", nullptr, nullptr, "wayland-0", true, ""},
        {"XServerGone", "xcb", ":97", nullptr, false, "cannot open the display :97"},
    };
    for (const Case& c : cases) {
        Environment env;
        env.set("QT_QPA_PLATFORM", c.platform);
        env.set("DISPLAY", c.display);
        env.set("WAYLAND_DISPLAY", c.wayland);
        std::string why;
        EXPECT_EQ(QtHost::displayAvailable(why), c.available) << c.name;
        EXPECT_EQ(why, c.why) << c.name;
    }
}

}  // namespace
}  // namespace qthosttest
