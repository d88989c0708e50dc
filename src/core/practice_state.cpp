#include "practice_state.h"

namespace rurez {

PracticeLessonsState::PracticeLessonsState(Json programs, Json lessons)
    : programs_(programs.is_array() ? std::move(programs) : Json::array()),
      lessons_(lessons.is_array() ? std::move(lessons) : Json::array()) {}

} // namespace rurez
