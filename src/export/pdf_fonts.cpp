#include "pdf_drawing.h"
