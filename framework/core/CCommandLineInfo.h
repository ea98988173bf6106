#pragma once
// What the command line asks for, and how its words are read.
//
// A word is a switch when it starts with "-", or with "/" followed by exactly
// one of the switch names below (so an absolute path like /home/me/x is a
// file name). "p", "pt" and "dde" match with case; "Unregister",
// "Unregserver", "Embedding" and "Automation" without. "--help" and
// "--version" are recognised as their own requests.
#include <string>
#include <vector>

class CCommandLineInfo {
public:
    enum Shell {
        FileNew,
        FileOpen,
        FilePrint,
        FilePrintTo,
        FileDDE,
        AppUnregister,
        FileNothing,
        ShowHelp,
        ShowVersion,
    };

    Shell m_nShellCommand = FileNew;
    std::string m_strFileName;
    std::string m_strPrinterName;
    std::string m_strDriverName;
    std::string m_strPortName;
    bool m_bRunEmbedded = false;
    bool m_bRunAutomated = false;
    bool m_bShowSplash = true;
    // Words that could not be used (an unknown switch, a missing argument):
    // a message names them.
    std::vector<std::string> m_errors;

    // Reads one word; `isFlag` is true when the word was a switch and `param`
    // is then the switch without its "/" or "-".
    virtual void ParseParam(const std::string& param, bool isFlag, bool isLast);
    virtual ~CCommandLineInfo() = default;

    // Reads argv[1..] word by word.
    void ParseAll(const std::vector<std::string>& words);
    // False when a print switch lacks the file (or, for "pt", the printer,
    // driver and port) it needs; the program then cannot do what was asked.
    bool complete() const;

private:
    int pendingPrintToArgs_ = 0;  // after "pt": file, printer, driver, port
};
