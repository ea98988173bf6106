#pragma once
// The framework's command line plus vexa's own start options:
// --dimension N (or --dimension=N), --run, --fullscreen, --color-by-axis.
// Everything else is read as the framework reads it.
#include "core/CCommandLineInfo.h"

#include <string>

class CVexaCommandLineInfo : public CCommandLineInfo {
public:
    // The dimension to start with; 0 for the usual start at 2.
    int dimension() const { return dimension_; }
    bool run() const { return run_; }
    bool fullScreen() const { return fullScreen_; }
    bool colorByAxis() const { return colorByAxis_; }
    // Why a start option cannot be used (a dimension out of range), or empty:
    // the program then says so and does not start.
    const std::string& startError() const { return startError_; }

    void ParseParam(const std::string& param, bool isFlag, bool isLast) override;

private:
    void readDimension(const std::string& text);
    void needsNumber();

    int dimension_ = 0;
    bool run_ = false;
    bool fullScreen_ = false;
    bool colorByAxis_ = false;
    std::string startError_;
    bool dimensionPending_ = false;
};
