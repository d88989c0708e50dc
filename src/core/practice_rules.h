// The practice planner's pure rules: programs, rows, validation and sums.
#pragma once

#include "records.h"
