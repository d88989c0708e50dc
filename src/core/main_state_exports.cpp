// The theory export actions: the check before every export.
#include "main_state.h"

#include "theory_validation.h"

namespace rurez {

std::vector<std::string> OrvikLessonsState::validate_project() {
    Json student = Json::object();
    for (const char *key : {"last_name", "first_name", "created_at"})
        student[key] = student_var(key).get();
    return validate_theory(student, all_theory_programs());
}

bool OrvikLessonsState::_check_before_export() {
    const std::vector<std::string> messages = validate_project();
    if (messages.empty())
        return true;
    ui_.show_error(EXPORT_CHECK_TITLE, export_check_text(messages));
    return false;
}

} // namespace rurez
