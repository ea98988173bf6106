#pragma once
// The framework's command line plus vexa's own start options:
// --dimension N (or --dimension=N), --run, --fullscreen, --color-by-axis.
// Everything else is read as the framework reads it.
#include "core/CCommandLineInfo.h"

#include <string>

class CVexaCommandLineInfo : public CCommandLineInfo {
public:
    int m_nDimension = 0;  // 0: the usual start at 2
    bool m_bRun = false;
    bool m_bFullScreen = false;
    bool m_bColorByAxis = false;
    // A start option that cannot be used (a dimension out of range): the
    // program says so and does not start.
    std::string m_startError;

    void ParseParam(const std::string& param, bool isFlag, bool isLast) override;

private:
    void readDimension(const std::string& text);
    void needsNumber();
    bool dimensionPending_ = false;
};
