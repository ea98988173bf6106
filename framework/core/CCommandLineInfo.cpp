/*
 * Turns the words of a command line into one requested action, its file and printer names, and a
 * list of complaints. ParseAll sorts words into switches and plain arguments and passes them one
 * at a time to ParseParam, which keeps a countdown between calls for the arguments "pt" expects.
 * Bad words are recorded and parsing goes on, so the caller checks complete() and m_errors
 * afterwards.
 */
#include "CCommandLineInfo.h"

#include <algorithm>
#include <cctype>

namespace {

bool equalsNoCase(const std::string& a, const char* b) {
    std::size_t i = 0;
    for (; i < a.size() && b[i]; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    // Both strings must end together, so a prefix such as "unreg" does not match "unregister".
    return i == a.size() && !b[i];
}

bool isCaseSensitiveSwitch(const std::string& name) { return name == "p" || name == "pt" || name == "dde"; }

bool isCaseFreeSwitch(const std::string& name) {
    return equalsNoCase(name, "unregister") || equalsNoCase(name, "unregserver") || equalsNoCase(name, "embedding")
           || equalsNoCase(name, "automation");
}

}  // namespace

void CCommandLineInfo::ParseAll(const std::vector<std::string>& words) {
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        const bool last = i + 1 == words.size();
        if (word == "--help" || word == "--version") {
            // Either request wins over everything else on the line.
            if (m_nShellCommand != ShowHelp) m_nShellCommand = word == "--help" ? ShowHelp : ShowVersion;
            continue;
        }
        const std::string rest = word.empty() ? std::string() : word.substr(1);
        // A lone "-" counts as a switch with an empty name and is reported as unknown.
        const bool isFlag =
            !word.empty()
            && (word[0] == '-' || (word[0] == '/' && (isCaseSensitiveSwitch(rest) || isCaseFreeSwitch(rest))));
        ParseParam(isFlag ? rest : word, isFlag, last);
    }
    // With no words there is still one final call, so an override of ParseParam gets to see
    // isLast.
    if (words.empty()) ParseParam(std::string(), false, true);
}

void CCommandLineInfo::ParseParam(const std::string& param, bool isFlag, bool isLast) {
    const bool help = m_nShellCommand == ShowHelp || m_nShellCommand == ShowVersion;
    if (isFlag) {
        if (param == "p") {
            if (!help) m_nShellCommand = FilePrint;
        } else if (param == "pt") {
            if (!help) m_nShellCommand = FilePrintTo;
            // Set even after a help request, so the four words that follow are still taken as its
            // arguments and not reported as extra.
            pendingPrintToArgs_ = 4;
        } else if (param == "dde") {
            if (!help) m_nShellCommand = FileDDE;
        } else if (equalsNoCase(param, "unregister") || equalsNoCase(param, "unregserver")) {
            if (!help) m_nShellCommand = AppUnregister;
        } else if (equalsNoCase(param, "embedding")) {
            m_bRunEmbedded = true;
            m_bShowSplash = false;
        } else if (equalsNoCase(param, "automation")) {
            m_bRunAutomated = true;
            m_bShowSplash = false;
        } else {
            m_errors.push_back("unknown option -" + param + " ignored");
        }
    } else if (pendingPrintToArgs_ > 0) {
        // Indexed by the words still due, hence the reverse order: the first word after "pt" finds
        // 4 pending and goes to fields[3], the file name; the last finds 1 and goes to fields[0],
        // the port.
        std::string* const fields[] = {&m_strPortName, &m_strDriverName, &m_strPrinterName, &m_strFileName};
        *fields[pendingPrintToArgs_ - 1] = param;
        --pendingPrintToArgs_;
    } else if (!param.empty()) {
        if (m_strFileName.empty()) {
            m_strFileName = param;
            // Changes the default action only, so "-p a.txt" stays a print request.
            if (m_nShellCommand == FileNew) m_nShellCommand = FileOpen;
        } else {
            m_errors.push_back("extra argument " + param + " ignored");
        }
    }
    // Missing arguments can be judged only after the last word, since any earlier one may still be
    // followed by them.
    if (!isLast) return;
    if (m_nShellCommand == FilePrintTo && (pendingPrintToArgs_ > 0 || m_strFileName.empty())) {
        m_errors.push_back("-pt needs a file, a printer, a driver and a port");
    } else if (m_nShellCommand == FilePrint && m_strFileName.empty()) {
        m_errors.push_back("-p needs a file to print");
    }
}

bool CCommandLineInfo::complete() const {
    if (m_nShellCommand == FilePrintTo) return pendingPrintToArgs_ == 0 && !m_strFileName.empty();
    if (m_nShellCommand == FilePrint) return !m_strFileName.empty();
    return true;
}
