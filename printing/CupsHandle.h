#pragma once

#include "printing/PrinterDestination.h"

#include <cups/cups.h>

#include <memory>

// libcups' records behind a PrinterDestination, for the files of this library that talk to
// CUPS. Not part of the library's interface.

namespace labels {

struct DestDeleter
{
    void operator()(cups_dest_t *dest) const { cupsFreeDests(1, dest); }
};
struct InfoDeleter
{
    void operator()(cups_dinfo_t *info) const { cupsFreeDestInfo(info); }
};
using DestPtr = std::unique_ptr<cups_dest_t, DestDeleter>;
using InfoPtr = std::unique_ptr<cups_dinfo_t, InfoDeleter>;

/// Read-only once made; libcups keeps no connection in either record, so a job may use them
/// on another thread than the look-up's.
struct CupsDestinationHandle
{
    DestPtr dest;
    InfoPtr info;
};

} // namespace labels
