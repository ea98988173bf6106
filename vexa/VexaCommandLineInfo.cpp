#include "VexaCommandLineInfo.h"

#include "vexaView.h"

#include <cstdlib>

void CVexaCommandLineInfo::readDimension(const std::string& text) {
    char* end = nullptr;
    const long n = std::strtol(text.c_str(), &end, 10);
    if (!text.empty() && *end == '\0' && n >= 2 && n <= CVexaView::kMaxDimension) {
        dimension_ = static_cast<int>(n);
    } else if (startError_.empty()) {
        startError_ = "--dimension must be a whole number from 2 to " + std::to_string(CVexaView::kMaxDimension)
                      + ", not \"" + text + "\"";
    }
}

void CVexaCommandLineInfo::needsNumber() {
    if (startError_.empty())
        startError_ = "--dimension needs a number from 2 to " + std::to_string(CVexaView::kMaxDimension);
}

void CVexaCommandLineInfo::ParseParam(const std::string& param, bool isFlag, bool isLast) {
    const bool valueWanted = dimensionPending_;
    dimensionPending_ = false;
    if (valueWanted && isFlag) needsNumber();
    if (valueWanted && !isFlag) {
        readDimension(param);
    } else if (!isFlag) {
        CCommandLineInfo::ParseParam(param, isFlag, isLast);
        return;
    } else if (param == "-dimension") {
        // The framework hands a switch over without its first "-", so
        // "--dimension" arrives as "-dimension".
        dimensionPending_ = true;
    } else if (param.rfind("-dimension=", 0) == 0) {
        readDimension(param.substr(11));
    } else if (param == "-run") {
        run_ = true;
    } else if (param == "-fullscreen") {
        fullScreen_ = true;
    } else if (param == "-color-by-axis") {
        colorByAxis_ = true;
    } else {
        CCommandLineInfo::ParseParam(param, isFlag, isLast);
        return;
    }
    if (isLast && dimensionPending_) needsNumber();
    // The framework's checks at the end of the line (a print switch without its file).
    if (isLast) CCommandLineInfo::ParseParam(std::string(), false, true);
}
