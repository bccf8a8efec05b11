#pragma once

#include "common/errors.h"

// An expected failure to open a song's PDF chart; its message is the finished sentence for the
// user, shown in place of the pages.
class PdfChartOpenException : public UserFacingException {
public:
    using UserFacingException::UserFacingException;

    // The song has a PDF chart row but no file on this device.
    static PdfChartOpenException missing();
    // The file is damaged, locked by a password, or took too long to open.
    static PdfChartOpenException unreadable();
    // Anything else, a file above the size cap included.
    static PdfChartOpenException other();
};
