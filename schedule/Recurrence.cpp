#include "schedule/Recurrence.h"

// The expansion of recurring series into the period lives here.
void Treat_Recurring() {}
