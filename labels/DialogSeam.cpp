/*
 * Keeps one unowned, process-wide seam pointer, which must be set before dialogs() can hand out a
 * reference.
 */
#include "labels/DialogSeam.h"

#include <QCoreApplication>

#include "data/Failure.h"

namespace labels {

namespace {
DialogSeam *g_seam = nullptr;
}

DialogSeam &dialogs()
{
    if (!g_seam)
        throw data::Failure(QCoreApplication::translate("DialogSeam", "No dialog service is installed."));
    return *g_seam;
}

DialogSeam *installedDialogs()
{
    return g_seam;
}

void setDialogs(DialogSeam *seam)
{
    // The previous seam is not deleted; null makes dialogs() throw again.
    g_seam = seam;
}

} // namespace labels
