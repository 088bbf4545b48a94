#pragma once
// What leaves the program: a print job the spooler accepted, or a saved PDF. The report layer
// produces it, the register stores it and the command line reports it; this header is all
// they share, so the register needs none of the report's code.
#include <QString>

namespace report {

// A complete file about to be renamed into place, as the file system knows it: after the
// rename its final name has the same device and inode, and before it the temporary name has.
struct PendingFile
{
    QString path; // the temporary file
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = -1;

    bool isValid() const { return inode != 0; }
};

struct Delivery
{
    enum class Kind { Printed, SavedPdf };
    Kind kind = Kind::Printed;
    QString printer; // the printer's name, for a job
    int copies = 1;
    int jobId = 0;       // the spooler's job id, 0 when unknown
    QString fileName;    // the PDF's path, for a saved file
    int sequence = 1;    // 1 for the first delivery of a preview, 2 for the next, ...
    bool held = false;   // accepted by a stopped queue, where it waits until the printer starts
    PendingFile pending; // a PDF about to be put in place: its temporary file, when known
};

} // namespace report
