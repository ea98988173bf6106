/*
 * Reads the command line one word per ParseParam call, keeping vexa's own options and passing the
 * other words to the base class. An option whose value is a separate word is remembered in
 * pending_ until the next call. Bad values do not stop the parsing: refuse records the problem in
 * start_, and canStart reports it once the whole line has been read.
 */
#include "VexaCommandLineInfo.h"

#include "vexaView.h"

#include <cstdlib>

void CVexaCommandLineInfo::refuse(const std::string& why) {
    if (start_) start_ = Outcome::failed(why);
}

// The clash is tested here, not in ParseParam, because --root may come before or after the file or
// switch it conflicts with.
Outcome CVexaCommandLineInfo::canStart() const {
    if (!start_ || !displayMode() || m_nShellCommand == FileNew) return start_;
    return Outcome::failed(
        "--root and --window-id draw into a window that is there already; they take no file, -p, -pt or "
        "-Unregister");
}

void CVexaCommandLineInfo::readDimension(const std::string& text) {
    char* end = nullptr;
    const long n = std::strtol(text.c_str(), &end, 10);
    // The end test rejects "12x", and the empty test is needed because strtol stops at the
    // terminator there too. A number too big for long comes back clamped and fails the range test.
    if (!text.empty() && *end == '\0' && n >= 2 && n <= CVexaView::kMaxDimension) {
        dimension_ = static_cast<int>(n);
    } else {
        refuse("--dimension must be a whole number from 2 to " + std::to_string(CVexaView::kMaxDimension) + ", not \""
               + text + "\"");
    }
}

void CVexaCommandLineInfo::needsValue(Pending option) {
    if (option == Pending::Dimension)
        refuse("--dimension needs a number from 2 to " + std::to_string(CVexaView::kMaxDimension));
    if (option == Pending::WindowId) refuse("--window-id needs a window id (decimal, or hexadecimal with 0x)");
}

void CVexaCommandLineInfo::ParseParam(const std::string& param, bool isFlag, bool isLast) {
    // A value is awaited for one word only. In "--dimension --run" the flag triggers the refusal
    // and still sets run_.
    const Pending wanted = pending_;
    pending_ = Pending::None;
    if (wanted != Pending::None && isFlag) needsValue(wanted);
    if (wanted == Pending::Dimension && !isFlag) {
        readDimension(param);
    } else if (wanted == Pending::WindowId && !isFlag) {
        windowId_ = param;
    } else if (!isFlag) {
        // This call passes isLast on, so returning here keeps the end-of-line checks from running
        // twice.
        CCommandLineInfo::ParseParam(param, isFlag, isLast);
        return;
    } else if (param == "-dimension") {
        // The framework hands a switch over without its first "-", so
        // "--dimension" arrives as "-dimension".
        pending_ = Pending::Dimension;
    } else if (param.rfind("-dimension=", 0) == 0) {
        // The prefix is 11 characters long, so "-dimension=7" leaves "7".
        readDimension(param.substr(11));
    } else if (param == "-run") {
        run_ = true;
    } else if (param == "-fullscreen") {
        fullScreen_ = true;
    } else if (param == "-color-by-axis") {
        colorByAxis_ = true;
    } else if (param == "-root" || param == "root") {
        root_ = true;
    } else if (param == "-window-id" || param == "window-id") {
        pending_ = Pending::WindowId;
    } else if (param.rfind("-window-id=", 0) == 0) {
        windowId_ = param.substr(11);
    } else {
        CCommandLineInfo::ParseParam(param, isFlag, isLast);
        return;
    }
    // No later call will come to notice the absent value.
    if (isLast && pending_ != Pending::None) needsValue(pending_);
    // The framework's checks at the end of the line (a print switch without its file).
    if (isLast) CCommandLineInfo::ParseParam(std::string(), false, true);
}
