// Any bytes as the extracted text of a card: the text stage either returns a
// record whose JSON can be written, or refuses with its own error.
#include "orvik_reader_steps.h"
#include "training_types.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::string_view text(reinterpret_cast<const char *>(data), size);
    try {
        rurez::OrvikData record = rurez::parse_orvik_text(text, "/fuzz/card.pdf");
        // The record must be valid UTF-8 all through, or writing it would throw.
        (void)record.to_dict().dump(2);
        for (const rurez::ProtocolEntry &entry : record.protocol_entries) {
            if (entry.protocol_number.empty() && entry.requested_category.empty())
                __builtin_trap();
        }
    } catch (const rurez::OrvikReadError &) {
    }
    // The single steps must hold on their own too, on any line.
    auto licence = rurez::split_licence(text);
    (void)licence;
    (void)rurez::split_protocol(text);
    (void)rurez::infer_training_type(text, text);
    return 0;
}
