// The school and candidate the export benchmarks write documents for.
#pragma once

#include "records.h"

namespace rurez::bench {

// Returns a new document by value on each call, so a benchmark can add to its copy without
// touching another's. It holds no programs and no protocol entries: the caller adds
// "theory_programs" and "practice_programs" at the top level and "protocol_entries" inside
// "student". Being inline, it can be included by several source files without clashing
// definitions.
inline Json school_and_candidate() {
    return {{"version", 8},
            {"school_name", "ΣΧΟΛΗ ΟΔΗΓΩΝ ΑΛΦΑ"},
            {"school_licences", "1234/2001, 5678/2010"},
            {"school_address", "Λεωφ. Κηφισίας 100, Αθήνα"},
            {"school_phone", "2101234567"},
            {"school_email", "info@alfa.gr"},
            {"school_afm", "099999999"},
            {"school_doy", "ΦΑΕ Αθηνών"},
            {"school_owner", "ΙΩΑΝΝΗΣ ΙΔΙΟΚΤΗΤΗΣ"},
            {"study_director", "ΜΑΡΙΑ ΔΙΕΥΘΥΝΤΡΙΑ"},
            {"school_stamp_extra", "Σφραγίδα και υπογραφή"},
            {"student",
             {{"last_name", "ΠΑΠΑΔΟΠΟΥΛΟΣ"},
              {"first_name", "ΓΕΩΡΓΙΟΣ"},
              {"father_name", "ΝΙΚΟΛΑΟΣ"},
              {"birth_date", "01/02/2000"},
              {"identity_document", "ΑΚ 123456"},
              {"afm", "123456789"},
              {"driving_licence_number", "ΑΒ 123456"},
              {"expiry_date", "10/01/2025"},
              {"created_at", "10/01/2024"},
              {"document_code", "ΔΕΕ-2024-0001"}}}};
}

} // namespace rurez::bench
