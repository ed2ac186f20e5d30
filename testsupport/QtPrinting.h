#pragma once

class QPrinter;

namespace labels {
class TLabelReport;
}

namespace testsupport {

/// Paints @p report's labels through Qt's own QPrinter (a CUPS printer or a PDF file, already
/// set up), as Qt would print them: the way the program does not print, which tests and the
/// benchmark compare the print job with. Throws data::Failure when the printer fails.
void printThroughQt(labels::TLabelReport &report, QPrinter *printer);

} // namespace testsupport
