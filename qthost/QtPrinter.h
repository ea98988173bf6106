#pragma once
// Printing on the Qt host: chooses a printer (the print dialog, a named or the
// default printer, or a PDF file) and puts rendered pages on it.
#include "core/Host.h"
#include "core/PageRenderer.h"

#include <memory>
#include <string>

class QPrinter;
class QWidget;

class QtPrinter {
public:
    QtPrinter();
    ~QtPrinter();

    // Chooses the printer for `job` and fills in its page size; cancelled,
    // or failed when no printer can be used.
    Outcome setup(QWidget* owner, PrintJob& job);
    // Prints the job's pages on the printer chosen by setup(); fails when
    // printing failed. The printer is let go either way.
    Outcome print(PrintJob& job, const DrawPage& drawPage);

private:
    // Lets the printer go and fails with `why`.
    Outcome fail(std::string why);

    std::unique_ptr<QPrinter> printer_;
    std::string printerLabel_;  // names the printer in error messages
    std::string pdfFile_;       // the file a PDF printer writes; empty for a real printer
};
