#pragma once
// The framework's command line plus vexa's own start options:
// --dimension N (or --dimension=N), --run, --fullscreen, --color-by-axis,
// and the screensaver display mode's --root and --window-id ID (each also
// with one "-", as screensavers spell them). Everything else is read as the
// framework reads it.
#include "core/CCommandLineInfo.h"
#include "core/Outcome.h"

#include <optional>
#include <string>

class CVexaCommandLineInfo : public CCommandLineInfo {
public:
    // The dimension to start with; 0 for the usual start at 2.
    int dimension() const { return dimension_; }
    bool run() const { return run_; }
    bool fullScreen() const { return fullScreen_; }
    bool colorByAxis() const { return colorByAxis_; }
    // The screensaver display mode: draw into a window that exists already
    // instead of opening one. --root names the screensaver's window (or the
    // root window); --window-id names one by its id, given here as it was
    // written (the display mode reads and checks it).
    bool root() const { return root_; }
    const std::optional<std::string>& windowId() const { return windowId_; }
    bool displayMode() const { return root_ || windowId_.has_value(); }
    // Whether the program can start as the line asks: fails when a start
    // option cannot be used (a dimension out of range, the display mode
    // together with a file or a print switch); the program then says why and
    // does not start.
    Outcome canStart() const;

    void ParseParam(const std::string& param, bool isFlag, bool isLast) override;

private:
    enum class Pending { None, Dimension, WindowId };

    void readDimension(const std::string& text);
    void needsValue(Pending option);
    // Keeps the first problem found: the one reported.
    void refuse(const std::string& why);

    int dimension_ = 0;
    bool run_ = false;
    bool fullScreen_ = false;
    bool colorByAxis_ = false;
    bool root_ = false;
    std::optional<std::string> windowId_;
    Outcome start_ = Outcome::ok();
    Pending pending_ = Pending::None;
};
