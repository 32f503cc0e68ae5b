/*
 * Keeps one process-wide translation lookup in an atomic pointer: TranslatedText asks it and falls
 * back to the English text, FillPlaceholders fills %1 to %9 in one left-to-right pass, and
 * LimitText and OutOfMemoryText build fixed messages from those two.
 */
#include "korvena/platform/Messages.h"

#include <atomic>

namespace korvena {

namespace {

std::atomic<MessageLookup> Lookup{nullptr};

} // namespace

void SetMessageLookup(MessageLookup lookup) {
    Lookup = lookup;
}

std::string TranslatedText(const char *context, const char *english) {
    const MessageLookup lookup = Lookup.load();
    const char *found = lookup != nullptr ? lookup(context, english) : nullptr;
    // An empty translation counts as none, so the English text is shown instead of a blank.
    return found != nullptr && *found != '\0' ? found : english;
}

std::string FillPlaceholders(std::string_view pattern,
                             std::initializer_list<std::string_view> args) {
    std::string out;
    out.reserve(pattern.size());
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] >= '1' &&
            pattern[i + 1] <= '9') {
            const auto n = static_cast<size_t>(pattern[i + 1] - '1');
            // With two arguments, "%1 of %3" gives "a of %3": a % and digit with no matching
            // argument are copied as they stand.
            if (n < args.size()) {
                out += *(args.begin() + n);
                ++i;
                continue;
            }
        }
        out += pattern[i];
    }
    return out;
}

std::string LimitText(int64_t bytes) {
    constexpr int64_t MiB = int64_t{1} << 20, GiB = int64_t{1} << 30;
    // 3 << 20 gives "3 MiB" and 1 << 30 gives "1 GiB"; 1536, zero and negative values fall through
    // to the byte count.
    if (bytes > 0 && bytes % GiB == 0)
        return std::to_string(bytes / GiB) + " GiB";
    if (bytes > 0 && bytes % MiB == 0)
        return std::to_string(bytes / MiB) + " MiB";
    return Message("ScriptCheck", QT_TRANSLATE_NOOP("ScriptCheck", "%1 bytes"),
                   std::to_string(bytes));
}

std::string OutOfMemoryText() {
    return TranslatedText("System", QT_TRANSLATE_NOOP("System", "out of memory"));
}

} // namespace korvena
