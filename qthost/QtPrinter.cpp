/*
 * Prints a job in two steps that share the chosen printer, the PDF path and the label used in
 * error messages. `setup` picks the destination from the dialog, a PDF file name, a named printer
 * or the default one, and writes the page size in pixels back into the job. `print` then has
 * `RenderPages` draw pages of that size and scales each picture up to the printer's resolution. A
 * chosen printer serves one run: success and failure both drop it, so `setup` must come before
 * each `print`.
 */
#include "QtPrinter.h"

#include "core/AtomicFile.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <optional>
#include <string_view>

namespace {

// Pages are drawn at about screen resolution: enough for line drawings, and
// the page surface stays small.
constexpr int kPageDotsPerInch = 96;

// Whether the file open at `fd` holds a whole PDF: a writer that ran out of
// room stops short of the end-of-file marker it writes last.
bool endsLikeAPdf(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_size < 16) return false;
    char tail[32];
    // Reads the last 32 bytes, or the whole of a shorter file: 1000 bytes are read from offset
    // 968, 20 bytes from offset 0. A short read counts as an incomplete file.
    const off_t size = std::min<off_t>(st.st_size, sizeof tail);
    if (::pread(fd, tail, static_cast<size_t>(size), st.st_size - size) != size) return false;
    return std::string_view(tail, static_cast<size_t>(size)).find("%%EOF") != std::string_view::npos;
}

}  // namespace

QtPrinter::QtPrinter() = default;
QtPrinter::~QtPrinter() = default;

// Dropping the printer makes a later `print` answer that none has been chosen, until `setup`
// succeeds again.
Outcome QtPrinter::fail(std::string why) {
    printer_.reset();
    return Outcome::failed(std::move(why));
}

Outcome QtPrinter::setup(QWidget* owner, PrintJob& job) {
    printer_.reset();
    pdfFile_.clear();
    if (job.showDialog) {
        printer_ = std::make_unique<QPrinter>();
        printer_->setDocName(QString::fromStdString(job.documentName));
        QPrintDialog dialog(printer_.get(), owner);
        // The upper limit is never below the lower: pages 3 to 1 are offered as 3 to 3.
        dialog.setMinMax(job.fromPage, std::max(job.fromPage, job.toPage));
        if (dialog.exec() != QDialog::Accepted) {
            printer_.reset();
            return Outcome::cancelled();
        }
        // The job keeps its own range unless the user entered one; Qt reports 0 for a first page
        // that is not set.
        if (printer_->printRange() == QPrinter::PageRange && printer_->fromPage() > 0) {
            job.fromPage = printer_->fromPage();
            job.toPage = std::max(printer_->fromPage(), printer_->toPage());
        }
        // The user may pick PDF output in the dialog too; noting its path here sends it through
        // the same temporary file in `print`.
        if (printer_->outputFormat() == QPrinter::PdfFormat)
            pdfFile_ = QFile::encodeName(printer_->outputFileName()).toStdString();
        printerLabel_ = pdfFile_.empty() ? printer_->printerName().toStdString() : pdfFile_;
    } else if (strcasecmp(job.driverName.c_str(), "PDF") == 0) {
        if (job.portName.empty()) return fail("No file was named for the PDF output.");
        printer_ = std::make_unique<QPrinter>();
        printer_->setOutputFormat(QPrinter::PdfFormat);
        pdfFile_ = job.portName;
        printerLabel_ = job.portName;
    } else if (!job.printerName.empty()) {
        const QPrinterInfo info = QPrinterInfo::printerInfo(QString::fromStdString(job.printerName));
        if (info.isNull()) return fail("The printer \"" + job.printerName + "\" is not available.");
        printer_ = std::make_unique<QPrinter>(info);
        printerLabel_ = job.printerName;
    } else {
        const QPrinterInfo info = QPrinterInfo::defaultPrinter();
        if (info.isNull()) {
            return fail("No default printer is installed. Install one, or print to a PDF file from the print dialog.");
        }
        printer_ = std::make_unique<QPrinter>(info);
        printerLabel_ = info.printerName().toStdString();
    }
    printer_->setDocName(QString::fromStdString(job.documentName));
    // The printable area without the margins, in 96ths of an inch: 7.5 by 10 inches gives 720 by
    // 960.
    const QRect page = printer_->pageLayout().paintRectPixels(kPageDotsPerInch);
    job.pageWidth = page.width();
    job.pageHeight = page.height();
    return Outcome::ok();
}

Outcome QtPrinter::print(PrintJob& job, const DrawPage& drawPage) {
    if (!printer_) return Outcome::failed("No printer has been chosen.");
    const std::string failed = "Printing to " + printerLabel_ + " failed.";
    // Qt's PDF writer does not report a failed write (a full disk): it writes
    // a temporary file beside the target, which replaces the target only when
    // it is complete. A failure leaves any earlier file as it was.
    std::optional<AtomicFile> pdf;
    if (!pdfFile_.empty()) {
        pdf.emplace(pdfFile_);
        if (!pdf->open()) return fail(failed);
        printer_->setOutputFileName(QFile::decodeName(pdf->temporaryPath().c_str()));
    }
    QPainter painter;
    // The size check also guards the two divisions below against zero.
    if (job.pageWidth <= 0 || job.pageHeight <= 0 || !painter.begin(printer_.get())) return fail(failed);
    // Printer dots per page pixel: 9000 dots across a 720 pixel page give 12.5.
    const double scaleX = static_cast<double>(printer_->width()) / job.pageWidth;
    const double scaleY = static_cast<double>(printer_->height()) / job.pageHeight;
    const bool rendered = RenderPages(job, drawPage, [&](int number, const PixelBuffer& page, const PixelRect& drawn) {
        // `painter.begin` has already started the first sheet, so only later pages ask for a new
        // one. This comes before the blank check, so that an empty page still takes its sheet.
        if (number > job.fromPage && !printer_->newPage()) return false;
        // A page nothing was drawn on stays blank: no picture of white pixels.
        if (drawn.empty()) return true;
        // The image borrows the page's pixels without copying them, so it must not outlive this
        // call.
        const QImage image(reinterpret_cast<const uchar*>(page.data()), page.width(), page.height(),
                           static_cast<qsizetype>(page.width()) * 4, QImage::Format_RGB32);
        // `right` and `bottom` are exclusive: 10 to 110 is 100 pixels wide.
        const QRect source(drawn.left, drawn.top, drawn.right - drawn.left, drawn.bottom - drawn.top);
        const QRectF target(source.x() * scaleX, source.y() * scaleY, source.width() * scaleX,
                            source.height() * scaleY);
        painter.drawImage(target, image, source);
        return true;
    });
    if (!rendered) {
        // The painter must let go of the printer before `fail` deletes it.
        painter.end();
        return fail(failed);
    }
    if (!painter.end() || printer_->printerState() == QPrinter::Error) return fail(failed);
    // Checked only after `painter.end()`, which finishes writing the document, and before
    // `commit`, so that an incomplete file is not put in the target's place.
    if (pdf && !(endsLikeAPdf(pdf->fd()) && pdf->commit())) return fail(failed);
    printer_.reset();
    return Outcome::ok();
}
