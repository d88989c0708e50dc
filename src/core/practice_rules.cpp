#include "practice_rules.h"
