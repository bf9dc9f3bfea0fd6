#include "gui/SorterDescription.h"
