#include "export_model.h"
