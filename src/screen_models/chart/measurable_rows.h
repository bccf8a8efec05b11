#pragma once

// The rows a column flow lays out, seen only through their sizes, each measured without
// laying the row out.
class MeasurableRows {
public:
    virtual ~MeasurableRows() = default;

    virtual int rowCount() const = 0;
    // The row's width on one line, nothing wrapped.
    virtual double naturalWidth(int row) const = 0;
    // The row's height when it may be at most `width` wide.
    virtual double heightForWidth(int row, double width) const = 0;
};
