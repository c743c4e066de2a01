// The program-wide display options that the menu toggles and the views and render passes read.
#include "core/activity_options.h"

ActivityOptions g_activityOptions;
