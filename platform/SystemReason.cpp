/*
 * Returns strerror's wording in a C locale made once on first use, or plain strerror when that
 * locale can't be made.
 */
#include "korvena/platform/SystemReason.h"

#include <clocale>
#include <cstring>
#include <locale.h>

namespace korvena {

std::string SystemReason(int error) {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    if (c == static_cast<locale_t>(nullptr))
        return std::strerror(error);
    return strerror_l(error, c);
}

} // namespace korvena
