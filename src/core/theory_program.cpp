#include "theory_program.h"

namespace rurez {

Json new_theory_program(const std::string &protocol_number, const std::string &requested_category,
                        const std::string &protocol_raw, const std::string &training_category,
                        const std::string &default_instructor, const Json &lessons) {
    Json program = Json::object();
    program["protocol_number"] = trim(protocol_number);
    program["requested_category"] = trim(requested_category);
    program["protocol_raw"] = trim(protocol_raw);
    program["training_category"] = trim(training_category);
    program["default_instructor"] = trim(default_instructor);
    program["lessons"] = lessons.is_array() ? lessons : Json::array();
    return program;
}

std::string training_type_of(const Json &record) {
    return record.is_object() && !record.contains("training_category")
               ? text_of(record, "inferred_training_type")
               : text_of(record, "training_category");
}

Json copy_theory_program(const Json &record) {
    const std::string training = training_type_of(record);
    return new_theory_program(
        text_of(record, "protocol_number"), text_of(record, "requested_category"),
        text_of(record, "protocol_raw"), training, text_of(record, "default_instructor"),
        record.contains("lessons") ? record["lessons"] : Json::array());
}

std::string protocol_details(const Json &program) {
    return join_non_empty({trimmed_text_of(program, "protocol_number"),
                           trimmed_text_of(program, "requested_category")},
                          " - ");
}

std::string program_label(const Json &program, int index) {
    std::string details = protocol_details(program);
    if (details.empty())
        details = trimmed_text_of(program, "training_category");
    if (details.empty())
        details = "Χωρίς πρωτόκολλο";
    return "Πρόγραμμα " + std::to_string(index + 1) + ": " + details;
}

} // namespace rurez
