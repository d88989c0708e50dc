#include "practice_pdf.h"

#include "exporter.h"

namespace rurez {

void write_practice_pdf(const std::filesystem::path &, const Json &, const std::tm &) {
    throw ExportError("Το PDF δεν είναι ακόμη διαθέσιμο.");
}

} // namespace rurez
