#include "xlsx_sheets.h"

#include "exporter.h"

namespace rurez {

void write_theory_workbook(const std::filesystem::path &, const Json &) {
    throw ExportError("Η εξαγωγή Excel δεν είναι ακόμη διαθέσιμη.");
}
void write_practice_workbook(const std::filesystem::path &, const Json &) {
    throw ExportError("Η εξαγωγή Excel δεν είναι ακόμη διαθέσιμη.");
}

} // namespace rurez
