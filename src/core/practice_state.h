// The practice window's state: the practice programs and lessons while the
// window is open. The main state owns it for exactly that time, so gathering
// the project and "Νέο" work the same with or without a display.
#pragma once

#include "records.h"

namespace rurez {

class PracticeLessonsState {
public:
    // Starts from what the main state held while the window was closed.
    PracticeLessonsState(Json programs, Json lessons);

    // The live programs and the flat lessons, incomplete ones included.
    Json collect_programs() const { return programs_; }
    Json collect_lessons() const { return lessons_; }

private:
    Json programs_;
    Json lessons_;
};

} // namespace rurez
