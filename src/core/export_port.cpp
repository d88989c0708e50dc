/*
 * Finds an export's row by linear search; the returned pointer refers into the caller's table and
 * lasts only as long as that row does.
 */
#include "export_port.h"

namespace rurez {

const ExportKind *find_export_kind(const ExportKinds &kinds, ExportKindId id) {
    for (const ExportKind &kind : kinds)
        if (kind.id == id)
            return &kind;
    return nullptr;
}

} // namespace rurez
