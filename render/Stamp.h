#pragma once

// A seal stamped onto the pages of a PDF document: where it goes, how its ink meets the page, and
// what can stand in the way. The document is read and written by the vector output module; the
// core only says what is asked and words what went wrong. Types alone: no Qt, nothing to link.

#include <optional>
#include <string>
#include <vector>

namespace korvena {

// Pages first..last, counted from 1; LastPage stands for the document's last page.
struct PageRange {
    static constexpr int LastPage = 0;
    int first = 1, last = 1;
};

enum class StampBlend {
    Multiply, // ink as ink: what is printed under it shows through
    Normal,   // the seal covers the page
};

struct StampPlacement {
    std::string document; // the PDF file (the file system's bytes)
    // The seal's centre, in points from the page's top-left corner as it is shown (its rotation
    // taken into account).
    double x = 0, y = 0;
    std::string pointAsGiven; // for messages: the point as the user wrote it, if known
    std::vector<PageRange> pages{PageRange{}};
    StampBlend blend = StampBlend::Multiply;
};

// What kept a stamp from being made; `detail` carries what the PDF library said, `page` the
// page concerned.
enum class StampProblem {
    None,
    CantRead,      // the file can't be opened or read
    NotPdf,        // no PDF header
    Damaged,       // beyond repair
    Password,      // encrypted: opening or changing it needs a password
    NoSuchPage,    // a page asked for is not in the document
    OffThePage,    // the point lies outside the page
    SealNotPlaced, // the seal's own PDF could not be made or read
};

struct StampOutcome {
    StampProblem problem = StampProblem::None;
    int page = 0;                         // NoSuchPage, OffThePage: the page; else 0
    int pageCount = 0;                    // NoSuchPage: how many the document has
    double pageWidth = 0, pageHeight = 0; // OffThePage: the page as shown, in points
    std::string detail;                   // the library's own words, English
    // Written, but the document was damaged and repaired as it was read: the library's first
    // warning.
    bool repaired = false;
    std::string repair;
    // Pages where the seal reaches beyond the page's edge (drawn anyway, cut by the page).
    std::vector<int> overhanging;
};

} // namespace korvena
