/*
 * Passes every program text through one process-wide translator function, held in an atomic so
 * installing one and reading it need no lock. It also fills the placeholders %1..%9 in a single
 * left-to-right pass.
 */
#include "cli/Translate.h"

#include <atomic>
#include <vector>

namespace korvena {

namespace {

std::atomic<Translator> Installed{nullptr};

} // namespace

std::string Translate(const char *context, const char *text) {
    const Translator translator = Installed.load();
    return translator == nullptr ? std::string(text) : translator(context, text);
}

void SetTranslator(Translator translator) {
    Installed.store(translator);
}

std::string Substitute(std::string_view text, std::initializer_list<std::string_view> values) {
    const std::vector<std::string_view> list(values);
    std::string result;
    result.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // Only one digit 1..9 after % counts, so "%10" is %1 followed by "0". A % at the end, or
        // one whose number has no value, is copied as it stands.
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
            const size_t index = static_cast<size_t>(text[i + 1] - '1');
            if (index < list.size()) {
                result += list[index];
                ++i;
                continue;
            }
        }
        result += text[i];
    }
    return result;
}

} // namespace korvena
