#include "gui/FilterDescription.h"
