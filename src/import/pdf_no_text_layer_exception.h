#pragma once

#include "common/errors.h"

// An extraction that yields no usable chart text; its message is the finished sentence for
// the user, and importers catch it by type to keep the file as a PDF chart.
class PdfNoTextLayerException : public UserFacingException {
public:
    using UserFacingException::UserFacingException;

    static PdfNoTextLayerException unreadable();
    static PdfNoTextLayerException noTextLayer();
    static PdfNoTextLayerException tooManyPages();
};
