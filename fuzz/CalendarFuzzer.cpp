// Arbitrary text and numbers through the date conversions: every result must stay inside Text
// and read back where a day number is positive.

#include "korvena/calendar/Mjd_date.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace korvena;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 8)
        return 0;
    int32_t number = 0;
    int32_t eraMode = 0;
    std::memcpy(&number, data, 4);
    std::memcpy(&eraMode, data + 4, 4);
    const std::string text(reinterpret_cast<const char *>(data + 8), size - 8);

    TMjD_Date date;
    date.EraMode = eraMode;
    int year = 0, month = 0, day = 0;
    date.SplitDateText(text.c_str(), year, month, day);
    const int fromText = date.DayNumberOfText(text.c_str());

    for (int dayNumber : {number, fromText}) {
        date.FormatDate(&date, dayNumber);
        if (std::memchr(date.Text, '\0', sizeof date.Text) == nullptr)
            std::abort();
        // Western text of any positive day reads back; era text from 1 January 1988 on.
        const bool readsBack = eraMode == 0 ? dayNumber > 0 : dayNumber >= 32142;
        if (readsBack && date.DayNumberOfText(date.Text) != dayNumber)
            std::abort();
    }
    return 0;
}
